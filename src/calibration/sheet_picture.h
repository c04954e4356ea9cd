#pragma once

#include <QImage>
#include <QString>

// A photo or scan of the test sheet read from a file, upright as people see it (a
// phone's EXIF orientation applied).
namespace SheetPicture {

struct Loaded
{
    QImage picture;
    QString error; // in Japanese, when nothing was read
};

Loaded load(const QString &path);

} // namespace SheetPicture
