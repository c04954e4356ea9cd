// The toolbar starts the sibling programs, the manual and the home page: real stand-in
// programs in a temporary program folder, and the prompts when they are missing.
#include "app/app_texts.h"
#include "paper/settings_panel.h"
#include "test_window.h"
#include "widgets/picture_button.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

// Writes its arguments and working folder where the test looks, as a whole file.
const char *const StandIn = R"sh(#!/bin/sh
out="$PELMO_LAUNCH_LOG/$(basename "$0")"
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; pwd -P; } > "$out.part"
mv "$out.part" "$out"
)sh";

} // namespace

class TestLaunch : public QObject
{
    Q_OBJECT

  private:
    // Owns the window under test for one test function; init makes a new one and cleanup destroys
    // it, so no prompt or opened address carries over between rows.
    std::unique_ptr<TestWindow> m_home;
    // Folder the window is told to take its sibling programs, manual and printer settings tool
    // from; install writes the shell scripts here.
    QString m_programFolder;
    // Folder each script writes its report into, under its own file name; the script finds it
    // through the PELMO_LAUNCH_LOG variable set in init.
    QString m_log;
    // The current folder when the test began, put back in cleanup because several tests change it
    // and a launch may change it too.
    QString m_startedFrom;

    // Hands the program folder over on every call rather than once in init, so a test that
    // reassigns m_programFolder first, as manualBesideTheProgram does, opens a window on that
    // folder.
    std::unique_ptr<Form1> start()
    {
        m_home->options.programFolder = m_programFolder;
        return m_home->open();
    }

    // Writes the shell script under the given name and makes it executable for the owner; a failed
    // QVERIFY here returns only from this helper, and the calling test goes on with the failure
    // recorded.
    void install(const QString &name)
    {
        QFile file(m_programFolder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(StandIn);
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }

    // What a stand-in received: its arguments, then its working folder.
    QStringList received(const QString &name)
    {
        // No report yet gives an empty list, which never equals an expected list.
        QFile file(m_log + "/" + name);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // The report ends with a newline, so split leaves an empty last item; a report of 1, pelmo
        // and a folder splits into 1, pelmo, folder and an empty item, and this drops the empty
        // one.
        lines.removeLast();
        return lines;
    }

  private slots:
    void init()
    {
        m_home = std::make_unique<TestWindow>();
        // Default answer No: any install prompt a test does not expect is declined and opens no
        // address.
        m_home->desktop.answer = QMessageBox::No;
        // A folder name a shell would act on: the programs must still start as they are.
        m_programFolder = m_home->home() + "/My Apps; $(touch INJECTED) 'x'/pelmo";
        m_log = m_home->home() + "/log";
        // mkpath also makes the parent folder with the shell-like name.
        QVERIFY(QDir().mkpath(m_programFolder));
        QVERIFY(QDir().mkpath(m_log));
        // Set in this process's environment, which the started scripts inherit.
        qputenv("PELMO_LAUNCH_LOG", m_log.toUtf8());
        m_startedFrom = QDir::currentPath();
    }

    void cleanup()
    {
        // Restores the folder before the window goes, so the next test starts from the same place
        // whatever a launch did.
        QDir::setCurrent(m_startedFrom);
        m_home.reset();
    }

    void startsSibling_data()
    {
        // Each row: the toolbar button index passed to CommandOption_Click, and the file name of
        // the program it must start.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("executable");
        // clang-format off
        QTest::newRow("Tessil")          << 5 << "tessil";
        QTest::newRow("Corvad")          << 7 << "corvad";
        QTest::newRow("Hollin (hidden)") << 8 << "hollin";
        // clang-format on
    }

    void startsSibling()
    {
        QFETCH(int, button);
        QFETCH(QString, executable);
        // All three scripts are present, so the report file named after the expected executable
        // shows which one the button started.
        for (const char *name : {"tessil", "corvad", "hollin"})
            install(name);
        auto window = start();
        // Moves away from the program folder first, so the later check that the current folder is
        // the program folder shows that the launch changed it.
        QVERIFY(QDir::setCurrent(m_home->home()));
        window->CommandOption_Click(button);
        // The program runs as a separate process, so QTRY_VERIFY polls until its report has been
        // moved into place whole.
        QTRY_VERIFY(QFile::exists(m_log + "/" + executable));
        // pwd -P in the script resolves links, so the expected folder is resolved the same way.
        const QString folder = QFileInfo(m_programFolder).canonicalFilePath();
        // Argument count 1, the argument pelmo, then the working folder: the odd folder name
        // reached the program unchanged.
        QCOMPARE(received(executable), (QStringList{"1", "pelmo", folder}));
        QVERIFY(m_home->desktop.messages.isEmpty());
        QVERIFY(m_home->desktop.opened.isEmpty());
        // The program's folder stays the current folder.
        QCOMPARE(QDir::current().canonicalPath(), folder);
        // No INJECTED file in the home or program folder: no shell ran the command written into
        // the folder name.
        QVERIFY(QDir(m_home->home()).entryList({"INJECTED"}, QDir::AllEntries).isEmpty());
        QVERIFY(!QFile::exists(m_programFolder + "/INJECTED"));
    }

    void missingSibling_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("firstLine");
        // The answer is held as an int and cast back to QMessageBox::StandardButton in the test.
        QTest::addColumn<int>("answer");
        // clang-format off
        QTest::newRow("Tessil, yes") << 5 << "Tessil Ver21 をインストールする必要があります。" << int(QMessageBox::Yes);
        QTest::newRow("Corvad, no")  << 7 << "Corvad Ver21 をインストールする必要があります。" << int(QMessageBox::No);
        QTest::newRow("Hollin, yes") << 8 << "Hollin Ver21 をインストールする必要があります。" << int(QMessageBox::Yes);
        // clang-format on
    }

