/*
 * Supplies the toolbar siblings' tooltips and executables by index, and builds the prompts shown
 * when one of them or the printer-settings tool is missing.
 */
#include "suite/siblings.h"

namespace Siblings {

namespace {

const QString AskInstall = QStringLiteral("インストールしますか？");

} // namespace

Sibling sibling(int which)
{
    switch (which) {
    // Indices 0 to 2 match Count; any other value, including 3 or a negative one, returns a
    // Sibling whose strings are both empty.
    case 0:
        return {QStringLiteral("Tessil"), QStringLiteral("tessil")};
    case 1:
        return {QStringLiteral("Corvad"), QStringLiteral("corvad")};
    case 2:
        return {QStringLiteral("Hollin"), QStringLiteral("hollin")};
    default:
        return {};
    }
}

QString installPrompt(const QString &tooltip, int majorVersion)
{
    // For example tooltip "Corvad" and version 21 give "Corvad Ver21" and the install sentence,
    // with the question on its own line.
    return tooltip + QStringLiteral(" Ver") + QString::number(majorVersion) +
           QStringLiteral(" をインストールする必要があります。") + u'\n' + AskInstall;
}

QString printerSettingsPrompt()
{
    return QStringLiteral("最新版のArdaneをインストールする必要があります") + u'\n' +
           QStringLiteral("ArdaneはQuillon softホームページからダウンロードしていただけます") +
           u'\n' + AskInstall;
}

} // namespace Siblings
