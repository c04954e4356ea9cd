// Every way a picture comes in ends in PictureService::loadPicture: the dialog, drops,
// hand-over files and the last picture, all of them files of any content. A picture
// that loads must also save as the program's last picture and load back unchanged
// in size.
#include "picture/picture_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir *folder = nullptr;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // the image plug-ins are found through it
    folder = new QTemporaryDir;
    return 0;
}

// Input: a first byte choosing the icon size (as the dialog and drops pass it, or not
// at all as the restore does), then the file's content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int iconSize = data[0] % 2 ? 16 : 0;
    const QString path = folder->filePath(QStringLiteral("picture.sys"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }
    const std::optional<QImage> picture = PictureService::loadPicture(path, iconSize);
    if (!picture || picture->isNull())
        return 0;
    check(picture->width() <= PictureService::MaxSide &&
          picture->height() <= PictureService::MaxSide);

    const QString saved = folder->filePath(QStringLiteral("pelmo.sys"));
    check(PictureService::savePicture(*picture, saved));
    const std::optional<QImage> back = PictureService::loadPicture(saved);
    check(back && back->size() == picture->size());
    return 0;
}
