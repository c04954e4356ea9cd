#include "picture/picture_document.h"

#include "picture/background_read.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <memory>

PictureDocument::PictureDocument(QObject *parent) : QObject(parent) {}

PictureDocument::~PictureDocument()
{
    dropFullRead();
}

void PictureDocument::setPicture(QImage picture, QSize trueSize)
{
    dropFullRead();
    m_picture = std::move(picture);
    m_trueSize = trueSize.isValid() ? trueSize : m_picture.size();
    m_savedCopy.reset();
    emit changed();
}

void PictureDocument::replace(QImage picture)
{
    setPicture(std::move(picture));
}

void PictureDocument::dropFullRead()
{
    delete m_fullRead; // a read still running is cancelled
    m_fullRead = nullptr;
}

PictureService::Failure PictureDocument::load(const QString &path, int iconSize, bool lastPicture)
{
    const std::optional<FileStamp> before = FileStamp::of(path);
    // A large photo is on screen at once; its full pixels follow.
    if (std::optional<PictureService::LargePhoto> photo = PictureService::lookAtLargePhoto(path))
        return showPreviewThenRead(path, iconSize, lastPicture, std::move(*photo), before);
    // Read first: a file that cannot be read leaves the current picture as it is.
    PictureService::Read read = PictureService::readPicture(path, iconSize);
    if (read.failure != PictureService::Failure::None)
        return read.failure;
    setPicture(std::move(read.picture));
    // Read whole and untouched while it was read: the exit need not write it back.
    if (lastPicture && before && before == FileStamp::of(path))
        m_savedCopy = before;
    m_path = path;
    return PictureService::Failure::None;
}

PictureService::Failure PictureDocument::showPreviewThenRead(const QString &path, int iconSize,
                                                             bool lastPicture,
                                                             PictureService::LargePhoto photo,
                                                             std::optional<FileStamp> before)
{
    // The full read starts first, so that it runs beside the reduced one.
    auto fullRead = std::make_unique<BackgroundRead>(path, photo.data, before, iconSize, this);
    if (m_fullReadsMayStart)
        fullRead->start();
    // The camera's own thumbnail when it has one, else a reduced decode.
    QImage reduced = PictureService::embeddedThumbnail(photo);
    if (reduced.isNull())
        reduced = PictureService::reducedPicture(photo);
    if (reduced.isNull())
        return PictureService::Failure::Unreadable; // damaged past its header
    // A photo that replaces one still being read falls back, if need be, to what was
    // there before both.
    if (!m_fullRead) {
        m_before = {m_picture, m_savedCopy, m_path};
        emit standingIn();
    }
    setPicture(std::move(reduced), photo.fullSize);
    m_path = path;
    m_fullReadOfLastPicture = lastPicture;
    m_fullRead = fullRead.release();
    connect(m_fullRead, &BackgroundRead::finished, this, &PictureDocument::fullPictureRead);
    return PictureService::Failure::None;
}

void PictureDocument::fullPictureRead()
{
    BackgroundRead *read = m_fullRead;
    m_fullRead = nullptr;
    read->deleteLater(); // it is still emitting
    PictureService::Read result = read->result().read;
    if (result.failure != PictureService::Failure::None) {
        // Refused after all: what was there before comes back.
        Before before = std::move(m_before);
        setPicture(std::move(before.picture));
        m_savedCopy = before.savedCopy;
        m_path = before.path;
        emit fullReadFailed(result.failure, read->path(), m_fullReadOfLastPicture);
        return;
    }
    m_before = {};
    if (result.picture.size() != m_trueSize) {
        setPicture(std::move(result.picture)); // the file changed since its first look
    } else {
        m_picture = std::move(result.picture);
        emit finerPicture();
    }
    if (m_fullReadOfLastPicture && read->result().unchangedStamp)
        m_savedCopy = read->result().unchangedStamp;
}

void PictureDocument::startFullReads()
{
    m_fullReadsMayStart = true;
    if (m_fullRead)
        m_fullRead->start();
}

void PictureDocument::waitForFullPicture()
{
    if (!m_fullRead)
        return;
    // A program without a screen has no cursor to show it.
    const bool busyCursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (busyCursor)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Another picture may come in meanwhile (a drop queued before): then that one's.
    // Events are processed one by one rather than in an event loop of our own, which
    // an exit already asked for would end at once.
    while (m_fullRead) {
        m_fullRead->start(); // one held back for the first frame
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
    }
    if (busyCursor)
        QGuiApplication::restoreOverrideCursor();
}
