#pragma once

// One run of the program below its window, in the order the window starts and ends it:
// the data folder, the first paper and magnification, the saved layout, the start
// argument, then the last picture if nothing took its place; at the end, the save.
#include "layout/layout.h"
#include "picture/picture_document.h"
#include "session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <memory>

struct SessionRun
{
    // dataFolder is made when it is not there, as the window makes it.
    explicit SessionRun(const QString &dataFolder, const QString &argument = QString())
        : session(std::make_unique<Session>()), failedLater(session.get(), &Session::loadFailed)
    {
        const bool usable = QFileInfo(dataFolder).isDir() ||
                            (!QFileInfo::exists(dataFolder) && QDir().mkpath(dataFolder));
        session->setDataFolder(dataFolder, usable);
        session->restoreLastRun(&warning);
        tried = session->openStartArgument(argument, 0);
        if (session->lastPictureDue())
            session->restoreLastPicture();
        session->picture().startFullReads();
    }

    Layout &layout() { return session->layout(); }
    // The current picture's full pixels.
    const QImage &picture()
    {
        session->picture().waitForFullPicture();
        return session->picture().picture();
    }
    // What the window would have said: a warning at the start, or a picture that failed
    // (the last picture read unasked fails without a word).
    bool saidNothing() const
    {
        for (const QList<QVariant> &failure : failedLater) {
            if (!failure.at(2).toBool())
                return false;
        }
        return warning.isEmpty() && tried.failure == PictureService::Failure::None;
    }

    std::unique_ptr<Session> session;
    QString warning; // of the printers' corrections file
    Session::Tried tried;
    QSignalSpy failedLater;
};
