#include "print/printer_papers.h"

#include "base/number_rules.h"

#include <QSet>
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

bool isPostcard(const QPageSize &size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return std::abs(mm.width() - 100) < 0.2 && std::abs(mm.height() - 148) < 0.2;
}

List number(const QList<QPageSize> &sizes)
{
    List list;
    QSet<int> taken;
    int nextOwn = FirstOwnNumber;
    for (const QPageSize &size : sizes) {
        if (!size.isValid())
            continue;
        int number = size.windowsId();
        // Two papers with one id (the postcard under two names) would print alike.
        if (number < 1 || number > 255 || taken.contains(number))
            number = nextOwn++;
        taken.insert(number);
        list.papers.append({number, size.name(), size});
        if (isPostcard(size))
            list.postcardNumber = number;
    }
    return list;
}

} // namespace PrinterPapers