    void missingSibling()
    {
        QFETCH(int, button);
        QFETCH(QString, firstLine);
        QFETCH(int, answer);
        m_home->desktop.answer = QMessageBox::StandardButton(answer);
        // Another sibling in the folder is no stand-in for the one asked for.
        install(button == 5 ? "corvad" : "tessil");
        auto window = start();
        window->CommandOption_Click(button);
        // A missing sibling gives exactly one prompt with no icon and two lines, the first naming
        // the program asked for.
        QCOMPARE(m_home->desktop.messages.size(), 1);
        QCOMPARE(m_home->desktop.messages[0].icon, QMessageBox::NoIcon);
        QCOMPARE(m_home->desktop.messages[0].title, QStringLiteral("Pelmora[Quillon softアプリ]"));
        QCOMPARE(m_home->desktop.messages[0].text.split(u'\n'),
                 (QStringList{firstLine, QStringLiteral("インストールしますか？")}));
        // Yes opens the home page once; No opens nothing.
        const QList<QUrl> expected =
            answer == QMessageBox::Yes ? QList<QUrl>{QUrl(AppTexts::HomePage)} : QList<QUrl>{};
        QCOMPARE(m_home->desktop.opened, expected);
        // No script ran, not even the sibling installed beside the missing one.
        QVERIFY(QDir(m_log).isEmpty());
    }

    void manualAndHomePage()
    {
        auto window = start();
        QVERIFY(QDir::setCurrent(m_home->home()));
        // Clicking the buttons goes through their signals rather than calling CommandOption_Click;
        // the opened list keeps the order of the clicks.
        window->CommandOption[1]->click();
        window->CommandOption[2]->click();
        // The manual is a file URL in the program folder, not in the current folder, which was
        // moved to the home folder above.
        QCOMPARE(m_home->desktop.opened,
                 (QList<QUrl>{QUrl::fromLocalFile(m_programFolder + "/pelmo.htm"),
                              QUrl(AppTexts::HomePage)}));
        QVERIFY(m_home->desktop.opened[1].isValid());
        QCOMPARE(m_home->desktop.opened[1].scheme(), QStringLiteral("https"));
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    void desktopCannotOpen_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("place");
        // clang-format off
        QTest::newRow("manual")    << 1 << "説明書をデスクトップの既定のプログラムで開けませんでした。"     << "manual";
        QTest::newRow("home page") << 2 << "ホームページをデスクトップの既定のプログラムで開けませんでした。" << "home";
        // clang-format on
    }

