#pragma once

#include <QLocale>

// Qt's own texts (file dialog, the text boxes' context menu, standard buttons) in the
// user's language, from the catalogues the distribution ships with Qt.
namespace QtCatalogue {

// Installs Qt's catalogue for the locale on the running application; false when the
// distribution has none for it (English texts stay).
bool install(const QLocale &locale = QLocale::system());

} // namespace QtCatalogue
