#pragma once

#include <QString>
#include <QStringList>

namespace DialogFilter {

// The file-open dialog's filter in the toolkit's form. The program's own entry,
// "label|patterns" ("ピクチャ (*.bmp;*.jpg;*.gif;*.ico)|*.bmp;*.jpg;*.gif;*.ico"),
// comes first with its label unchanged; a second entry lists the other formats that
// can be read. The toolkit takes the patterns from the last parenthesis of an
// entry, separated by blanks, and hides that part when asked to.
QStringList openFilters(const QString &programFilter, const QStringList &readablePatterns);

} // namespace DialogFilter
