#pragma once

// A run below the window that takes the pictures sibling programs hand over through the
// socket, as the window takes them: a request whose key is taken now brings the shared
// file in under that key's caption.
#include "base/data_folder.h"
#include "session_run.h"
#include "suite/handover_server.h"

struct HandoverRun : SessionRun
{
    // The data folder is the one of programFolder; the server listens from finishStart().
    explicit HandoverRun(const QString &programFolder)
        : SessionRun(DataFolder::forProgramFolder(programFolder)), m_programFolder(programFolder)
    {
        Session *taker = session.get();
        taker->prepareHandover();
        QObject::connect(taker, &Session::handoverRequested, taker, [taker](const QString &text) {
            if (const std::optional<QString> caption = taker->handoverCaption(text))
                taker->takeHandover(*caption);
        });
    }

    // What waits for the front end's first frame, the hand-over server among it.
    void finishStart() { session->finishStart(m_programFolder); }
    HandoverServer *server() const { return session->handoverServer(); }
    QString caption() const { return session->layout().caption(); }

  private:
    QString m_programFolder;
};