    // No handler for files or addresses (no xdg-open): the user learns what to open by hand.
    void desktopCannotOpen()
    {
        QFETCH(int, button);
        QFETCH(QString, firstLine);
        QFETCH(QString, place);
        const QString expected =
            place == "manual" ? m_programFolder + "/pelmo.htm" : QString(AppTexts::HomePage);
        // The fake desktop now fails to open; the window still tries once and then shows a
        // warning.
        m_home->desktop.opensAddresses = false;
        auto window = start();
        window->CommandOption[button]->click();
        QCOMPARE(m_home->desktop.opened.size(), 1);
        QCOMPARE(m_home->desktop.messages.size(), 1);
        const FakeDesktop::Message &message = m_home->desktop.messages[0];
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(message.title, QStringLiteral("Pelmora[Quillon softアプリ]"));
        // Only an OK button: the warning informs and asks nothing.
        QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QStringList lines = message.text.split(u'\n');
        QCOMPARE(lines.first(), firstLine);
        // The file or address on a line of its own, whole, to be copied.
        QCOMPARE(lines.last(), expected);
    }

    void homePageOfferWhenDesktopCannotOpen()
    {
        // Yes to installing a missing sibling, and the home page cannot be opened either.
        m_home->desktop.answer = QMessageBox::Yes;
        m_home->desktop.opensAddresses = false;
        auto window = start();
        // No sibling is installed, so Yes to button 5's prompt leads to the home page, which then
        // fails to open.
        window->CommandOption_Click(5);
        QCOMPARE(m_home->desktop.opened, QList<QUrl>{QUrl(AppTexts::HomePage)});
        // The install prompt first, then the warning whose last line is the home page address.
        QCOMPARE(m_home->desktop.messages.size(), 2);
        QVERIFY(m_home->desktop.messages[1].text.endsWith(u'\n' + AppTexts::HomePage));
    }

    void manualBesideTheProgram()
    {
        // The build puts the manual where the program looks for it.
        m_programFolder = QStringLiteral(PELMO_BINARY_DIR "/pelmo");
        auto window = start();
        window->OpenManual();
        QCOMPARE(m_home->desktop.opened.size(), 1);
        // The opened file URL is turned back into a path and read as UTF-8.
        QFile manual(m_home->desktop.opened[0].toLocalFile());
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manual.readAll());
        QVERIFY(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        for (const char16_t *word : {u"説明書", u"開く", u"印刷", u"用紙", u"倍率", u"Shift"})
            QVERIFY2(text.contains(QString::fromUtf16(word)), qPrintable(QString::fromUtf16(word)));
    }

    void printerSettingsTool()
    {
        install("qspps");
        auto window = start();
        // The current folder is the log folder, so the tool's working folder can be told apart
        // from the program folder.
        QVERIFY(QDir::setCurrent(m_log));
        window->settingsPanel()->Commandqspps->click();
        QTRY_VERIFY(QFile::exists(m_log + "/qspps"));
        // Started by its full path, without an argument, from the current folder.
        QCOMPARE(received("qspps"), (QStringList{"0", QDir(m_log).canonicalPath()}));
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    void missingPrinterSettingsTool_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("opened");
        // clang-format off
        QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
        QTest::newRow("no")  << int(QMessageBox::No)  << 0;
        // clang-format on
    }

    void missingPrinterSettingsTool()
    {
        QFETCH(int, answer);
        QFETCH(int, opened);
        m_home->desktop.answer = QMessageBox::StandardButton(answer);
        auto window = start();
        // Without the tool in the program folder its button is hidden, yet click still runs its
        // handler, as the prompt that follows shows.
        QVERIFY(window->settingsPanel()->Commandqspps->isHidden());
        window->settingsPanel()->Commandqspps->click();
        QCOMPARE(m_home->desktop.messages.size(), 1);
        QCOMPARE(m_home->desktop.messages[0].icon, QMessageBox::Warning);
        // This prompt carries a warning icon and a title without the program's name, unlike the
        // sibling prompt.
        QCOMPARE(m_home->desktop.messages[0].title, QStringLiteral("[Quillon softアプリ]"));
        QCOMPARE(m_home->desktop.messages[0].text.split(u'\n'),
                 (QStringList{"最新版のArdaneをインストールする必要があります",
                              "ArdaneはQuillon softホームページからダウンロードしていただけます",
                              "インストールしますか？"}));
        // Yes opens the home page once and No opens nothing, as the opened column gives.
        QCOMPARE(m_home->desktop.opened.size(), opened);
        if (opened)
            QCOMPARE(m_home->desktop.opened[0], QUrl(AppTexts::HomePage));
    }
};

// QTEST_MAIN creates a QApplication, which the window's widgets need.
QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"
