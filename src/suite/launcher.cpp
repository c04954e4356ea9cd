/*
 * Turns each request to start or open something into a Desktop call, with a prompt as the
 * fallback. A sibling or the printer-settings tool is started from programFolder when its file
 * exists and is not a folder; otherwise a Yes/No prompt offers the home page. The manual and the
 * home page go through openUrl, and only a false return leads to a warning that names the path or
 * address. Every prompt goes through Desktop::ask over m_window, so a Desktop that answers by
 * itself can drive these paths.
 */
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

// Names what could not be opened, so that the user can open it by hand.
QString cannotOpenMessage(const QString &what, const QString &kind, const QString &place)
{
    return what + QStringLiteral("をデスクトップの既定のプログラムで開けませんでした。") + u'\n' +
           QStringLiteral("ブラウザで次の") + kind + QStringLiteral("を開いてください。") + u'\n' +
           u'\n' + place;
}

} // namespace

Launcher::Launcher(Desktop &desktop, Facts facts, QWidget *window)
    : m_desktop(desktop), m_facts(std::move(facts)), m_window(window)
{
}

void Launcher::openManual()
{
    // A missing manual is the handler's to report; here only a desktop that opens nothing.
    const QString manual = m_facts.programFolder + u'/' + Manual;
    // The URL is built from the path as written; only the message shows it with native separators.
    if (!m_desktop.openUrl(QUrl::fromLocalFile(manual)))
        tellCannotOpen(cannotOpenMessage(QStringLiteral("説明書"), QStringLiteral("ファイル"),
                                         QDir::toNativeSeparators(manual)));
}

void Launcher::openHomePage()
{
    // homePage is passed to QUrl unchanged, and on failure the message shows that same text.
    if (!m_desktop.openUrl(QUrl(m_facts.homePage)))
        tellCannotOpen(cannotOpenMessage(QStringLiteral("ホームページ"), QStringLiteral("アドレス"),
                                         m_facts.homePage));
}

void Launcher::tellCannotOpen(const QString &text)
{
    // Only an Ok button is offered and its answer is not used; the caption is the one from Facts.
    m_desktop.ask(m_window, QMessageBox::Warning, text, m_facts.caption, QMessageBox::Ok);
}

void Launcher::launchSibling(SiblingPrograms::Which which)
{
    const SiblingPrograms::Program &sibling = SiblingPrograms::program(which);
    // A row whose executable is null, such as Mavrel's, has nothing to start and returns without a
    // prompt.
    if (!sibling.executable)
        return;
    const QString folder = m_facts.programFolder;
    // The program's folder becomes and stays the current folder.
    QDir::setCurrent(folder);
    const QFileInfo executable(folder + u'/' + QString::fromUtf16(sibling.executable));
    // A folder of that name counts as missing and leads to the install prompt.
    if (executable.exists() && !executable.isDir()) {
        // The sibling gets SiblingPrograms::Argument as its only argument and the program folder
        // as its working folder.
        m_desktop.startProgram(executable.absoluteFilePath(), {SiblingPrograms::Argument}, folder);
        return;
    }
    // Only Yes opens the home page; No, or closing the box, ends here.
    if (m_desktop.ask(m_window, QMessageBox::NoIcon,
                      installPrompt(QString::fromUtf16(sibling.name), m_facts.majorVersion),
                      m_facts.caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        openHomePage();
}

void Launcher::startPrinterSettingsTool()
{
    // Unlike launchSibling, this neither changes the current folder nor passes arguments or a
    // working folder, and its prompt uses the fixed PrinterSettingsTitle instead of the caption
    // from Facts.
    const QFileInfo tool(m_facts.programFolder + u'/' + PrinterSettingsTool);
    if (tool.exists() && !tool.isDir()) {
        m_desktop.startProgram(tool.absoluteFilePath(), {}, QString());
        return;
    }
    if (m_desktop.ask(m_window, QMessageBox::Warning, printerSettingsPrompt(), PrinterSettingsTitle,
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        openHomePage();
}
