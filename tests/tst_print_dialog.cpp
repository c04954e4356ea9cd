// The print dialog on the real CUPS printers: the printer and paper lists, the
// remembered choice, the copies box and closing.
#include "print/form_prt.h"
#include "print/print_choice_file.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// An extra CUPS queue added in initTestCase and removed in cleanupTestCase. It guarantees a second
// printer to switch to.
const QString SecondPrinter = QStringLiteral("PelmoSecondPDF");

// Item texts in combo order; an empty box gives an empty list.
QStringList itemTexts(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

} // namespace

// Drives FormPrt against installed CUPS queues. init gives each test a fresh TestWindow, whose
// home is the data folder where the dialog reads and writes its choice file.
class PrintDialogTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstUseWithoutFile();
    void paperRowsOfTheTestPrinter();
    void rememberedChoice_data();
    void rememberedChoice();
    void choosingAnotherPrinterResetsThePaper();
    void copies_data();
    void copies();
    void closing_data();
    void closing();
    void shownAgainKeepsItsState();
    void propertiesKeepTheCurrentPrinter();
    void pdfDestinationIsRememberedLikeAPrinter();

  private:
    // load runs before show, so the choice file written beforehand decides what the shown dialog
    // starts with.
    std::unique_ptr<FormPrt> makeDialog();
    // Opening WriteOnly truncates, so the bytes replace any earlier file whole. It must run before
    // makeDialog for the dialog to see them.
    void writeChoiceFile(const QByteArray &bytes);
    // An empty result stands both for a missing file and for an empty one.
    QByteArray choiceFile() const;
    // The installed printer that is not the one current at start.
    QString otherPrinter() const;

    // Reset in cleanup, so no window or dialog outlives its test.
    std::unique_ptr<TestWindow> m_home;
    // The home folder by default; shownAgainKeepsItsState points it at the running window's data
    // folder instead.
    QString m_dataFolder;
};

void PrintDialogTest::initTestCase()
{
    // The test printer must exist before the second queue is modelled on it.
    PELMO_REQUIRE_TEST_PRINTER();
    QVERIFY(PdfProbe::addQueueLikeTestPrinter(SecondPrinter));
}

void PrintDialogTest::cleanupTestCase()
{
    // The queue is deleted through lpadmin; its result is not checked.
    PdfProbe::run("lpadmin", {"-x", SecondPrinter});
}

void PrintDialogTest::init()
{
    m_home = std::make_unique<TestWindow>();
    m_dataFolder = m_home->home();
}

void PrintDialogTest::cleanup()
{
    m_home.reset();
}

std::unique_ptr<FormPrt> PrintDialogTest::makeDialog()
{
    // The fake desktop collects any messages the dialog shows; the tests expect none.
    auto dialog = std::make_unique<FormPrt>(m_home->desktop);
    dialog->load(m_dataFolder);
    dialog->show();
    return dialog;
}

