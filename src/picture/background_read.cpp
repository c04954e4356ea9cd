#include "picture/background_read.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>

BackgroundRead::BackgroundRead(const QString &path, int iconSize, QObject *parent)
    : QObject(parent), m_path(path)
{
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] {
        if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0)
            return;
        m_result = m_watcher.future().takeResult();
        m_finished = true;
        emit finished();
    });
    m_watcher.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path, iconSize] {
        // A read cancelled before it began costs nothing.
        if (!promise->isCanceled()) {
            Result result;
            const std::optional<FileStamp> before = FileStamp::of(path);
            result.read = PictureService::readPicture(path, iconSize);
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
    m_watcher.disconnect(this);
    m_watcher.future().cancel();
}
