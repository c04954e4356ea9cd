/*
 * Runs one picture read on the global thread pool and hands its result back through a QPromise to
 * the object's QFutureWatcher. The watcher's finished handler runs on the object's thread, stores
 * the result and emits finished(). The bytes move into the worker task, and cancel() and the
 * destructor cut the watcher off and cancel the future.
 */
#include "picture/background_read.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <utility>

BackgroundRead::BackgroundRead(const QString &path, QByteArray data,
                               std::optional<FileStamp> before, int iconSize, QObject *parent)
    : QObject(parent), m_path(path), m_data(std::move(data)), m_before(before), m_iconSize(iconSize)
{
}

void BackgroundRead::start()
{
    if (m_started)
        return;
    m_started = true;
    // Shared with the worker task, so the promise lives until the task ends even if this object is
    // deleted first.
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] {
        if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0)
            return;
        m_result = m_watcher.future().takeResult();
        emit finished();
    });
    m_watcher.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path = m_path, data = std::exchange(m_data, {}),
                                          before = m_before, iconSize = m_iconSize] {
        // A read cancelled before it began costs nothing.
        if (!promise->isCanceled()) {
            Result result;
            result.read = data.isEmpty() ? PictureService::readPicture(path, iconSize)
                                         : PictureService::readPictureData(data, iconSize);
            if (before && before == FileStamp::of(path))
                result.unchangedStamp = before;
            promise->addResult(std::move(result));
        }
        promise->finish();
    });
}

BackgroundRead::~BackgroundRead()
{
    cancel();
}

void BackgroundRead::cancel()
{
    // Disconnected first, so a finished signal already queued never reaches a cancelled or deleted
    // reader.
    m_watcher.disconnect(this);
    m_watcher.future().cancel();
}