void PrintDialogTest::writeChoiceFile(const QByteArray &bytes)
{
    QFile file(PrintChoiceFile::pathIn(m_dataFolder));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray PrintDialogTest::choiceFile() const
{
    QFile file(PrintChoiceFile::pathIn(m_dataFolder));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString PrintDialogTest::otherPrinter() const
{
    // Whichever queue the system starts on, this gives one of the two queues that is not it.
    return PrintDevice::systemPrinter() == SecondPrinter ? PdfProbe::testPrinter() : SecondPrinter;
}

void PrintDialogTest::firstUseWithoutFile()
{
    auto dialog = makeDialog();
    QVERIFY(m_home->desktop.messages.isEmpty());
    QCOMPARE(dialog->windowTitle(), QString("印刷"));
    // The end-to-end test may add and remove queues of its own meanwhile.
    const auto steady = [](QStringList names) {
        // These two names may come and go during the run, so both sides drop them before
        // comparing.
        names.removeAll("PelmoVanishing");
        names.removeAll("PelmoRefusing");
        return names;
    };
    // The PDF destination follows the system's printers.
    QCOMPARE(steady(itemTexts(dialog->ComboPrt)),
             steady(PrintDevice::installedPrinters() << "PDFファイルに保存"));
    QVERIFY(!dialog->LabelNoPrinter->isVisible());
    // Command2, the printer properties button, is enabled for a real printer. The PDF test shows
    // it disabled for the file destination.
    QVERIFY(dialog->Command2->isEnabled());
    // "プレビュー" is named for screen readers and its text fits the button.
    QVERIFY(!dialog->CommandPreview->accessibleName().isEmpty());
    QVERIFY(QFontMetrics(dialog->CommandPreview->font())
                .horizontalAdvance(dialog->CommandPreview->text()) <
            dialog->CommandPreview->width());
    // With no file, the dialog starts on the system printer.
    QCOMPARE(dialog->ComboPrt->currentText(), PrintDevice::systemPrinter());
    QCOMPARE(dialog->device().name(), PrintDevice::systemPrinter());
    const QStringList rows = itemTexts(dialog->ComboPSL);
    // The three mode rows always come first; the device's own paper rows follow in its order.
    QCOMPARE(rows.mid(0, 3), QStringList({"000 Auto-1", "000 Auto-2", "000 NoSetting"}));
    QCOMPARE(rows.mid(3), dialog->device().papers().rows());
    // The defaults are Auto-1 and one copy.
    QCOMPARE(dialog->ComboPSL->currentIndex(), 0);
    QCOMPARE(dialog->TextPrt->text(), QString("1"));
    // Not closed yet: nothing remembered.
    QVERIFY(choiceFile().isEmpty());
    // Both copy-step buttons, ▲ and ▼, start enabled.
    QVERIFY(dialog->CommandC[0]->isEnabled() && dialog->CommandC[1]->isEnabled());
}

void PrintDialogTest::paperRowsOfTheTestPrinter()
{
    // The file preselects the test printer, so the paper box lists that printer's papers.
    writeChoiceFile(PdfProbe::testPrinter().toUtf8() + "\r\n000 Auto-1\r\n");
    auto dialog = makeDialog();
    QCOMPARE(dialog->ComboPrt->currentText(), PdfProbe::testPrinter());
    const QStringList rows = itemTexts(dialog->ComboPSL);
    // Only presence is checked, not the order of the rows.
    for (const QString &row :
         {"009 A4", "013 JIS B5", "043 Postcard 100x148mm", "257 Hagaki 100x148mm",
          "073 Envelope Chou3", "074 Envelope Chou4", "071 Envelope Kaku2", "072 Envelope Kaku3"})
        QVERIFY2(rows.contains(row), qPrintable(rows.join(" | ")));
    // Two papers of 100 x 148 mm: the later one is the postcard paper.
    QCOMPARE(dialog->printChoice().postcardPaper, 257);
}

void PrintDialogTest::rememberedChoice_data()
{
    // Rows that say false expect the dialog to fall back to the system printer.
    QTest::addColumn<QByteArray>("file"); // "OTHER" stands for the other printer
    QTest::addColumn<bool>("otherChosen");
    QTest::addColumn<QString>("row");

    // clang-format off
    QTest::newRow("printer and mode row")           << QByteArray("OTHER\r\n000 Auto-2\r\n\r\n\r\n\r\n")         << true  << "000 Auto-2";
    QTest::newRow("printer and paper row")          << QByteArray("OTHER\r\n073 Envelope Chou3\r\n\r\n\r\n\r\n") << true  << "073 Envelope Chou3";
    // An unknown row falls back to Auto-1 but keeps the remembered printer.
    QTest::newRow("row the printer does not offer") << QByteArray("OTHER\r\n999 Nothing\r\n")                    << true  << "000 Auto-1";
    // A printer that is gone falls back to the system printer yet keeps the row.
    QTest::newRow("printer gone, row kept")         << QByteArray("NoSuchPrinter\r\n000 Auto-2\r\n")             << false << "000 Auto-2";
    // Matching the parse rule, the printer becomes "Pelmo", which is no queue, and the row becomes
    // "Office", which is no row, so both fall back.
    QTest::newRow("name with a comma")              << QByteArray("OTHER,Office\r\n000 Auto-2\r\n")              << false << "000 Auto-1";
    // 37 and 256 share no factor, so the 4096 bytes run through every byte value 16 times.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37 + 11) % 256));
    QTest::newRow("binary junk")                    << junk                                                      << false << "000 Auto-1";
    // With a first line this long the whole file is set aside: even the valid second line is not
    // used.
    QTest::newRow("huge first line")                << QByteArray(200000, 'A') + "\r\n000 Auto-2\r\n"            << false << "000 Auto-1";
    QTest::newRow("empty file")                     << QByteArray()                                              << false << "000 Auto-1";
    // clang-format on
}

void PrintDialogTest::rememberedChoice()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, otherChosen);
    QFETCH(QString, row);
    // A name before a comma is only part of the real name: make it not a printer.
    file.replace("OTHER,", "Pelmo,");
    file.replace("OTHER", otherPrinter().toUtf8());
    writeChoiceFile(file);

    auto dialog = makeDialog();
    const QString expected = otherChosen ? otherPrinter() : PrintDevice::systemPrinter();
    QCOMPARE(dialog->ComboPrt->currentText(), expected);
    QCOMPARE(dialog->device().name(), expected);
    QCOMPARE(dialog->ComboPSL->currentText(), row);
    // No row, however malformed, may raise a message.
    QVERIFY(m_home->desktop.messages.isEmpty());
}

