#include "widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

namespace {

// Only the families this system has: for each one it lacks, the font matcher asks
// fontconfig for a list of substitutes, which made up a fifth of the start-up. The
// generic family at the end always stays, as the last resort.
QStringList installed(const QStringList &wanted)
{
    QStringList families;
    for (qsizetype i = 0; i + 1 < wanted.size(); ++i) {
        if (QFontDatabase::hasFamily(wanted[i]))
            families << wanted[i];
    }
    families << wanted.last();
    return families;
}

} // namespace

QFont fixedGothic(int pointSize)
{
    static const QStringList families =
        installed({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans Mono CJK SC"),
                   QStringLiteral("monospace")});
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(pointSize);
    return font;
}

QFont proportionalGothic(int pointSize)
{
    static const QStringList families =
        installed({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("sans-serif")});
    QFont font;
    font.setFamilies(families);
    font.setPointSize(pointSize);
    return font;
}

} // namespace Fonts
