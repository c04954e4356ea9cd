#pragma once

// A sibling program's side of the hand-over socket, as the hand-over tests play it: raw
// bytes through a real local socket, or the real pelmo-send.
#include "suite/handover_request.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <functional>

namespace HandoverClient {

// What a sibling program leaves in the data folder: the suite's marker, which lets the
// hand-over keys count, and the shared picture file.
inline void setMarker(const QString &dataFolder, bool present)
{
    const QString path = dataFolder + u'/' + Handover::SuiteMarker;
    if (present) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QFile::remove(path);
    }
}

inline void writeShared(const QString &dataFolder, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QVERIFY(picture.save(dataFolder + u'/' + Handover::SharedFile, "PNG"));
}

inline const QString SenderProgram = QStringLiteral(PELMO_BINARY_DIR "/pelmo/pelmo-send");

// A request whose length field says length, whatever follows it.
inline QByteArray withLength(quint32 length, const QByteArray &payload)
{
    QByteArray bytes = Handover::frame(QByteArray());
    bytes[0] = char(length & 0xff);
    bytes[1] = char((length >> 8) & 0xff);
    bytes[2] = char((length >> 16) & 0xff);
    bytes[3] = char((length >> 24) & 0xff);
    return bytes + payload;
}

// What a raw client got back, and whether the program closed the connection.
struct Exchange
{
    QByteArray answer;
    bool closedByProgram = false;
};

// Sends raw bytes and waits, serving the program's events, until it has closed the
// connection.
inline Exchange exchange(const QString &socketPath, const QByteArray &bytes)
{
    Exchange result;
    QLocalSocket socket;
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket,
                     [&] { result.answer += socket.readAll(); });
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return result;
    socket.write(bytes);
    socket.flush();
    (void)QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 10000);
    result.answer += socket.readAll();
    result.closedByProgram = socket.state() == QLocalSocket::UnconnectedState;
    return result;
}

// Runs pelmo-send without blocking the program's thread; atExit runs as it ends. Its
// exit code, or -1 when it did not end normally.
inline int runSender(const QString &text, QString *errorText = nullptr,
                     const std::function<void()> &atExit = {},
                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess sender;
    sender.setProcessEnvironment(env);
    QObject::connect(&sender, &QProcess::finished, &sender, [&] {
        if (atExit)
            atExit();
    });
    sender.start(SenderProgram, {text});
    if (!sender.waitForStarted(5000))
        return -1;
    (void)QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 20000);
    if (errorText)
        *errorText = QString::fromUtf8(sender.readAllStandardError());
    return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
}

} // namespace HandoverClient