void PrintDialogTest::choosingAnotherPrinterResetsThePaper()
{
    writeChoiceFile(otherPrinter().toUtf8() + "\r\n000 Auto-2\r\n");
    auto dialog = makeDialog();
    // Auto-2 comes from the file. Switching printers must drop it.
    QCOMPARE(dialog->ComboPSL->currentText(), QString("000 Auto-2"));
    dialog->selectPrinter(dialog->ComboPrt->findText(PrintDevice::systemPrinter()));
    QCOMPARE(dialog->device().name(), PrintDevice::systemPrinter());
    // A new printer's papers differ, so the row goes back to Auto-1.
    QCOMPARE(dialog->ComboPSL->currentIndex(), 0);
    // The postcard number follows the newly chosen device.
    QCOMPARE(dialog->printChoice().postcardPaper, dialog->device().papers().postcardNumber);
    // The system's default printer stays as it was.
    QCOMPARE(PrintDevice::systemPrinter(), QPrinterInfo::defaultPrinterName().isEmpty()
                                               ? PrintDevice::installedPrinters().value(0)
                                               : QPrinterInfo::defaultPrinterName());
}

void PrintDialogTest::copies_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::newRow("▲ on 1")                        << "1"    << "▲"     << "2";
    QTest::newRow("▼ on 1 stays")                  << "1"    << "▼"     << "1";
    QTest::newRow("▼ on 5")                        << "5"    << "▼"     << "4";
    QTest::newRow("▲ keeps a fraction")            << "2.5"  << "▲"     << "3.5";
    // An empty box and 0 both become 1.
    QTest::newRow("▲ on no number")                << ""     << "▲"     << "1";
    QTest::newRow("▼ on 0")                        << "0"    << "▼"     << "1";
    QTest::newRow("up arrow on 5")                 << "5"    << "up"    << "6";
    QTest::newRow("down arrow on 1")               << "1"    << "down"  << "1";
    QTest::newRow("down arrow on 3")               << "3"    << "down"  << "2";
    // Any other key rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4. Text that is no
    // number becomes 1.
    QTest::newRow("other key, 2.5 to even")        << "2.5"  << "right" << "2";
    QTest::newRow("other key, 3.5 to even")        << "3.5"  << "right" << "4";
    QTest::newRow("other key on no number")        << "abc"  << "right" << "1";
    // Full-width digits are folded as they come in: "１０" is 10.
    QTest::newRow("up arrow on full-width digits") << "１０" << "up"    << "11";
    // clang-format on
}

void PrintDialogTest::copies()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, after);
    auto dialog = makeDialog();
    dialog->TextPrt->setText(before);
    // Button clicks and key presses both go through the same copies box.
    if (action == "▲")
        dialog->CommandC[0]->click();
    else if (action == "▼")
        dialog->CommandC[1]->click();
    else
        QTest::keyClick(dialog->TextPrt, action == "up"     ? Qt::Key_Up
                                         : action == "down" ? Qt::Key_Down
                                                            : Qt::Key_Right);
    QCOMPARE(dialog->TextPrt->text(), after);
    // After a button click, focus must be back in the copies box.
    if (action == "▲" || action == "▼")
        QCOMPARE(dialog->focusWidget(), dialog->TextPrt);
}

