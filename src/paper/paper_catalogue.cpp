/*
 * Holds the sixteen fixed-column paper records and builds records for further papers, so every
 * record, whatever its source, can be read back with the same column readers. Records are plain
 * texts: the column readers slice them by position, composeRecord writes texts those readers can
 * slice, and layoutFor turns a record's sizes and scale into rectangles for the main window's
 * preview. The record list and the further-paper list are each built once, on first call, and kept
 * for the program's life.
 */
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
// Keeps the table and Count in step: adding or dropping a record without changing Count stops the
// build.
static_assert(std::size(RecordTexts) == Count);

} // namespace

const QStringList &records()
{
    // A function-local static, so the texts are converted to QString once, on the first call, and
    // every caller gets a reference to that one list.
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
    // The slices below follow the record layout. For "はがき" padded with four full-width blanks,
    // followed by "100 x 148", eight blanks, "00", two blanks and "0.6", the slices give the
    // padded name, "100", "148", "00" and "0.6".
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
    // Searching from index 7 skips the name column. In a catalogue record the "x" sits at index
    // 11, so p is 12 and the first seven characters, the padded name, are kept. With no "x", p is
    // 0 and the result is empty.
    const int p = int(record.indexOf(u'x', 7)) + 1;
    return record.left(qMax(0, p - 5));
}

QString unpadded(QString name)
{
    // Only trailing U+3000 is stripped; ASCII spaces and blanks inside the name stay.
    while (name.endsWith(u'\u3000'))
        name.chop(1);
    return name;
}

QString spokenName(const QString &record)
{
    // trimmed() drops the leading space of a short size, so " 90" reads as "90".
    return QStringLiteral("%1 %2 x %3 mm")
        .arg(unpadded(nameColumn(record)), widthColumn(record).trimmed(),
             heightColumn(record).trimmed());
}

bool isLandscape(const QString &record)
{
    // A "横" anywhere in the record counts, not only directly after the name.
    return record.contains(u'横');
}

QString composeRecord(const QString &name, int widthMm, int heightMm, int flapMm, bool landscape,
                      const QString &scaleText)
{
    // "横" is added before padding, so it takes one of the seven name characters.
    QString padded = name + (landscape ? QStringLiteral("横") : QString());
    while (padded.size() < 7)
        padded += u'\u3000';
    const auto column = [](int value, int width, QChar fill) {
        // Sizes are filled with spaces and the flap with zeros: 90 becomes " 90", and a flap of 0
        // becomes "00".
        return QString::number(value).rightJustified(width, fill);
    };
    return padded + column(widthMm, 3, u' ') + QStringLiteral(" x ") + column(heightMm, 3, u' ') +
           QString(8, u' ') + column(flapMm, 2, u'0') + QStringLiteral("  ") + scaleText;
}

QString composeRecord(const QString &name, int widthMm, int heightMm, int flapMm, bool landscape)
{
    // The preview's room: the widest and tallest papers of the sixteen at their scales.
    constexpr double RoomWidth = 82;
    constexpr double RoomHeight = 100;
    int tenths = 6;
    // Tries scales from 0.6 down to 0.1 and keeps the first that fits. For A5 (148 x 210): 0.6
    // gives a width of 88.8, which is at least 82; 0.5 gives a height of 105, which is over 100;
    // 0.4 gives 59.2 x 84, so the scale is "0.4". The width test uses >= and the height test uses
    // >, so a scaled width of exactly 82 is refused while a scaled height of exactly 100 is kept.
    while (tenths > 1 &&
           (tenths * widthMm / 10.0 >= RoomWidth || tenths * heightMm / 10.0 > RoomHeight))
        --tenths;
    return composeRecord(name, widthMm, heightMm, flapMm, landscape,
                         QStringLiteral("0.%1").arg(tenths));
}

const QList<Further> &furtherPapers()
{
    // Built once on first call, in the order of the rows table, so a paper's place after the
    // sixteen stays the same for the whole run.
    static const QList<Further> papers = [] {
        struct Row
        {
            const char16_t *name;
            int width, height, flap;
            bool landscape;
            const char *key;
            const char *media;
            bool stampCorner;
        };
        // Portrait forms first, then their landscape ones; photo papers have no stamp.
        const Row rows[] = {
            {u"Ｌ判", 89, 127, 0, false, "l", "oe_photo-l_3.5x5in", false},
            {u"２Ｌ判", 127, 178, 0, false, "2l", "na_5x7_5x7in", false},
            {u"ＫＧ", 102, 152, 0, false, "kg", "na_index-4x6_4x6in", false},
            {u"往復はがき", 148, 200, 0, false, "oufuku", "jpn_oufuku_148x200mm", true},
            {u"往復はがき", 200, 148, 0, true, "oufuku-landscape", "jpn_oufuku_148x200mm", true},
            {u"長型４０号封筒", 90, 225, 20, false, "chou40", "jpn_chou40_90x225mm", true},
            {u"長型４０号", 225, 90, 20, true, "chou40-landscape", "jpn_chou40_90x225mm", true},
            {u"洋型４号封筒", 105, 235, 0, false, "you4", "jpn_you4_105x235mm", true},
            {u"洋型４号封筒", 235, 105, 0, true, "you4-landscape", "jpn_you4_105x235mm", true},
            // The flap lies along the long side: it adds nothing above the address.
            {u"洋長３号封筒", 120, 235, 0, false, "younaga3", "jpn_chou3_120x235mm", true},
            {u"Ａ５", 148, 210, 0, false, "a5", "iso_a5_148x210mm", false},
            {u"Ａ６", 105, 148, 0, false, "a6", "iso_a6_105x148mm", false},
        };
        QList<Further> out;
        for (const Row &row : rows)
            out.append({composeRecord(QString::fromUtf16(row.name), row.width, row.height, row.flap,
                                      row.landscape),
                        QString::fromLatin1(row.key), QString::fromLatin1(row.media),
                        row.stampCorner});
        return out;
    }();
    return papers;
}

PreviewLayout layoutFor(int index, double innerHeightMm, double previewAreaLeftMm)
{
    // value() gives an empty record for an index outside the sixteen. The stamp corner is shown
    // from Postcard onward, which covers the postcard and all the envelopes.
    return layoutFor(records().value(index), index >= Postcard, innerHeightMm, previewAreaLeftMm);
}

PreviewLayout layoutFor(const QString &record, bool stampCorner, double innerHeightMm,
                        double previewAreaLeftMm)
{
    PreviewLayout out;
    out.paperScale = float(textToNumber(scaleColumn(record)));
    // The texts go through a number and back, so a padded column such as " 90" comes out as plain
    // number text.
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
    // Scaled with the paper: at 0.6 the stamp corner is 12 x 15, set 3 in from the preview's own
    // top-left corner.
    out.stamp = QRectF(float(5 * scale), float(5 * scale), float(scale * 20), float(scale * 25));
    out.stampVisible = stampCorner;
    return out;
}

} // namespace PaperCatalogue
