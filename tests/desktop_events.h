#pragma once

// What the desktop sends the program: files dragged from the file manager, and a
// hand-over request from a second start.
#include "ordinary_user.h"
#include "suite/handover_request.h"

#include <QApplication>
#include <QDropEvent>
#include <QLocalSocket>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace DesktopEvents {

// A drag onto the middle of a widget: enter, move and drop, as the window system sends them.
inline void dropOn(QWidget *target, const QMimeData &data)
{
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

inline void dropFileOn(QWidget *target, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    dropOn(target, data);
}

// Sends a hand-over request and waits for the program's answer; `asOrdinaryUser`: the
// program reads the file while the test's thread is an ordinary user.
inline QByteArray handOver(const QString &socketPath, const QByteArray &payload,
                           bool asOrdinaryUser = false)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return "not connected";
    socket.write(Handover::frame(payload));
    socket.flush();
    AsOrdinaryUser user(asOrdinaryUser);
    QByteArray answer;
    (void)QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.size() >= 4 || socket.state() == QLocalSocket::UnconnectedState;
        },
        20000);
    return answer;
}

} // namespace DesktopEvents
