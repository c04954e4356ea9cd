#pragma once

#include "suite/sibling_programs.h"

#include <QString>

class Desktop;
class QWidget;

// Starts the sibling programs and the printer-settings tool from the program's folder,
// and opens the manual and the maker's home page. A program that is not there is
// offered for installing from the home page. When the desktop cannot open the manual
// or the home page (no handler such as xdg-open), a message names the file or address.
class Launcher
{
  public:
    struct Facts
    {
        QString programFolder; // no trailing separator
        QString caption;       // of the install prompt for a sibling
        int majorVersion = 0;  // named in that prompt
        QString homePage;
    };

    // Prompts are shown over window.
    Launcher(Desktop &desktop, Facts facts, QWidget *window);

    void launchSibling(SiblingPrograms::Which which);
    void startPrinterSettingsTool();
    void openManual();
    void openHomePage();

  private:
    void tellCannotOpen(const QString &text);

    Desktop &m_desktop;
    Facts m_facts;
    QWidget *m_window;
};
