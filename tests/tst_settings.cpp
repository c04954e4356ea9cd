// Settings carried from one run to the next as a user sets them in the window's controls
// and panels, through the real files of the data folder and a real restart; what the
// session itself saves and restores is tested below the window.
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "paper/user_paper_dialog.h"
#include "picture_files.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

namespace {

const QString Settings = QStringLiteral("pelmo.ini");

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

    void roundTrip()
    {
        const QString path = pictureFile("a,b 写真.png");
        QVERIFY(PictureFiles::markedFill(200, 100, Qt::yellow).save(path));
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
        QVERIFY(PictureFiles::markedFill(10, 10, Qt::blue).save(path));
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
