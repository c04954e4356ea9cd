#include "suite/launcher.h"

#include "suite/siblings.h"
#include "widgets/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

Launcher::Launcher(Desktop &desktop, Facts facts, QWidget *window)
    : m_desktop(desktop), m_facts(std::move(facts)), m_window(window)
{
}

void Launcher::openManual()
{
    m_desktop.openUrl(QUrl::fromLocalFile(m_facts.programFolder + u'/' + Siblings::Manual));
}

void Launcher::openHomePage()
{
    m_desktop.openUrl(QUrl(m_facts.homePage));
}

void Launcher::launchSibling(int which)
{
    const Siblings::Sibling sibling = Siblings::sibling(which);
    if (sibling.executable.isEmpty())
        return;
    const QString folder = m_facts.programFolder;
    // The program's folder becomes and stays the current folder.
    QDir::setCurrent(folder);
    const QFileInfo executable(folder + u'/' + sibling.executable);
    if (executable.exists() && !executable.isDir()) {
        m_desktop.startProgram(executable.absoluteFilePath(), {Siblings::Argument}, folder);
        return;
    }
    if (m_desktop.ask(m_window, QMessageBox::NoIcon,
                      Siblings::installPrompt(sibling.tooltip, m_facts.majorVersion),
                      m_facts.caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        openHomePage();
}

void Launcher::startPrinterSettingsTool()
{
    const QFileInfo tool(m_facts.programFolder + u'/' + Siblings::PrinterSettingsTool);
    if (tool.exists() && !tool.isDir()) {
        m_desktop.startProgram(tool.absoluteFilePath(), {}, QString());
        return;
    }
    if (m_desktop.ask(m_window, QMessageBox::Warning, Siblings::printerSettingsPrompt(),
                      Siblings::PrinterSettingsTitle,
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        openHomePage();
}
