#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// Pictures come in as sRGB pixels: a picture whose file embeds another colour profile
// (a camera's Adobe RGB, a phone's Display P3, a ProPhoto export, a print shop's CMYK)
// is converted once, as it is read, so that the screen, the last-picture bitmap the
// sibling programs read (they know no profiles) and the print all show the same
// colours. Pictures without a profile are taken as sRGB and left as they are.
namespace ColourManagement {

// Converts a picture read by the toolkit from a file of this format (as QImageReader
// names it) to sRGB when the file embeds a profile that is not sRGB. False when the
// memory for the conversion could not be had.
bool toSrgb(QImage &image, QByteArrayView file, const QByteArray &format);

// How a file other than those the toolkit reads describes its colours (HEIF, AVIF):
// an ICC profile, or the coding points of ITU-T H.273 (colour primaries and transfer
// characteristics), 2 for unspecified.
struct Description
{
    QByteArray profile;
    int primaries = 2;
    int transfer = 2;
};

// Converts decoded pixels so described to sRGB; false when the memory for it could
// not be had. Coding points of sRGB, BT.709 or unspecified leave them as they are,
// as do high-dynamic-range transfers (PQ, HLG), which need tone mapping.
bool toSrgb(QImage &image, const Description &colour);

// The ICC profile a JPEG carries in its APP2 segments, joined in their order; empty
// when it has none or its pieces do not add up.
QByteArray jpegProfile(QByteArrayView jpeg);

// Whether an ICC profile describes CMYK pixels.
bool isCmykProfile(QByteArrayView profile);

// A conversion from a profile's colour space to sRGB, through lcms2.
class Transform
{
  public:
    enum class Input
    {
        Rgb32,       // QImage::Format_RGB32/ARGB32 pixels, converted in place
        Cmyk,        // 4 bytes a pixel, 0 for no ink
        CmykInverted // 4 bytes a pixel, 255 for no ink (Adobe's JPEG files)
    };

    Transform(QByteArrayView profile, Input input);
    ~Transform();
    Transform(const Transform &) = delete;
    Transform &operator=(const Transform &) = delete;

    bool isValid() const { return m_transform != nullptr; }
    // count pixels from in to out as RGB32 (alpha left as it is in out).
    void apply(const void *in, QRgb *out, int count) const;

  private:
    void *m_transform = nullptr;
};

} // namespace ColourManagement
