#include "picture/dialog_filter.h"

namespace DialogFilter {

QStringList openFilters(const QString &programFilter, const QStringList &readablePatterns)
{
    QStringList filters;
    // Selected when the dialog opens, so that no picture the program reads seems to
    // be missing. Phones and cameras name their files in capitals ("IMG_0001.JPG",
    // ".HEIC"), and the desktop's dialog may match names case-sensitively.
    QStringList all;
    for (const QString &pattern : readablePatterns)
        all << pattern.toLower() << pattern.toUpper();
    all.removeDuplicates();
    filters << QStringLiteral("すべての画像 (") + all.join(u' ') + u')';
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
