// A HEIF file's boxes are outside input read before libheif decodes a thumbnail: whatever
// their sizes and counts claim, reading them stays inside the file, and the steps found
// turn a picture without fault.
#include "picture/heif_orientation.h"

#include <QImage>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const quint32 item : {1u, 2u, 0x10000u}) {
        const QList<HeifOrientation::Step> steps = HeifOrientation::stepsOf(file, item);
        if (steps.size() > 64)
            continue; // each step turns the whole picture: a few suffice to check
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        (void)HeifOrientation::apply(picture, steps);
    }
    return 0;
}