void PrintDialogTest::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("copies");
    // "0" means accepted and "1" rejected; the comment inside closing spells it out.
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("copiesAfter");
    // clang-format off
    QTest::newRow("印刷開始")               << "start"  << "3"    << "0" << "3";
    QTest::newRow("Enter presses 印刷開始") << "enter"  << "2"    << "0" << "2";
    QTest::newRow("キャンセル")             << "cancel" << "3"    << "1" << "3";
    QTest::newRow("Esc")                    << "escape" << "3"    << "1" << "3";
    QTest::newRow("close box")              << "close"  << "3"    << "1" << "3";
    QTest::newRow("full-width digits")      << "start"  << "１０" << "0" << "10";
    QTest::newRow("below 1")                << "start"  << "0"    << "0" << "1";
    QTest::newRow("no number")              << "cancel" << "ab"   << "1" << "1";
    // clang-format on
}

void PrintDialogTest::closing()
{
    QFETCH(QString, how);
    QFETCH(QString, copies);
    QFETCH(QString, result);
    QFETCH(QString, copiesAfter);
    // The file preselects the other printer with Auto-2, and index 2 then picks NoSetting. The
    // file written on closing must carry the dialog's row, not the file's.
    writeChoiceFile(otherPrinter().toUtf8() + "\r\n000 Auto-2\r\n");
    auto dialog = makeDialog();
    dialog->ComboPSL->setCurrentIndex(2);
    dialog->TextPrt->setText(copies);
    // The spy is made before closing so that the finished signal is caught.
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    if (how == "start")
        dialog->CommandPrt[0]->click();
    else if (how == "cancel")
        dialog->CommandPrt[1]->click();
    else if (how == "enter")
        QTest::keyClick(dialog->TextPrt, Qt::Key_Return);
    else if (how == "escape")
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        QVERIFY(!dialog->close()); // refused: the dialog stays in being

    // Every way of closing, including the refused close box, emits finished exactly once.
    QCOMPARE(finished.size(), 1);
    // Even the close box only hides the dialog, so the same object can be shown again.
    QVERIFY(dialog->isHidden());
    // "0": the print starts; "1": it does not.
    QCOMPARE(dialog->result(), result == "0" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(finished.first().first().toInt(), dialog->result());
    QCOMPARE(dialog->TextPrt->text(), copiesAfter);
    // Every way of closing, cancel included, rewrites the file with the current choice.
    QCOMPARE(choiceFile(), otherPrinter().toUtf8() + "\r\n000 NoSetting\r\n\r\n\r\n\r\n");
}

void PrintDialogTest::shownAgainKeepsItsState()
{
    // The window's own data folder replaces the home, so choiceFile reads the file the window's
    // dialog writes.
    Form1 &w = m_home->start();
    m_dataFolder = w.dataFolder();

    // First showing: choose, then cancel, so nothing is printed.
    QTimer::singleShot(0, &w, [&] {
        // The copies box and ▲ are live inside the window's dialog too.
        QVERIFY(w.formPrt->TextPrt->isEnabled());
        QVERIFY(w.formPrt->CommandC[0]->isEnabled());
        w.formPrt->selectPrinter(w.formPrt->ComboPrt->findText(otherPrinter()));
        w.formPrt->ComboPSL->setCurrentIndex(1);
        w.formPrt->TextPrt->setText("4");
        w.formPrt->CommandPrt[1]->click();
    });
    // CommandOption[4] opens the dialog modally; the single-shot lambda queued above runs inside
    // that modal loop.
    w.CommandOption[4]->click();
    // Kept so that the second showing can be checked to reuse the same dialog object.
    FormPrt *first = w.formPrt;
    QVERIFY(first && first->isHidden());
    // Index 1 is Auto-2, and cancelling still saved it.
    QCOMPARE(choiceFile(), otherPrinter().toUtf8() + "\r\n000 Auto-2\r\n\r\n\r\n\r\n");

    // The file is read once per run: a changed file does not reach the second showing.
    writeChoiceFile("NoSuchPrinter\r\n000 NoSetting\r\n");
    // Captured inside the modal loop, then compared once it has ended.
    QString printer, row, copies;
    QTimer::singleShot(0, &w, [&] {
        printer = w.formPrt->ComboPrt->currentText();
        row = w.formPrt->ComboPSL->currentText();
        copies = w.formPrt->TextPrt->text();
        // The refused close hides the dialog and ends the modal loop.
        w.formPrt->close();
    });
    w.CommandOption[4]->click();
    // The window reuses its dialog rather than making a new one.
    QCOMPARE(w.formPrt, first);
    QCOMPARE(printer, otherPrinter());
    QCOMPARE(row, QString("000 Auto-2"));
    QCOMPARE(copies, QString("4"));
    QVERIFY(m_home->desktop.messages.isEmpty());
}

void PrintDialogTest::propertiesKeepTheCurrentPrinter()
{
    writeChoiceFile(otherPrinter().toUtf8() + "\r\n000 Auto-2\r\n");
    auto dialog = makeDialog();
    // The timer lambda only sets this when it finds the properties dialog modal over this one.
    bool propertiesOpened = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        // The printer's own window, modal over the print dialog; it lives only while open.
        auto *properties = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        // The properties dialog must be the active modal widget and a child of this dialog.
        propertiesOpened = properties && properties->parentWidget() == dialog.get();
        if (properties)
            properties->reject();
    });
    // Command2 opens the properties. The queued lambda rejects them, and the checks below confirm
    // that nothing in the choice changed.
    dialog->Command2->click();
    QVERIFY(propertiesOpened);
    QCOMPARE(dialog->device().name(), otherPrinter());
    // The device's QPrinter also still names the same queue.
    QCOMPARE(dialog->device().printer()->printerName(), otherPrinter());
    QCOMPARE(dialog->ComboPrt->currentText(), otherPrinter());
    QCOMPARE(dialog->ComboPSL->currentText(), QString("000 Auto-2"));
}

