/*
 * Numbers the papers a printer offers. A paper keeps its Windows paper id when it holds that id;
 * otherwise it takes the next number from FirstOwnNumber. number makes two passes: it first picks
 * one holder per id, then assigns numbers in the offered order and notes the postcard. A List maps
 * numbers back to page sizes, writes chooser rows, and finds a paper's number by name or size.
 */
#include "print/printer_papers.h"

#include "base/number_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSizeF>
#include <cmath>

namespace PrinterPapers {

QStringList List::rows() const
{
    QStringList out;
    for (const Paper &paper : papers)
        out.append(NumberRules::formatPattern(paper.number, QStringLiteral("000")) + u' ' +
                   paper.name);
    return out;
}

std::optional<QPageSize> List::pageSizeFor(int number) const
{
    for (const Paper &paper : papers) {
        if (paper.number == number)
            return paper.pageSize;
    }
    return std::nullopt;
}

std::optional<int> List::numberFor(const QSizeF &mm, const QStringList &names) const
{
    // "Postcard.Borderless" goes by "Postcard"; "Custom.WxH" by no key, but perhaps a name.
    const auto named = [&names](const QPageSize &size) {
        for (QString key : {size.key(), size.name()}) {
            if (key.startsWith(QLatin1String("Custom.")))
                continue;
            // A dot at position 0 is left alone, so only a non-empty prefix is cut.
            if (const qsizetype dot = key.indexOf(u'.'); dot > 0)
                key.truncate(dot);
            if (!key.isEmpty() && names.contains(key, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    const auto nearSize = [&mm](const QPageSize &size) {
        const QSizeF own = size.size(QPageSize::Millimeter);
        // Each side must be within half a millimetre, and width and height are not swapped.
        return std::abs(own.width() - mm.width()) < 0.5 &&
               std::abs(own.height() - mm.height()) < 0.5;
    };
    std::optional<int> best;
    int bestRank = 0;
    for (const Paper &paper : papers) {
        const bool byName = named(paper.pageSize);
        if (!byName && !nearSize(paper.pageSize))
            continue;
        // A name match scores 2 and a bordered paper 1. A named bordered paper (3) beats a named
        // borderless one (2), which beats any size-only match. On equal rank the first listed
        // paper stays.
        const int rank = (byName ? 2 : 0) + (paper.borderless ? 0 : 1);
        if (!best || rank > bestRank) {
            best = paper.number;
            bestRank = rank;
        }
    }
    return best;
}

bool isPostcard(const QPageSize &size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Only a portrait 100 × 148 mm paper counts, within 0.2 mm on each side.
    return std::abs(mm.width() - 100) < 0.2 && std::abs(mm.height() - 148) < 0.2;
}

bool namedBorderless(const QPageSize &size)
{
    static const QRegularExpression key(QStringLiteral(R"(\.(Borderless|FB|FullBleed)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral("borderless|full ?bleed|フチなし|縁なし"),
                                         QRegularExpression::CaseInsensitiveOption);
    return key.match(size.key()).hasMatch() || name.match(size.name()).hasMatch();
}

namespace {

// Within whole-point rounding of the size the paper id stands for.
bool hasTrueSize(const QPageSize &size, int windowsId)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const QSizeF standard = QPageSize(QPageSize::id(windowsId)).size(QPageSize::Millimeter);
    return std::abs(mm.width() - standard.width()) < 0.2 &&
           std::abs(mm.height() - standard.height()) < 0.2;
}

// Whether `candidate` should hold the id `windowsId` rather than `holder`, listed before it.
bool betterHolder(const Offered &candidate, const Offered &holder, int windowsId)
{
    // A bordered paper always beats a borderless one. Between two alike, the candidate wins only
    // if it alone has the id's true size, so a tie keeps the earlier paper.
    if (candidate.borderless != holder.borderless)
        return !candidate.borderless;
    return hasTrueSize(candidate.pageSize, windowsId) && !hasTrueSize(holder.pageSize, windowsId);
}

bool realId(int number)
{
    return number >= 1 && number <= 255;
}

} // namespace

List number(const QList<Offered> &offered)
{
    QHash<int, qsizetype> holders;
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const int id = offered[i].pageSize.windowsId();
        // Invalid sizes and ids outside 1 to 255 take no id, so the second pass numbers them from
        // FirstOwnNumber.
        if (!offered[i].pageSize.isValid() || !realId(id))
            continue;
        const auto held = holders.constFind(id);
        if (held == holders.cend() || betterHolder(offered[i], offered[*held], id))
            holders[id] = i;
    }

    List list;
    int nextOwn = FirstOwnNumber;
    bool postcardBorderless = false;
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const Offered &paper = offered[i];
        if (!paper.pageSize.isValid())
            continue;
        const int id = paper.pageSize.windowsId();
        // Example: two papers with id 9, the first borderless and the second bordered. The second
        // holds 9 and the first takes FirstOwnNumber.
        const int number = realId(id) && holders.value(id, -1) == i ? id : nextOwn++;
        list.papers.append({number, paper.pageSize.name(), paper.pageSize, paper.borderless});
        // The last postcard, unless it is borderless and an ordinary one came before.
        if (isPostcard(paper.pageSize) &&
            (list.postcardNumber == 0 || !paper.borderless || postcardBorderless)) {
            list.postcardNumber = number;
            postcardBorderless = paper.borderless;
        }
    }
    return list;
}

List number(const QList<QPageSize> &sizes)
{
    QList<Offered> offered;
    for (const QPageSize &size : sizes)
        offered.append({size, namedBorderless(size)});
    return number(offered);
}

} // namespace PrinterPapers
