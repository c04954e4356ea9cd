#include "picture/colour_management.h"

#include "picture/jpeg_segments.h"

#include <QColorSpace>
#include <QtEndian>
#include <lcms2.h>

#include <map>

namespace ColourManagement {

namespace {

// PNG chunks follow the signature back to back; a profile comes before the pixel data.
// A gamma or chromaticity chunk without one is no profile: such pictures were made for
// screens that took them as sRGB.
bool pngHasProfile(QByteArrayView png)
{
    qint64 at = 8;
    while (at + 8 <= png.size()) {
        const qint64 length = qFromBigEndian<quint32>(png.data() + at);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (type == "iCCP")
            return true;
        if (type == "IDAT" || type == "IEND")
            return false;
        at += 12 + length;
    }
    return false;
}

QImage::Format convertibleFormat(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return image.format();
    default:
        return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
}

// Converts pixels in the given colour space to sRGB.
bool convert(QImage &image, const QColorSpace &space)
{
    if (!space.isValid() || space == QColorSpace::SRgb)
        return true;
    const QImage::Format convertible = convertibleFormat(image);
    if (image.format() != convertible) {
        image.convertTo(convertible);
        if (image.isNull())
            return false;
    }
    image.setColorSpace(space);
    image.convertToColorSpace(QColorSpace::SRgb);
    return !image.isNull();
}

// The colour space of H.273 coding points, or none for those left alone.
QColorSpace fromCodingPoints(int primaries, int transfer)
{
    using Transfer = QColorSpace::TransferFunction;
    Transfer function = Transfer::SRgb;
    float gamma = 0;
    switch (transfer) {
    case 1:    // BT.709
    case 2:    // unspecified
    case 6:    // BT.601
    case 13:   // sRGB
    case 14:   // BT.2020, 10 bits
    case 15:   // BT.2020, 12 bits
        break; // the camera curves are shown as sRGB, as browsers and viewers do
    case 4:
        function = Transfer::Gamma;
        gamma = 2.2f;
        break;
    case 5:
        function = Transfer::Gamma;
        gamma = 2.8f;
        break;
    case 8:
        function = Transfer::Linear;
        break;
    default:
        return {};
    }
    const QPointF d65(0.3127, 0.3290);
    switch (primaries) {
    case 1: // BT.709, the primaries of sRGB
    case 2: // unspecified
        if (function == Transfer::SRgb)
            return {};
        return QColorSpace(QColorSpace::Primaries::SRgb, function, gamma);
    case 12: // Display P3
        return QColorSpace(QColorSpace::Primaries::DciP3D65, function, gamma);
    case 9: // BT.2020
        return QColorSpace(d65, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, function, gamma);
    case 11: // DCI-P3, its own white
        return QColorSpace({0.314, 0.351}, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, function,
                           gamma);
    default:
        return {};
    }
}

// RGB profiles the toolkit cannot read (table-based ones, as printers' and scanners'
// software writes) go through lcms2.
bool throughLcms(QImage &image, const QByteArray &profile)
{
    if (profile.size() < 20 || QByteArrayView(profile).sliced(16, 4) != "RGB ")
        return true;
    const Transform transform(profile, Transform::Input::Rgb32);
    if (!transform.isValid())
        return true; // a profile nobody reads: the pixels as they are
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (image.format() != format) {
        image.convertTo(format);
        if (image.isNull())
            return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        transform.apply(row, row, image.width());
    }
    image.setColorSpace(QColorSpace::SRgb);
    return true;
}

} // namespace

bool toSrgb(QImage &image, QByteArrayView file, const QByteArray &format)
{
    if (image.isNull())
        return true;
    if (format == "png" && !pngHasProfile(file))
        return true;
    const QColorSpace space = image.colorSpace();
    if (space.isValid())
        return convert(image, space);
    if (format == "jpeg" || format == "jpg")
        return throughLcms(image, jpegProfile(file));
    return true;
}

bool toSrgb(QImage &image, const Description &colour)
{
    if (image.isNull())
        return true;
    if (!colour.profile.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(colour.profile);
        return space.isValid() ? convert(image, space) : throughLcms(image, colour.profile);
    }
    return convert(image, fromCodingPoints(colour.primaries, colour.transfer));
}

QByteArray jpegProfile(QByteArrayView jpeg)
{
    // Each APP2 piece: "ICC_PROFILE\0", its number (from 1), the number of pieces.
    const QByteArrayView tag("ICC_PROFILE\0", 12);
    std::map<int, QByteArrayView> pieces;
    int total = 0;
    bool broken = false;
    JpegSegments::visitHeader(jpeg, [&](const JpegSegments::Segment &segment) {
        if (segment.marker != 0xE2 || !segment.payload.startsWith(tag))
            return false;
        if (segment.payload.size() < 14) {
            broken = true;
            return true;
        }
        const int number = uchar(segment.payload[12]);
        const int count = uchar(segment.payload[13]);
        if (number < 1 || number > count || (total && count != total) ||
            !pieces.emplace(number, segment.payload.sliced(14)).second) {
            broken = true;
            return true;
        }
        total = count;
        return false;
    });
    if (broken || total == 0 || int(pieces.size()) != total)
        return {};
    QByteArray profile;
    for (const auto &piece : pieces)
        profile += piece.second;
    return profile;
}

bool isCmykProfile(QByteArrayView profile)
{
    // The data colour space of the profile's header.
    return profile.size() >= 20 && profile.sliced(16, 4) == "CMYK";
}

Transform::Transform(QByteArrayView profile, Input input)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    if (!source)
        return;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsColorSpaceSignature expected = input == Input::Rgb32 ? cmsSigRgbData : cmsSigCmykData;
    // QRgb in memory: blue, green, red, alpha on little-endian machines.
    const cmsUInt32Number rgb32 =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;
    const cmsUInt32Number inFormat = input == Input::Rgb32  ? rgb32
                                     : input == Input::Cmyk ? TYPE_CMYK_8
                                                            : TYPE_CMYK_8_REV;
    // Alpha is carried over from RGB pixels; CMYK pixels have none, and the alpha of
    // the pixels written stays as it was.
    const cmsUInt32Number flags = input == Input::Rgb32 ? cmsFLAGS_COPY_ALPHA : 0;
    if (srgb && cmsGetColorSpace(source) == expected)
        // The profile's own perceptual rendering, as image viewers and editors use it.
        m_transform = cmsCreateTransform(source, inFormat, srgb, rgb32, INTENT_PERCEPTUAL, flags);
    if (srgb)
        cmsCloseProfile(srgb);
    cmsCloseProfile(source);
}

Transform::~Transform()
{
    if (m_transform)
        cmsDeleteTransform(m_transform);
}

void Transform::apply(const void *in, QRgb *out, int count) const
{
    cmsDoTransform(m_transform, in, out, cmsUInt32Number(count));
}

} // namespace ColourManagement