void PrintDialogTest::pdfDestinationIsRememberedLikeAPrinter()
{
    // The PDF destination's name stands in the printer line like any queue. Its papers carry the
    // program's own names, such as "Chou 3" with a space, not the test printer's "Chou3".
    writeChoiceFile("PDFファイルに保存\r\n073 Envelope Chou 3\r\n\r\n\r\n\r\n");
    auto dialog = makeDialog();
    QVERIFY(m_home->desktop.messages.isEmpty());
    QCOMPARE(dialog->ComboPrt->currentText(), QString("PDFファイルに保存"));
    // The choice is the file destination, not a queue.
    QVERIFY(dialog->device().isPdf());
    QCOMPARE(dialog->ComboPSL->currentText(), QString("073 Envelope Chou 3"));
    // A file has no driver properties; its papers are the program's own.
    QVERIFY(!dialog->Command2->isEnabled());
    const QStringList rows = itemTexts(dialog->ComboPSL);
    for (const QString &row : {"009 A4", "013 JIS B5", "043 Postcard", "074 Envelope Chou 4",
                               "071 Envelope Kaku 2", "072 Envelope Kaku 3"})
        QVERIFY2(rows.contains(row), qPrintable(rows.join(" | ")));
    // The program's own list has one postcard, numbered 43.
    QCOMPARE(dialog->printChoice().postcardPaper, 43);

    // Cancelling with Auto-2 writes the PDF destination's name back as the printer.
    dialog->ComboPSL->setCurrentIndex(1);
    dialog->CommandPrt[1]->click();
    QCOMPARE(choiceFile(), QByteArray("PDFファイルに保存\r\n000 Auto-2\r\n\r\n\r\n\r\n"));

    // Leaving it for a printer brings the properties back.
    dialog->selectPrinter(dialog->ComboPrt->findText(PdfProbe::testPrinter()));
    // Leaving the PDF destination also ends file mode for the device.
    QVERIFY(!dialog->device().isPdf());
    QVERIFY(dialog->Command2->isEnabled());
}

QTEST_MAIN(PrintDialogTest)
#include "tst_print_dialog.moc"
