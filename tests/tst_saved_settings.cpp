// The layout and the last picture carried from one run to the next below the window:
// the settings file a first run writes, what comes back of the caption and the
// corrections and the magnification, files this program did not write, which caption and
// picture a start shows, and a turned picture.
#include "layout/settings_file.h"
#include "paper/paper_corrections.h"
#include "picture_files.h"
#include "session_run.h"
#include "settings_text.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace {

// Names of the three files a run looks for in the data folder: the marker, the last picture and
// the settings text.
const QString Marker = QStringLiteral("qapp5m.sys");
const QString LastPicture = QStringLiteral("pelmo.sys");
const QString Settings = QStringLiteral("pelmo.ini");

} // namespace

class SavedSettingsTest : public QObject
{
    Q_OBJECT

  private:
    // A fresh folder is made for each test in init and dropped in cleanup, so no test sees
    // another's files.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->filePath("pelmo"); }
    QString dataFile(const QString &name) const { return dataFolder() + u'/' + name; }
    QString pictureFile(const QString &name) const { return m_dir->filePath("pics/" + name); }

    // An open failure fails the test inside this helper only; the caller goes on and later checks
    // catch the missing file.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The file ends with CR LF, so the split leaves one empty piece after the last line, which is
    // removed: a 66-line file gives 66 items. An unreadable file gives an empty list.
    QStringList savedLines()
    {
        QFile file(dataFile(Settings));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        lines.removeLast(); // after the last CR LF
        return lines;
    }

    // Splits on LF only, so each line keeps its CR and the piece after the last line end stays. A
    // 66-line file therefore gives 67 items, which lets tests check exact bytes.
    QList<QByteArray> settingsBytes()
    {
        QFile file(dataFile(Settings));
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    }

    // Opening must succeed, and the opened path becomes the caption.
    static void openPicture(SessionRun &run, const QString &path)
    {
        QCOMPARE(run.session->openPictureFile(path, 0), PictureService::Failure::None);
        QCOMPARE(run.layout().caption(), path);
    }

