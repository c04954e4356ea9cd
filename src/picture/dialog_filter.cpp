#include "picture/dialog_filter.h"

namespace DialogFilter {

QStringList openFilters(const QString &programFilter, const QStringList &readablePatterns)
{
    QStringList filters;
    const QStringList entries = programFilter.split(u'|');
    QStringList own;
    for (int i = 0; i + 1 < entries.size(); i += 2) {
        own = entries[i + 1].split(u';', Qt::SkipEmptyParts);
        filters << entries[i] + QStringLiteral(" (") + own.join(u' ') + u')';
    }
    QStringList others;
    for (const QString &pattern : readablePatterns) {
        if (!own.contains(pattern, Qt::CaseInsensitive))
            others << pattern;
    }
    if (!others.isEmpty())
        filters << QStringLiteral("その他の画像 (") + others.join(u' ') + u')';
    return filters;
}

} // namespace DialogFilter
