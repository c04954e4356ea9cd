#include "paper/paper_catalogue.h"

#include "base/number_rules.h"

#include <iterator>

namespace PaperCatalogue {

using NumberRules::doubleToText;
using NumberRules::textToNumber;

namespace {

// One record per paper, in the order of the paper list; A4, B5, Postcard and Kaku2 name
// rows of it.
constexpr const char16_t *RecordTexts[] = {
    u"Ａ４　　　　　210 x 297        00  0.3", u"Ｂ５　　　　　182 x 257        00  0.3",
    u"はがき　　　　100 x 148        00  0.6", u"長型４号封筒　 90 x 205        20  0.4",
    u"長型４号封筒横205 x  90        20  0.3", u"長型３号封筒　120 x 235        25  0.4",
    u"長型３号封筒横235 x 120        25  0.3", u"角型８号封筒　119 x 197        25  0.4",
    u"角型７号封筒　142 x 205        25  0.4", u"角型６号封筒　162 x 229        30  0.3",
    u"角型５号封筒　190 x 240        30  0.3", u"角型４号封筒　197 x 267        30  0.3",
    u"角型３号封筒　216 x 277        30  0.3", u"角型２号封筒　240 x 332        40  0.3",
    u"洋型２号封筒横162 x 114        00  0.5", u"洋型３号封筒横148 x  98        00  0.5",
};
static_assert(std::size(RecordTexts) == Count);

} // namespace

const QStringList &records()
{
    static const QStringList list = [] {
        QStringList texts;
        for (const char16_t *text : RecordTexts)
            texts.append(QString::fromUtf16(text));
        return texts;
    }();
    return list;
}

int count()
{
    return Count;
}

QString nameColumn(const QString &record)
{
    return record.mid(0, 7);
}
QString widthColumn(const QString &record)
{
    return record.mid(7, 3);
}
QString heightColumn(const QString &record)
{
    return record.mid(13, 3);
}
QString flapColumn(const QString &record)
{
    return record.mid(24, 2);
}
QString scaleColumn(const QString &record)
{
    return record.mid(28, 3);
}

QString rowName(const QString &record)
{
    const int p = int(record.indexOf(u'x')) + 1;
    return record.left(qMax(0, p - 5));
}

QString unpadded(QString name)
{
    while (name.endsWith(u'\u3000'))
        name.chop(1);
    return name;
}

QString spokenName(const QString &record)
{
    return QStringLiteral("%1 %2 x %3 mm")
        .arg(unpadded(nameColumn(record)), widthColumn(record).trimmed(),
             heightColumn(record).trimmed());
}

bool isLandscape(const QString &record)
{
    return record.contains(u'横');
}

PreviewLayout layoutFor(int index, double innerHeightMm, double previewAreaLeftMm)
{
    PreviewLayout out;
    const QString record = records().value(index);
    out.paperScale = float(textToNumber(scaleColumn(record)));
    out.widthText = doubleToText(textToNumber(widthColumn(record)));
    out.heightText = doubleToText(textToNumber(heightColumn(record)));
    out.flapText = doubleToText(textToNumber(flapColumn(record)));

    const double scale = out.paperScale;
    // Sizes are kept in single precision, as the window's own coordinates are.
    const float width = float(scale * textToNumber(out.widthText));
    const float height = float(scale * textToNumber(out.heightText));
    // Centred below the 32 mm of title strip and toolbar, and across the strip
    // left of the picture preview area.
    const float top = float((innerHeightMm - 32 - height) / 2 + 32);
    const float left = float((previewAreaLeftMm - width) / 2);
    out.paper = QRectF(left, top, width, height);
    out.shadow = out.paper.translated(1, 1);
    out.stamp = QRectF(float(5 * scale), float(5 * scale), float(scale * 20), float(scale * 25));
    out.stampVisible = index >= Postcard;
    return out;
}

} // namespace PaperCatalogue
