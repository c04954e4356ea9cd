// Settings and the last picture carried from one run to the next, through the real
// window, the real files of the data folder and a real restart.
#include "base/file_stamp.h"
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "paper/user_paper_dialog.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTest>
#include <memory>

namespace {

const QString Marker = QStringLiteral("qapp5m.sys");
const QString LastPicture = QStringLiteral("pelmo.sys");
const QString Settings = QStringLiteral("pelmo.ini");

QImage pattern(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::black); // tells a turn from the original
    return image;
}

// The text of a settings file: fifteen lines, the per-paper block, three blanks.
QString settingsText(const QStringList &head, const QString &marker, const QString &perPaper)
{
    QStringList lines = {"", "", "", "", ""};
    lines << head;
    while (lines.size() < 12)
        lines << QString();
    lines << ""
          << "" << marker;
    for (int i = 0; i < 48; ++i)
        lines << perPaper;
    lines << ""
          << ""
          << "";
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<TestWindow> m_home;

    QString dataFile(const QString &name) const { return m_home->home() + "/pelmo/" + name; }
    QString pictureFile(const QString &name) const { return m_home->home() + "/pics/" + name; }

    std::unique_ptr<Form1> start() { return m_home->open(); }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList savedLines()
    {
        QFile file(dataFile(Settings));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        lines.removeLast(); // after the last CR LF
        return lines;
    }

    void openPicture(Form1 &window, const QString &path)
    {
        m_home->desktop.chosenFile = path;
        window.OpenPictureFile();
        QCOMPARE(window.Label1->text(), path);
    }

  private slots:
    void init()
    {
        m_home = std::make_unique<TestWindow>();
        QVERIFY(QDir().mkpath(m_home->home() + "/pics"));
    }

    void firstStartWritesLayout()
    {
        auto window = start();
        QCOMPARE(window->ComboP->currentIndex(), 0);
        QCOMPARE(window->ComboIbai->currentText(), QStringLiteral("1.0"));
        QCOMPARE(window->Label1->text(), QString());
        QVERIFY(window->currentPicture().isNull());
        const QString left = window->TextImg1Ichi[0]->text();
        const QString top = window->TextImg1Ichi[1]->text();
        window->queryUnload();

        const QStringList lines = savedLines();
        QCOMPARE(lines.size(), 66);
        for (int blank : {1, 2, 3, 4, 5, 13, 14, 64, 65, 66})
            QCOMPARE(lines[blank - 1], QString());
        QCOMPARE(lines.mid(5, 7), (QStringList{"0", left, top, "8", "", "0", "0"}));
        QCOMPARE(lines[14], QStringLiteral("Ver10"));
        QCOMPARE(lines.mid(15, 48), QStringList(48, QStringLiteral("0")));
        // No picture, nothing to save; and nothing half-written is left behind.
        QCOMPARE(QDir(m_home->home() + "/pelmo").entryList(QDir::Files | QDir::System),
                 QStringList{Settings});
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    void roundTrip()
    {
        const QString path = pictureFile("a,b 写真.png");
        QVERIFY(pattern(200, 100, Qt::yellow).save(path));
        {
            auto window = start();
            openPicture(*window, path);
            window->selectPaper(3);
            window->TextImg1Ichi[0]->setText("12.5");
            window->TextImg1Ichi[1]->setText("40");
            window->selectMagnification(13);
            window->adjustPanel()->TextPt[3]->setText("1.0");
            window->adjustPanel()->TextPy[3]->setText("-2");
            window->queryUnload();
        }
        const QStringList lines = savedLines();
        QCOMPARE(lines.mid(5, 5),
                 (QStringList{"3", "12.5", "40", "13", QString(path).replace(",", "#$%&")}));
        QCOMPARE(lines.mid(15 + 9, 2), (QStringList{"1", "-2"}));

        // The picture comes back from the saved copy, not from the file it came from.
        QVERIFY(pattern(10, 10, Qt::blue).save(path));
        auto window = start();
        QCOMPARE(window->ComboP->currentIndex(), 3);
        QCOMPARE(window->ComboIbai->currentText(), QStringLiteral("1.5"));
        QCOMPARE(window->TextImg1Ichi[0]->text(), QStringLiteral("12.5"));
        QCOMPARE(window->TextImg1Ichi[1]->text(), QStringLiteral("40"));
        QCOMPARE(window->Label1->text(), path);
        QCOMPARE(window->currentPicture().size(), QSize(200, 100));
        QCOMPARE(window->currentPicture().pixelColor(5, 5), QColor(Qt::yellow));
        QCOMPARE(window->LabelPicsize[0]->text(), QStringLiteral("52.9"));
        QCOMPARE(window->LabelPicsize[2]->text(), QStringLiteral("79.4"));
        const PlacedPicture *image = window->Picture2->image1();
        QCOMPARE(image->leftMm(), float(12.5 * window->layout().paperScale()));
        QCOMPARE(image->topMm(), float(40 * window->layout().paperScale()));
        QCOMPARE(window->adjustPanel()->TextPt[3]->text(), QStringLiteral("1"));
        QCOMPARE(window->adjustPanel()->TextPy[3]->text(), QStringLiteral("-2"));
        QCOMPARE(window->adjustPanel()->TextPt[4]->text(), QStringLiteral("0"));
    }

    // Corrections restored at start are in force and go back to the file although
    // their panel was never opened.
    void correctionsKeptWithoutTheirPanel()
    {
        {
            auto window = start();
            window->selectPaper(3);
            window->adjustPanel()->TextPt[3]->setText("1,5");
            window->adjustPanel()->TextPs[15]->setText("7");
            window->queryUnload();
        }
        {
            auto window = start();
            QCOMPARE(window->layout().workingCorrection(0), QStringLiteral("1.5"));
            window->TextImg1Ichi[0]->setText("12"); // something to write
            window->queryUnload();
            QVERIFY(!window->PictureAdjust);
        }
        const QStringList lines = savedLines();
        QCOMPARE(lines[5 + 1], QStringLiteral("12"));
        QCOMPARE(lines[15 + 9], QStringLiteral("1.5"));
        QCOMPARE(lines[62], QStringLiteral("7"));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("restored");
        // clang-format off
        QTest::newRow("comma")      << "C:\\a,b\\pic.jpg" << "C:\\a#$%&b\\pic.jpg" << "C:\\a,b\\pic.jpg";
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
            auto window = start();
            window->layout().setCaption(caption);
            window->adjustPanel()->TextPs[15]->setText("7");
            window->queryUnload();
        }
        const QStringList lines = savedLines();
        QCOMPARE(lines.size(), 66);
        QCOMPARE(lines[9], line);
        QCOMPARE(lines[14], QStringLiteral("Ver10"));
        QCOMPARE(lines[62], QStringLiteral("7"));
        auto window = start();
        QCOMPARE(window->Label1->text(), restored);
        QCOMPARE(window->adjustPanel()->TextPs[15]->text(), QStringLiteral("7"));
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
            auto window = start();
            window->selectPaper(5);
            window->adjustPanel()->TextPt[5]->setText(typed);
            window->adjustPanel()->TextPy[0]->setText(typed);
            window->queryUnload();
        }
        const QStringList lines = savedLines();
        QCOMPARE(lines[15 + 3 * 5], saved);
        QCOMPARE(lines[16], saved);
        auto window = start();
        QCOMPARE(window->adjustPanel()->TextPt[5]->text(), saved);
        QCOMPARE(window->adjustPanel()->TextPy[0]->text(), saved);
        QCOMPARE(window->ComboP->currentIndex(), 5);
        QCOMPARE(window->layout().workingCorrection(0), working);
    }

    // Files this program did not write: older layouts, damage, another encoding.
    void foreignFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("magnification");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("correction"); // of TextPt(0)
        const QStringList head = {"2", "30", "20", "12", "cap", "0", "0"};
        // clang-format off
        QTest::newRow("current")               << settingsText(head, "Ver10", "4").toUtf8()                                                      << 2 << 12 << "cap"                << "4";
        QTest::newRow("without Ver10")         << settingsText(head, "Ver9", "4").toUtf8()                                                       << 2 << 12 << "cap"                << "0";
        QTest::newRow("paper beyond the list") << settingsText({"16", "30", "20", "19", "cap"}, "Ver10", "4").toUtf8()                           << 0 << 8  << "cap"                << "4";
        QTest::newRow("negative indexes")      << settingsText({"-1", "30", "20", "-1", "cap"}, "Ver10", "4").toUtf8()                           << 0 << 8  << "cap"                << "4";
        QTest::newRow("beyond 16 bits")        << settingsText({"99999", "30", "20", "70000", "cap"}, "Ver10", "4").toUtf8()                     << 0 << 8  << "cap"                << "4";
        QTest::newRow("words for numbers")     << settingsText({"two", "30", "20", "x", "cap"}, "Ver10", "four").toUtf8()                        << 0 << 8  << "cap"                << "0";
        QTest::newRow("halves to even")        << settingsText({"2.5", "30", "20", "3.5", "cap"}, "Ver10", "4").toUtf8()                         << 2 << 4  << "cap"                << "4";
        QTest::newRow("short file")            << QByteArray("\r\n\r\n\r\n\r\n\r\n4\r\n30\r\n")                                                  << 4 << 8  << ""                   << "0";
        QTest::newRow("empty file")            << QByteArray()                                                                                   << 0 << 8  << ""                   << "0";
        QStringEncoder shiftJis("Shift_JIS");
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
        QVERIFY(QDir().mkpath(m_home->home() + "/pelmo"));
        writeFile(dataFile(Settings), bytes);
        auto window = start();
        QCOMPARE(window->ComboP->currentIndex(), paper);
        QCOMPARE(window->ComboIbai->currentIndex(), magnification);
        QCOMPARE(window->Label1->text(), caption);
        QCOMPARE(window->adjustPanel()->TextPt[0]->text(), correction);
        QCOMPARE(window->adjustPanel()->TextPs[15]->text(), correction);
        // No line's value lands in another field.
        if (bytes.size() > 0)
            QCOMPARE(window->TextImg1Ichi[0]->text(), QStringLiteral("30"));
        if (bytes.count('\n') > 8)
            QCOMPARE(window->TextImg1Ichi[1]->text(), QStringLiteral("20"));
        else
            QVERIFY(window->TextImg1Ichi[1]->text() != QStringLiteral("30"));
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    void restoreRules_data()
    {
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
        QVERIFY(pattern(10, 10, Qt::blue).save(file));
        caption.replace("@file", file);
        shownCaption.replace("@file", file);

        QVERIFY(QDir().mkpath(m_home->home() + "/pelmo"));
        writeFile(dataFile(Settings),
                  settingsText({"0", "0", "0", "8", caption}, "Ver10", "0").toUtf8());
        QVERIFY(pattern(40, 30, Qt::green).save(dataFile(LastPicture), "BMP"));
        if (marker)
            writeFile(dataFile(Marker), QByteArray());

        auto window = start();
        QCOMPARE(window->Label1->text(), shownCaption);
        if (restored) {
            QCOMPARE(window->currentPicture().size(), QSize(40, 30));
            QCOMPARE(window->LabelPicsize[0]->text(), QStringLiteral("10.6"));
        } else {
            QVERIFY(window->currentPicture().isNull());
            QCOMPARE(window->LabelPicsize[0]->text(), QString());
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
        QVERIFY(QDir().mkpath(m_home->home() + "/pelmo"));
        writeFile(dataFile(Settings),
                  settingsText({"0", "0", "0", "8", "Corvadから取り込み"}, "Ver10", "0").toUtf8());
        writeFile(dataFile(Marker), QByteArray());
        if (!content.isEmpty())
            writeFile(dataFile(LastPicture), content);
        auto window = start();
        QCOMPARE(window->Label1->text(), QStringLiteral("前回終了時画像"));
        QVERIFY(window->currentPicture().isNull());
        QVERIFY(m_home->desktop.messages.isEmpty());
        // A run without a picture leaves the file it could not read alone.
        window->queryUnload();
        QFile file(dataFile(LastPicture));
        QCOMPARE(file.exists(), !content.isEmpty());
    }

    // The last picture is written at exit only when the file no longer holds it as
    // it was read at start.
    void lastPictureWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("unchanged")          << "none"     << false;
        QTest::newRow("rewritten in place") << "in place" << true;
        QTest::newRow("replaced")           << "replaced" << true;
        QTest::newRow("removed")            << "removed"  << true;
        QTest::newRow("picture turned")     << "turned"   << true;
        QTest::newRow("other picture")      << "opened"   << true;
        // clang-format on
    }

    void lastPictureWrittenOnlyWhenChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        QVERIFY(QDir().mkpath(m_home->home() + "/pelmo"));
        writeFile(dataFile(Settings),
                  settingsText({"0", "0", "0", "8", "Corvadから取り込み"}, "Ver10", "0").toUtf8());
        writeFile(dataFile(Marker), QByteArray());
        // A PNG: whatever the program writes is a bitmap.
        QVERIFY(pattern(40, 30, Qt::green).save(dataFile(LastPicture), "PNG"));
        QFile original(dataFile(LastPicture));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();

        auto window = start();
        QCOMPARE(window->currentPicture().size(), QSize(40, 30));
        const QString sibling = pictureFile("sibling.png");
        if (change == "in place") {
            // Same inode and size; a sibling that wrote later leaves a later time.
            QByteArray other = bytes;
            other[other.size() / 2] = char(other[other.size() / 2] ^ 0x55);
            QFile file(dataFile(LastPicture));
            const QDateTime modified = QFileInfo(file).lastModified();
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(other), other.size());
            QVERIFY(file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
        } else if (change == "replaced") {
            writeFile(sibling, bytes);
            QVERIFY(QFile::remove(dataFile(LastPicture)));
            QVERIFY(QFile::rename(sibling, dataFile(LastPicture)));
        } else if (change == "removed") {
            QVERIFY(QFile::remove(dataFile(LastPicture)));
        } else if (change == "turned") {
            window->RotatePicture();
        } else if (change == "opened") {
            QVERIFY(pattern(50, 20, Qt::cyan).save(sibling));
            openPicture(*window, sibling);
        }
        const QImage shown = window->currentPicture().convertToFormat(QImage::Format_RGB32);
        window->queryUnload();

        QFile file(dataFile(LastPicture));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        QCOMPARE(after.startsWith("BM"), written);
        if (!written)
            QCOMPARE(after, bytes);
        QCOMPARE(QImage::fromData(after).convertToFormat(QImage::Format_RGB32), shown);
        QVERIFY(m_home->desktop.messages.isEmpty());
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(m_home->home() + "/pelmo").entryList(QDir::Files | QDir::System),
                 (QStringList{Settings, LastPicture, Marker}));
    }

    // The settings file too is written at exit only when its text would change, and a
    // link in its place is replaced even when what it points to holds that text.
    void settingsWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("unchanged")            << "none"  << false;
        QTest::newRow("other paper")          << "paper" << true;
        QTest::newRow("same text via a link") << "link"  << true;
        // clang-format on
    }

    void settingsWrittenOnlyWhenChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        start()->queryUnload(); // the first exit writes the file
        const QString settings = dataFile(Settings);
        const QByteArray before = contentOf(settings);
        QVERIFY(!before.isEmpty());
        const QString elsewhere = m_home->home() + "/elsewhere.ini";
        if (change == "link") {
            writeFile(elsewhere, before);
            QVERIFY(QFile::remove(settings));
            QVERIFY(QFile::link(elsewhere, settings));
        }
        const std::optional<FileStamp> stamp = FileStamp::of(settings);

        auto window = start();
        if (change == "paper")
            window->ComboP->setCurrentIndex(3);
        window->queryUnload();

        QCOMPARE(FileStamp::of(settings) != stamp, written);
        QVERIFY(!QFileInfo(settings).isSymLink());
        QCOMPARE(contentOf(settings) != before, change == "paper");
        if (change == "link")
            QCOMPARE(contentOf(elsewhere), before);
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    // A damaged file of the printers' corrections: said at start, kept aside, and the
    // program goes on with the shared corrections and the settings file as it was.
    void damagedPrinterCorrectionsSaid()
    {
        QVERIFY(QDir().mkpath(m_home->home() + "/pelmo"));
        writeFile(dataFile("pelmo-printers.ini"), "Pelmora printer corrections 1\r\nprinter\t");
        {
            auto first = start();
            first->layout().corrections().setText(3, PaperCorrections::Vertical, "2");
            first->queryUnload();
        }
        const QByteArray settings = contentOf(dataFile(Settings));
        m_home->desktop.messages.clear();
        writeFile(dataFile("pelmo-printers.ini"), "Pelmora printer corrections 1\r\nprinter\t");
        auto window = start();
        QCOMPARE(m_home->desktop.messages.size(), 1);
        QCOMPARE(m_home->desktop.messages.first().icon, QMessageBox::Warning);
        QVERIFY2(m_home->desktop.texts().first().contains(QStringLiteral("プリンタ共通")),
                 qPrintable(m_home->desktop.texts().first()));
        QCOMPARE(window->layout().corrections().text(3, PaperCorrections::Vertical),
                 QStringLiteral("2"));
        QVERIFY(window->layout().printerCorrections().printers().isEmpty());
        QVERIFY(QFile::exists(dataFile("pelmo-printers.ini.damaged")));
        window->queryUnload();
        QCOMPARE(contentOf(dataFile(Settings)), settings);
    }

    // "用紙を追加…" through the dialog as a user fills it: the paper joins the list, chosen,
    // and comes back after a restart with its corrections, the settings file keeping the
    // last of the sixteen; "追加した用紙を変更…" takes it away again.
    void userPaperThroughARestart()
    {
        // The dialog opens over the window and waits for the user's answer.
        const auto openDialog = [](Form1 &window) {
            UserPaperDialog *open = nullptr;
            for (UserPaperDialog *dialog : window.findChildren<UserPaperDialog *>())
                if (dialog->isVisible())
                    open = dialog;
            return open;
        };
        int added = -1;
        {
            auto window = start();
            window->layout().setPaper(5);
            SettingsPanel *panel = window->settingsPanel();
            QVERIFY(!panel->CommandChangePaper->isEnabled());
            panel->CommandAddPaper->click();
            UserPaperDialog *dialog = openDialog(*window);
            QVERIFY(dialog);
            QVERIFY(!dialog->CommandPaperRemove);
            // A name the list has already is refused where it is typed.
            dialog->TextPaperName->setText(QStringLiteral("はがき"));
            dialog->CommandPaperOk->click();
            QVERIFY(dialog->isVisible());
            QVERIFY2(dialog->LabelPaperProblem->text().contains(QStringLiteral("もうあります")),
                     qPrintable(dialog->LabelPaperProblem->text()));
            // Typed upright and marked 横, it lies across.
            dialog->TextPaperName->setText(QStringLiteral("ＤＭ封筒"));
            dialog->SpinPaperWidth->setValue(114);
            dialog->SpinPaperHeight->setValue(229);
            dialog->SpinPaperFlap->setValue(25);
            dialog->OptionLandscape->setChecked(true);
            dialog->CommandPaperOk->click();
            QVERIFY(!dialog->isVisible());
            added = window->ComboP->count() - 1;
            QCOMPARE(window->ComboP->currentIndex(), added);
            QCOMPARE(window->ComboP->currentText(),
                     QStringLiteral("ＤＭ封筒横　　229 x 114        25  0.3"));
            QVERIFY(panel->CommandChangePaper->isEnabled());
            window->layout().corrections().setText(added, PaperCorrections::Vertical, "1.5");
            window->queryUnload();
        }
        QCOMPARE(savedLines().at(5), QStringLiteral("5"));
        QVERIFY(QFile::exists(dataFile("pelmo-papers.ini")));

        auto window = start();
        QCOMPARE(window->ComboP->count(), added + 1);
        QCOMPARE(window->ComboP->currentIndex(), added);
        QCOMPARE(window->layout().LabelSize(0), QStringLiteral("229"));
        QCOMPARE(window->layout().flap(), QStringLiteral("25"));
        QCOMPARE(window->layout().corrections().text(added, PaperCorrections::Vertical),
                 QStringLiteral("1.5"));
        // The adjustment panel's last row is the paper's.
        AdjustPanel *adjust = window->adjustPanel();
        QCOMPARE(adjust->LabelPName[AdjustPanel::FurtherRow]->text(),
                 QStringLiteral("ＤＭ封筒横　　"));
        QCOMPARE(adjust->TextPt[AdjustPanel::FurtherRow]->text(), QStringLiteral("1.5"));
        adjust->TextPy[AdjustPanel::FurtherRow]->setText("-2");
        QCOMPARE(window->layout().corrections().text(added, PaperCorrections::Horizontal),
                 QStringLiteral("-2"));

        window->settingsPanel()->CommandChangePaper->click();
        UserPaperDialog *dialog = openDialog(*window);
        QVERIFY(dialog);
        QCOMPARE(dialog->TextPaperName->text(), QStringLiteral("ＤＭ封筒"));
        QCOMPARE(dialog->SpinPaperWidth->value(), 229);
        QCOMPARE(dialog->SpinPaperFlap->value(), 25);
        QVERIFY(dialog->OptionLandscape->isChecked());
        dialog->CommandPaperRemove->click();
        QCOMPARE(window->ComboP->count(), added);
        QCOMPARE(window->ComboP->currentIndex(), 5);
        QCOMPARE(window->layout().corrections().rowCount(), added);
        QVERIFY(!adjust->TextPt[AdjustPanel::FurtherRow]->isEnabled());
    }

    void noSettingsFile()
    {
        QVERIFY(QDir().mkpath(m_home->home() + "/pelmo"));
        QVERIFY(pattern(40, 30, Qt::green).save(dataFile(LastPicture), "BMP"));
        writeFile(dataFile(Marker), QByteArray());
        auto window = start();
        QCOMPARE(window->Label1->text(), QString());
        QVERIFY(window->currentPicture().isNull());
        QCOMPARE(window->ComboIbai->currentIndex(), 8);
    }

    void turnedPictureSurvives()
    {
        const QString path = pictureFile("tall.png");
        QVERIFY(pattern(30, 20, Qt::red).save(path));
        QImage turned;
        {
            auto window = start();
            openPicture(*window, path);
            window->RotatePicture();
            turned = window->currentPicture();
            QCOMPARE(turned.size(), QSize(20, 30));
            window->queryUnload();
        }
        auto window = start();
        QCOMPARE(window->Label1->text(), path);
        QCOMPARE(window->currentPicture().size(), QSize(20, 30));
        QCOMPARE(window->currentPicture().convertToFormat(QImage::Format_RGB32),
                 turned.convertToFormat(QImage::Format_RGB32));
    }

    void unusableDataFolder()
    {
        // The data location is a file: the folder cannot be made.
        const QString blocker = m_home->home() + "/blocker";
        writeFile(blocker, "x");
        qputenv("XDG_DATA_HOME", blocker.toUtf8());
        auto window = start();
        QVERIFY(!window->dataFolderUsable());
        QCOMPARE(m_home->desktop.messages.size(), 1);
        window->layout().setCaption("x");
        window->queryUnload();
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("x"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
