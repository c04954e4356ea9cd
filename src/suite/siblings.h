#pragma once

#include <QString>

// The sibling programs started from the toolbar, and the texts of the prompts shown
// when one of them, or the printer-settings tool, is not installed.
namespace Siblings {

struct Sibling
{
    QString tooltip;    // the button's tooltip, which also names it in the prompt
    QString executable; // looked for in the program's own folder
};

// 0 the text maker, 1 the guide-map maker, 2 the seal maker.
constexpr int Count = 3;
Sibling sibling(int which);

// The one argument a sibling is started with: this program's name within the suite.
inline const QString Argument = QStringLiteral("pelmo");
inline const QString Manual = QStringLiteral("pelmo.htm");
inline const QString PrinterSettingsTool = QStringLiteral("qspps");

// "Tessil Ver21 をインストールする必要があります。" over "インストールしますか？".
QString installPrompt(const QString &tooltip, int majorVersion);

QString printerSettingsPrompt();
inline const QString PrinterSettingsTitle = QStringLiteral("[Quillon softアプリ]");

} // namespace Siblings
