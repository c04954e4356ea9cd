#pragma once

#include "base/file_stamp.h"
#include "picture/picture_service.h"

#include <QFutureWatcher>
#include <QObject>
#include <optional>

// Reads a picture file's full pixels, from its bytes already read or else from the file,
// on a worker thread, exactly as the picture service reads it on the window's thread. Cancelling,
// or deleting the object, drops a read still running: its result is never delivered.
class BackgroundRead : public QObject
{
    Q_OBJECT

  public:
    struct Result
    {
        PictureService::Read read;
        // The file's stamp when nobody changed it while it was read.
        std::optional<FileStamp> unchangedStamp;
    };

    // data: the file's bytes, or empty to read the file on the worker. before: the file's
    // stamp taken before its bytes were read. The read begins with start().
    BackgroundRead(const QString &path, QByteArray data, std::optional<FileStamp> before,
                   int iconSize, QObject *parent = nullptr);
    ~BackgroundRead() override;

    void start();
    bool isStarted() const { return m_started; }

    QString path() const { return m_path; }
    // Valid once finished() has been emitted.
    const Result &result() const { return m_result; }
    void cancel();

  signals:
    void finished();

  private:
    QString m_path;
    QByteArray m_data;
    std::optional<FileStamp> m_before;
    int m_iconSize = 0;
    bool m_started = false;
    QFutureWatcher<Result> m_watcher;
    Result m_result;
};
