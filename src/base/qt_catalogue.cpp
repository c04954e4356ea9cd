#include "base/qt_catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtCatalogue {

bool install(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // "qt_ja" gathers the module catalogues ("qtbase_ja", ...) and loads them with it.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace QtCatalogue
