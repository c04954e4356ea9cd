#pragma once

#include <QString>
#include <QStringList>

namespace DialogFilter {

// The file-open dialog's filter in the toolkit's form. The first entry, the one the
// dialog opens on, shows every readable picture (names in small or capital letters).
// The program's own entry, "label|patterns"
// ("ピクチャ (*.bmp;*.jpg;*.gif;*.ico)|*.bmp;*.jpg;*.gif;*.ico"), follows with its
// label unchanged; a last entry lists the other formats that can be read. The toolkit takes the
// patterns from the last parenthesis of an entry, separated by blanks, and hides that part when
// asked to.
QStringList openFilters(const QString &programFilter, const QStringList &readablePatterns);

} // namespace DialogFilter