  private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_dir->filePath("pics")));
    }

    void cleanup()
    {
        m_dir.reset();
        // Waits for work still running on the global thread pool, so it cannot reach into the next
        // test's folder.
        QThreadPool::globalInstance()->waitForDone();
    }

    void firstStartWritesLayout()
    {
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().paperIndex(), 0);
        QCOMPARE(run.layout().magnification(), QStringLiteral("1.0"));
        QCOMPARE(run.layout().caption(), QString());
        QVERIFY(run.picture().isNull());
        const QString left = run.layout().TextImg1Ichi(0);
        const QString top = run.layout().TextImg1Ichi(1);
        QCOMPARE(run.session->save(), QString());

        const QStringList lines = savedLines();
        QCOMPARE(lines.size(), 66);
        for (int blank : {1, 2, 3, 4, 5, 13, 14, 64, 65, 66})
            QCOMPARE(lines[blank - 1], QString());
        QCOMPARE(lines.mid(5, 7), (QStringList{"0", left, top, "8", "", "0", "0"}));
        QCOMPARE(lines[14], QStringLiteral("Ver10"));
        // With 16 papers of three corrections each, the 48 lines start at index 15.
        QCOMPARE(lines.mid(15, 48), QStringList(48, QStringLiteral("0")));
        // No picture, nothing to save; and nothing half-written is left behind.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files | QDir::System), QStringList{Settings});
        QVERIFY(run.saidNothing());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("restored");
        // clang-format off
        QTest::newRow("comma")      << "C:\\a,b\\pic.jpg" << "C:\\a#$%&b\\pic.jpg" << "C:\\a,b\\pic.jpg";
        // A comma is saved as #$%& and read back as a comma. So a caption that already holds #$%&
        // comes back with a comma, and a line break is saved as a space.
        QTest::newRow("escape")     << "x#$%&y"           << "x#$%&y"              << "x,y";
        QTest::newRow("line break") << "/tmp/a\nb.png"    << "/tmp/a b.png"        << "/tmp/a b.png";
        // clang-format on
    }

    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, line);
        QFETCH(QString, restored);
        {
            SessionRun run(dataFolder());
            run.layout().setCaption(caption);
            run.layout().corrections().setText(15, PaperCorrections::Sender, "7");
            QCOMPARE(run.session->save(), QString());
        }
        const QStringList lines = savedLines();
        QCOMPARE(lines.size(), 66);
        QCOMPARE(lines[9], line);
        QCOMPARE(lines[14], QStringLiteral("Ver10"));
        // Correction lines are indexed 15 + 3 × paper + kind. Paper 15's Sender lands at index 62,
        // the last of the 48.
        QCOMPARE(lines[62], QStringLiteral("7"));
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().caption(), restored);
        QCOMPARE(run.layout().corrections().text(15, PaperCorrections::Sender),
                 QStringLiteral("7"));
    }

    void corrections_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // The working box is saved as shown and follows its row only when the restored
        // row changes.
        QTest::addColumn<QString>("working");
        // clang-format off
        QTest::newRow("1.0")      << "1.0" << "1"    << "1";
        QTest::newRow("empty")    << ""    << "0"    << "";
        QTest::newRow(".5")       << ".5"  << "0.5"  << "0.5";
        QTest::newRow("abc")      << "abc" << "0"    << "abc";
        QTest::newRow("comma")    << "1,5" << "1.5"  << "1.5";
        QTest::newRow("negative") << "-.5" << "-0.5" << "-0.5";
        // clang-format on
    }

    void corrections()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, working);
        {
            SessionRun run(dataFolder());
            run.session->choosePaper(5);
            run.layout().corrections().setText(5, PaperCorrections::Vertical, typed);
            run.layout().corrections().setText(0, PaperCorrections::Horizontal, typed);
            QCOMPARE(run.session->save(), QString());
        }
        const QStringList lines = savedLines();
        // 15 + 3 × 5 is index 30, paper 5's vertical correction; index 16 is paper 0's horizontal
        // one.
        QCOMPARE(lines[15 + 3 * 5], saved);
        QCOMPARE(lines[16], saved);
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().corrections().text(5, PaperCorrections::Vertical), saved);
        QCOMPARE(run.layout().corrections().text(0, PaperCorrections::Horizontal), saved);
        QCOMPARE(run.layout().paperIndex(), 5);
        QCOMPARE(run.layout().workingCorrection(0), working);
    }

    // Files this program did not write: older layouts, damage, another encoding.
    void foreignFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("magnification");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("correction"); // of paper 0, vertical
        // Paper 2, left 30, top 20, magnification item 12 and caption "cap" are shared by most
        // rows below.
        const QStringList head = {"2", "30", "20", "12", "cap", "0", "0"};
        // clang-format off
        QTest::newRow("current")               << settingsText(head, "Ver10", "4").toUtf8()                                                      << 2 << 12 << "cap"                << "4";
        // Without the Ver10 line the corrections are not taken, so the correction reads 0 while
        // the rest still comes back.
        QTest::newRow("without Ver10")         << settingsText(head, "Ver9", "4").toUtf8()                                                       << 2 << 12 << "cap"                << "0";
        // Indexes out of range fall back to paper 0 and magnification item 8, while the other
        // fields are still read.
        QTest::newRow("paper beyond the list") << settingsText({"16", "30", "20", "19", "cap"}, "Ver10", "4").toUtf8()                           << 0 << 8  << "cap"                << "4";
        QTest::newRow("negative indexes")      << settingsText({"-1", "30", "20", "-1", "cap"}, "Ver10", "4").toUtf8()                           << 0 << 8  << "cap"                << "4";
        QTest::newRow("beyond 16 bits")        << settingsText({"99999", "30", "20", "70000", "cap"}, "Ver10", "4").toUtf8()                     << 0 << 8  << "cap"                << "4";
        QTest::newRow("words for numbers")     << settingsText({"two", "30", "20", "x", "cap"}, "Ver10", "four").toUtf8()                        << 0 << 8  << "cap"                << "0";
        // Fractional indexes round half to even: 2.5 gives paper 2 and 3.5 gives item 4.
        QTest::newRow("halves to even")        << settingsText({"2.5", "30", "20", "3.5", "cap"}, "Ver10", "4").toUtf8()                         << 2 << 4  << "cap"                << "4";
        // Five blank lines are followed by paper 4 and left 30; everything after takes its
        // default.
        QTest::newRow("short file")            << QByteArray("\r\n\r\n\r\n\r\n\r\n4\r\n30\r\n")                                                  << 4 << 8  << ""                   << "0";
        QTest::newRow("empty file")            << QByteArray()                                                                                   << 0 << 8  << ""                   << "0";
        QStringEncoder shiftJis("Shift_JIS");
        // The same text encoded as Shift_JIS must give back the Japanese caption.
        QTest::newRow("shift_jis")             << QByteArray(shiftJis(settingsText({"1", "30", "20", "8", "Tessilから取り込み"}, "Ver10", "4"))) << 1 << 8  << "Tessilから取り込み" << "4";
        // clang-format on
    }

    void foreignFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, paper);
        QFETCH(int, magnification);
        QFETCH(QString, caption);
        QFETCH(QString, correction);
        QVERIFY(QDir().mkpath(dataFolder()));
        writeFile(dataFile(Settings), bytes);
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().paperIndex(), paper);
        QCOMPARE(run.layout().magnificationItem(), std::optional<int>(magnification));
        QCOMPARE(run.layout().caption(), caption);
        QCOMPARE(run.layout().corrections().text(0, PaperCorrections::Vertical), correction);
        QCOMPARE(run.layout().corrections().text(15, PaperCorrections::Sender), correction);
        // No line's value lands in another field.
        if (bytes.size() > 0)
            QCOMPARE(run.layout().TextImg1Ichi(0), QStringLiteral("30"));
        if (bytes.count('\n') > 8)
            QCOMPARE(run.layout().TextImg1Ichi(1), QStringLiteral("20"));
        else
            QVERIFY(run.layout().TextImg1Ichi(1) != QStringLiteral("30"));
        QVERIFY(run.saidNothing());
    }

    void restoreRules_data()
    {
        // With the marker, the last picture always comes back, and the caption becomes 前回終了時画像
        // unless it names an existing file. Without the marker, only a caption naming an existing
        // file brings the picture back.
        QTest::addColumn<QString>("caption"); // "@file" names an existing picture file
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<bool>("restored");
        const QString last = QStringLiteral("前回終了時画像");
        // clang-format off
        QTest::newRow("description, marker")   << "Tessilから取り込み" << true  << last                 << true;
        QTest::newRow("description")           << "Tessilから取り込み" << false << "Tessilから取り込み" << false;
        QTest::newRow("deleted file, marker")  << "/nowhere/gone.png"  << true  << last                 << true;
        QTest::newRow("deleted file")          << "/nowhere/gone.png"  << false << "/nowhere/gone.png"  << false;
        QTest::newRow("existing file, marker") << "@file"              << true  << "@file"              << true;
        QTest::newRow("existing file")         << "@file"              << false << "@file"              << true;
        QTest::newRow("empty, marker")         << ""                   << true  << last                 << true;
        QTest::newRow("empty")                 << ""                   << false << ""                   << false;
        // clang-format on
    }

    void restoreRules()
    {
        QFETCH(QString, caption);
        QFETCH(bool, marker);
        QFETCH(QString, shownCaption);
        QFETCH(bool, restored);
        const QString file = pictureFile("own.png");
        QVERIFY(PictureFiles::markedFill(10, 10, Qt::blue).save(file));
        caption.replace("@file", file);
        shownCaption.replace("@file", file);

        QVERIFY(QDir().mkpath(dataFolder()));
        writeFile(dataFile(Settings),
                  settingsText({"0", "0", "0", "8", caption}, "Ver10", "0").toUtf8());
        // The last picture is 40 x 30, unlike own.png's 10 x 10, so the restored size shows which
        // file was loaded.
        QVERIFY(PictureFiles::markedFill(40, 30, Qt::green).save(dataFile(LastPicture), "BMP"));
        if (marker)
            writeFile(dataFile(Marker), QByteArray());

        SessionRun run(dataFolder());
        QCOMPARE(run.layout().caption(), shownCaption);
        if (restored) {
            QCOMPARE(run.picture().size(), QSize(40, 30));
            QCOMPARE(run.layout().LabelPicsize(0), QStringLiteral("10.6"));
        } else {
            QVERIFY(run.picture().isNull());
            QCOMPARE(run.layout().LabelPicsize(0), QString());
        }
    }

    void missingLastPicture_data()
    {
        QTest::addColumn<QByteArray>("content"); // "" for no file at all
        // clang-format off
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("damaged") << QByteArray("BM not a bitmap");
        // clang-format on
    }

    void missingLastPicture()
    {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(dataFolder()));
        writeFile(dataFile(Settings),
                  settingsText({"0", "0", "0", "8", "Corvadから取り込み"}, "Ver10", "0").toUtf8());
        writeFile(dataFile(Marker), QByteArray());
        // An empty content means no file at all. The damaged case starts with BM but holds no
        // bitmap, and it still gives the fallback caption with no picture.
        if (!content.isEmpty())
            writeFile(dataFile(LastPicture), content);
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().caption(), QStringLiteral("前回終了時画像"));
        QVERIFY(run.picture().isNull());
        QVERIFY(run.saidNothing());
        // A run without a picture leaves the file it could not read alone.
        QCOMPARE(run.session->save(), QString());
        QFile file(dataFile(LastPicture));
        QCOMPARE(file.exists(), !content.isEmpty());
    }

    // Without a settings file, a present marker and last picture still give no picture, an empty
    // caption and the default item 8.
    void noSettingsFile()
    {
        QVERIFY(QDir().mkpath(dataFolder()));
        QVERIFY(PictureFiles::markedFill(40, 30, Qt::green).save(dataFile(LastPicture), "BMP"));
        writeFile(dataFile(Marker), QByteArray());
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().caption(), QString());
        QVERIFY(run.picture().isNull());
        QCOMPARE(run.layout().magnificationItem(), std::optional<int>(8));
    }

    void turnedPictureSurvives()
    {
        const QString path = pictureFile("tall.png");
        QVERIFY(PictureFiles::markedFill(30, 20, Qt::red).save(path));
        QImage turned;
        {
            SessionRun run(dataFolder());
            openPicture(run, path);
            // The turn makes the 30 x 20 picture 20 x 30. The next run must get back the turned
            // pixels, not those of the file on disk.
            QCOMPARE(run.session->turnPicture(0, {}), Session::Turned::Done);
            turned = run.picture();
            QCOMPARE(turned.size(), QSize(20, 30));
            QCOMPARE(run.session->save(), QString());
        }
        SessionRun run(dataFolder());
        QCOMPARE(run.layout().caption(), path);
        QCOMPARE(run.picture().size(), QSize(20, 30));
        QCOMPARE(run.picture().convertToFormat(QImage::Format_RGB32),
                 turned.convertToFormat(QImage::Format_RGB32));
    }
    // A typed magnification comes back: the list index holds the nearest item for the
    // older reader, the typed value the first of the three last lines.
    void typedMagnificationSurvivesARestart()
    {
        const QString path = pictureFile("p.png");
        QVERIFY(PictureFiles::filled(200, 100, Qt::darkCyan).save(path));
        {
            SessionRun run(dataFolder());
            openPicture(run, path);
            run.session->choosePaper(2);
            QVERIFY(run.layout().setMagnificationText("0.12"));
            QCOMPARE(run.layout().magnification(), QStringLiteral("0.12"));
            QCOMPARE(run.session->save(), QString());
        }
        QList<QByteArray> lines = settingsBytes();
        QCOMPARE(lines.size(), 67); // 66 lines and nothing after the last line end
        QCOMPARE(lines[8], QByteArray("0\r"));
        QCOMPARE(lines[63], QByteArray("0.12\r"));
        QCOMPARE(lines[64], QByteArray("\r"));
        QCOMPARE(lines[65], QByteArray("\r"));

        SessionRun again(dataFolder());
        QCOMPARE(again.layout().magnification(), QStringLiteral("0.12"));
        QCOMPARE(again.layout().paperIndex(), 2);
        QCOMPARE(again.layout().LabelPicsize(2), QStringLiteral("6.3"));

        // Back on a list item, the line is empty again, as older programs write it.
        again.layout().selectMagnification(13);
        QCOMPARE(again.session->save(), QString());
        lines = settingsBytes();
        QCOMPARE(lines[8], QByteArray("13\r"));
        QCOMPARE(lines[63], QByteArray("\r"));
    }

    void olderSettingsKeepTheListItem()
    {
        QVERIFY(QDir().mkpath(dataFolder()));
        // A file of the older layout: the magnification is item 13, "1.5", and the last
        // three lines are empty.
        SettingsFile::Values values;
        values.paper = "3";
        values.magnification = "13";
        // The values are written as 66 CR LF lines, with the last three left empty.
        QByteArray bytes = SettingsFile::write(values, 16);
        QCOMPARE(bytes.count("\r\n"), 66);
        writeFile(dataFile(Settings), bytes);
        {
            SessionRun run(dataFolder());
            QCOMPARE(run.layout().magnificationItem(), std::optional<int>(13));
            QCOMPARE(run.layout().magnification(), QStringLiteral("1.5"));
        }

        // A typed line that no longer reads as a magnification leaves the item.
        values.typedMagnification = "abc";
        bytes = SettingsFile::write(values, 16);
        writeFile(dataFile(Settings), bytes);
        // "abc" does not read as a magnification, so item 13's 1.5 is kept.
        QCOMPARE(SessionRun(dataFolder()).layout().magnification(), QStringLiteral("1.5"));

        // A file cut short before its last lines: the list item, or "1.0" without one.
        const QList<QByteArray> lines = bytes.split('\n');
        writeFile(dataFile(Settings), lines.mid(0, 9).join('\n') + '\n');
        QCOMPARE(SessionRun(dataFolder()).layout().magnification(), QStringLiteral("1.5"));
        writeFile(dataFile(Settings), lines.mid(0, 6).join('\n') + '\n');
        QCOMPARE(SessionRun(dataFolder()).layout().magnification(), QStringLiteral("1.0"));
    }
};

// Uses a QCoreApplication, since these tests drive the session without any widget.
QTEST_GUILESS_MAIN(SavedSettingsTest)
#include "tst_saved_settings.moc"
