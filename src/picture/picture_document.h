#pragma once

#include "base/file_stamp.h"
#include "picture/picture_service.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <optional>

class BackgroundRead;

// The current picture: one at a time, read from a file or turned. A large photo comes in
// at once from its camera's thumbnail or a reduced read, and its full pixels are read on
// a worker; should they turn out unreadable after all, the picture before it comes back.
class PictureDocument : public QObject
{
    Q_OBJECT

  public:
    explicit PictureDocument(QObject *parent = nullptr);
    ~PictureDocument() override;

    // The picture shown: its full pixels, or a reduced stand-in while they are read.
    const QImage &picture() const { return m_picture; }
    // Its true size, also while it is shown reduced.
    QSize trueSize() const { return m_trueSize; }
    // The file it was read from.
    QString path() const { return m_path; }
    bool fullPictureReady() const { return m_fullRead == nullptr; }

    // Reads a picture file; nothing changes when it cannot be read. iconSize: the icon
    // choices' size, 0 for none. lastPicture: the file is the program's own last
    // picture, read unasked: a full read that fails then says nothing, and a file read
    // whole and untouched need not be written back.
    PictureService::Failure load(const QString &path, int iconSize, bool lastPicture);
    // A picture made here (a turn): no file holds it.
    void replace(QImage picture);

    // Full reads begun before this wait for it: the window's first frame comes first.
    void startFullReads();
    // Waits, with a busy cursor and without taking user input, until the full pixels
    // are in.
    void waitForFullPicture();

    // The last-picture file as it was when it last held exactly this picture; empty when
    // the picture came from elsewhere or changed since. A save keeps it up to date.
    std::optional<FileStamp> &savedCopy() { return m_savedCopy; }

  signals:
    // A new picture, or the same at another size.
    void changed();
    // The full pixels of the picture shown, at the size it was shown.
    void finerPicture();
    // A large photo is about to stand in for the picture shown: what goes with the
    // picture outside this document is to be kept, for a full read that fails.
    void standingIn();
    // Its full read failed: the picture before it is back. quietly: the program's own
    // last picture, read unasked.
    void fullReadFailed(PictureService::Failure failure, const QString &path, bool quietly);

  private:
    void setPicture(QImage picture, QSize trueSize = QSize());
    PictureService::Failure showPreviewThenRead(const QString &path, int iconSize, bool lastPicture,
                                                PictureService::LargePhoto photo,
                                                std::optional<FileStamp> before);
    void fullPictureRead();
    void dropFullRead();

    QImage m_picture;
    QSize m_trueSize;
    QString m_path;
    std::optional<FileStamp> m_savedCopy;
    BackgroundRead *m_fullRead = nullptr;
    bool m_fullReadOfLastPicture = false;
    bool m_fullReadsMayStart = false;
    // What was there before a photo whose full read is still running.
    struct Before
    {
        QImage picture;
        std::optional<FileStamp> savedCopy;
        QString path;
    };
    Before m_before;
};
