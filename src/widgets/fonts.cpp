#include "widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>

namespace Fonts {

namespace {

enum Pitch
{
    Proportional,
    Fixed,
};

// Per pitch, the faces wanted in order: the Windows faces the layout was drawn with,
// the CJK faces Debian ships, and a generic family.
// clang-format off
const std::array<const char16_t *, 5> Wanted[] = {
    {u"ＭＳ Ｐゴシック", u"MS PGothic", u"Noto Sans CJK JP",      u"Noto Sans CJK SC",      u"sans-serif"},
    {u"ＭＳ ゴシック",   u"MS Gothic",  u"Noto Sans Mono CJK JP", u"Noto Sans Mono CJK SC", u"monospace"},
};
// clang-format on

// Only the families this system has: for each one it lacks, the font matcher asks
// fontconfig for a list of substitutes, which made up a fifth of the start-up. The
// generic family at the end always stays, as the last resort. One look at the list of
// families: asking for each by name runs fontconfig's substitution rules every time.
QStringList installed(const QStringList &present, const std::array<const char16_t *, 5> &wanted)
{
    QStringList families;
    for (std::size_t i = 0; i + 1 < wanted.size(); ++i) {
        const QString family = QString::fromUtf16(wanted[i]);
        if (present.contains(family, Qt::CaseInsensitive))
            families << family;
    }
    families << QString::fromUtf16(wanted.back());
    return families;
}

QFont gothic(Pitch pitch, int pointSize)
{
    static const QStringList present = QFontDatabase::families();
    static const QStringList families[] = {installed(present, Wanted[Proportional]),
                                           installed(present, Wanted[Fixed])};
    QFont font;
    font.setFamilies(families[pitch]);
    if (pitch == Fixed) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPointSize(pointSize);
    return font;
}

} // namespace

QFont fixedGothic(int pointSize)
{
    return gothic(Fixed, pointSize);
}

QFont proportionalGothic(int pointSize)
{
    return gothic(Proportional, pointSize);
}

} // namespace Fonts
