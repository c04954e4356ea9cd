#include "suite/launcher.h"

#include "widgets/desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString Manual = QStringLiteral("pelmo.htm");
const QString PrinterSettingsTool = QStringLiteral("qspps");
const QString PrinterSettingsTitle = QStringLiteral("[Quillon softアプリ]");
const QString AskInstall = QStringLiteral("インストールしますか？");

// "Tessil Ver21 をインストールする必要があります。" over "インストールしますか？".
QString installPrompt(const QString &name, int majorVersion)
{
    return name + QStringLiteral(" Ver") + QString::number(majorVersion) +
           QStringLiteral(" をインストールする必要があります。") + u'\n' + AskInstall;
}

QString printerSettingsPrompt()
{
    return QStringLiteral("最新版のArdaneをインストールする必要があります") + u'\n' +
           QStringLiteral("ArdaneはQuillon softホームページからダウンロードしていただけます") +
           u'\n' + AskInstall;
}

} // namespace

Launcher::Launcher(Desktop &desktop, Facts facts, QWidget *window)
    : m_desktop(desktop), m_facts(std::move(facts)), m_window(window)
{
}

void Launcher::openManual()
{
    m_desktop.openUrl(QUrl::fromLocalFile(m_facts.programFolder + u'/' + Manual));
}

void Launcher::openHomePage()
{
    m_desktop.openUrl(QUrl(m_facts.homePage));
}

void Launcher::launchSibling(SiblingPrograms::Which which)
{
    const SiblingPrograms::Program &sibling = SiblingPrograms::program(which);
    if (!sibling.executable)
        return;
    const QString folder = m_facts.programFolder;
    // The program's folder becomes and stays the current folder.
    QDir::setCurrent(folder);
    const QFileInfo executable(folder + u'/' + QString::fromUtf16(sibling.executable));
    if (executable.exists() && !executable.isDir()) {
        m_desktop.startProgram(executable.absoluteFilePath(), {SiblingPrograms::Argument}, folder);
        return;
    }
    if (m_desktop.ask(m_window, QMessageBox::NoIcon,
                      installPrompt(QString::fromUtf16(sibling.name), m_facts.majorVersion),
                      m_facts.caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        openHomePage();
}

void Launcher::startPrinterSettingsTool()
{
    const QFileInfo tool(m_facts.programFolder + u'/' + PrinterSettingsTool);
    if (tool.exists() && !tool.isDir()) {
        m_desktop.startProgram(tool.absoluteFilePath(), {}, QString());
        return;
    }
    if (m_desktop.ask(m_window, QMessageBox::Warning, printerSettingsPrompt(), PrinterSettingsTitle,
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        openHomePage();
}
