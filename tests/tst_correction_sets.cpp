// Corrections kept per printer, in a program without widgets: the printers' file, what a
// printer prints with, how they are saved beside the settings file without touching it,
// and one rule for which way a correction moves the picture, whatever the destination.
#include "base/number_rules.h"
#include "base/units.h"
#include "layout/layout.h"
#include "layout/saved_layout.h"
#include "layout/settings_file.h"
#include "layout_start.h"
#include "paper/paper_catalogue.h"
#include "paper/printer_corrections_file.h"
#include "print/print_job.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace PrintJob;

namespace {

// Two printer keys of different forms; fileRoundTrip writes and reads both, so the colons, slash
// and bar they hold must survive the printers' file, whose sample line in damagedFileRefused_data
// stores a colon as %3A.
const QString PrinterA = QStringLiteral("uuid:0b1f6c36-9c5f-3b0c-6d1e-5d8a2a7f0a01");
const QString PrinterB = QStringLiteral("device:cups-pdf:/pelmovendor|Epson EP 801A");

using LayoutStart::fileBytes;
using LayoutStart::start;
using LayoutStart::writeFile;

// A layout's values for paper `paper` with the corrections typed, as the print job takes them.
LayoutValues valuesFor(int paper, const QString &adjV, const QString &adjH)
{
    // `paper` must be a valid index into the catalogue's records; the record's columns give the
    // paper's size and flap.
    const QString record = PaperCatalogue::records().at(paper);
    LayoutValues layout;
    layout.paperIndex = paper;
    layout.paperRecord = record;
    // Width, height and flap are text columns in the record, turned into millimetres with the same
    // NumberRules::textToNumber the corrections go through below.
    layout.paperSize = QSizeF(NumberRules::textToNumber(PaperCatalogue::widthColumn(record)),
                              NumberRules::textToNumber(PaperCatalogue::heightColumn(record)));
    layout.paperWidth = layout.paperSize.width();
    layout.paperHeight = layout.paperSize.height();
    layout.flap = NumberRules::textToNumber(PaperCatalogue::flapColumn(record));
    // Corrections arrive as typed text; correctionMovesEveryDestinationAlike passes "1.5" down and
    // "2" across, then "0" and "0", and subtracts the two placements.
    layout.adjustV = NumberRules::textToNumber(adjV);
    layout.adjustH = NumberRules::textToNumber(adjH);
    // A fixed 40 by 27 mm picture at magnification 1 with its top-left at (10, 20); the 100 % row
    // of scaleAboutThePapersCorner expects exactly QRectF(10, 20, 40, 27) in the PDF. scaleAcross,
    // scaleDown and upsideDown keep LayoutValues' defaults here.
    layout.trueSize = QSizeF(40, 27);
    layout.magnification = 1.0;
    layout.position = QPointF(10, 20);
    return layout;
}

// A job choice for print mode `mode`; `toFile` sends the job to the PDF rather than to the
// printer.
JobChoice choice(int mode, bool toFile)
{
    JobChoice choice;
    choice.modeRow = mode;
    // Only modes at or after PrinterPaper in the enum's order get a printer paper; the earlier
    // ones leave it at 0.
    choice.printerPaper = mode >= PrinterPaper ? 72 : 0; // "072 Kaku3"
    choice.postcardPaper = 43;
    choice.copies = 1;
    choice.a4PrintableWidth = 204;
    choice.toFile = toFile;
    return choice;
}

} // namespace

// Each slot builds its own Layout or correction sets, so no state passes from one test to the
// next.
class CorrectionSetsTest : public QObject
{
    Q_OBJECT

  private slots:
    void printerStartsFromTheShared();
    void printWithThePrintersOwn();
    void fileRoundTrip();
    // Each _data slot supplies the rows for the slot of the same name, which QFETCHes them.
    void damagedFileRefused_data();
    void damagedFileRefused();
    void settingsFileUntouchedByPrinters();
    void damagedFileFallsBackAndIsKept();
    void olderFeedFileReadOnce();
    void correctionMovesEveryDestinationAlike_data();
    void correctionMovesEveryDestinationAlike();
    void scaleAboutThePapersCorner_data();
    void scaleAboutThePapersCorner();
    void summaryLine();
};

void CorrectionSetsTest::printerStartsFromTheShared()
{
    Layout layout;
    start(layout, PaperCatalogue::Postcard);
    layout.corrections().setText(2, PaperCorrections::Vertical, QStringLiteral("1.5"));
    layout.corrections().setText(2, PaperCorrections::Horizontal, QStringLiteral("-1"));
    layout.corrections().setUpsideDown(5, true);

    PrinterCorrections &printers = layout.printerCorrections();
    QVERIFY(!printers.own(PrinterA));
    // Until makeOwn, a printer has no set of its own and correctionsFor hands back the shared set
    // itself, the same object.
    QCOMPARE(&layout.correctionsFor(PrinterA), &layout.corrections());
    // makeOwn copies the shared set as it is at this moment: texts, upside-down flags and row
    // names; a scale never typed reads "100".
    PaperCorrections &own = printers.makeOwn(PrinterA, layout.corrections());
    QCOMPARE(own.text(2, PaperCorrections::Vertical), QStringLiteral("1.5"));
    QCOMPARE(own.text(2, PaperCorrections::Horizontal), QStringLiteral("-1"));
    QVERIFY(own.upsideDown(5));
    QCOMPARE(own.scale(2, PaperCorrections::Across), QStringLiteral("100"));
    QCOMPARE(own.rowName(2), layout.corrections().rowName(2));

    // From now on the two sets are apart: an edit of one leaves the other.
    own.setText(2, PaperCorrections::Vertical, QStringLiteral("3"));
    layout.corrections().setText(2, PaperCorrections::Horizontal, QStringLiteral("2"));
    QCOMPARE(layout.corrections().text(2, PaperCorrections::Vertical), QStringLiteral("1.5"));
    QCOMPARE(own.text(2, PaperCorrections::Horizontal), QStringLiteral("-1"));
    // Making it again keeps what it has.
    QCOMPARE(&printers.makeOwn(PrinterA, layout.corrections()), &own);
    QCOMPARE(own.text(2, PaperCorrections::Vertical), QStringLiteral("3"));
}

void CorrectionSetsTest::printWithThePrintersOwn()
{
    Layout layout;
    start(layout, PaperCatalogue::Postcard);
    layout.corrections().setText(2, PaperCorrections::Vertical, QStringLiteral("1"));
    layout.corrections().setText(2, PaperCorrections::Horizontal, QStringLiteral("2"));
    // Applied before the printer's own set exists; the working corrections checked near the end
    // are still the shared "1" and "2".
    layout.ApplyPaperAdjust();
    PaperCorrections &own = layout.printerCorrections().makeOwn(PrinterA, layout.corrections());
    own.setText(2, PaperCorrections::Vertical, QStringLiteral("-0.5"));
    own.setText(2, PaperCorrections::Horizontal, QStringLiteral("1.5"));
    // A scale typed as 99.5 reaches printValues as the factor 0.995, the percent over 100; the
    // Down scale, never typed, gives 1.0.
    own.setScale(2, PaperCorrections::Across, QStringLiteral("99.5"));
    own.setUpsideDown(2, true);

    // printValues chooses the set by printer key: PrinterB has none of its own and gets the shared
    // values, PrinterA gets its own.
    const LayoutValues shared = layout.printValues(PrinterB);
    QCOMPARE(shared.adjustV, 1.0);
    QCOMPARE(shared.adjustH, 2.0);
    QCOMPARE(shared.scaleAcross, 1.0);
    QVERIFY(!shared.upsideDown);
    const LayoutValues mine = layout.printValues(PrinterA);
    QCOMPARE(mine.adjustV, -0.5);
    QCOMPARE(mine.adjustH, 1.5);
    QCOMPARE(mine.scaleAcross, 99.5 / 100);
    QCOMPARE(mine.scaleDown, 1.0);
    QVERIFY(mine.upsideDown);
    // The working values, which the settings file keeps, stay the shared set's.
    QCOMPARE(layout.workingCorrection(0), QStringLiteral("1"));
    QCOMPARE(layout.workingCorrection(1), QStringLiteral("2"));

    // Once its own set is removed, PrinterA falls back to the shared set's 1.0.
    layout.printerCorrections().removeOwn(PrinterA);
    QCOMPARE(layout.printValues(PrinterA).adjustV, 1.0);
}

void CorrectionSetsTest::fileRoundTrip()
{
    Layout layout;
    start(layout, 0);
    layout.corrections().setUpsideDown(7, true);
    PaperCorrections &a = layout.printerCorrections().makeOwn(PrinterA, layout.corrections());
    // A tab inside the name, and below a name in Japanese script, must both come back unchanged
    // from the file.
    layout.printerCorrections().setName(PrinterA, QStringLiteral("Office\tlaser 2F"));
    a.setText(0, PaperCorrections::Vertical, QStringLiteral("1.5"));
    a.setText(15, PaperCorrections::Horizontal, QStringLiteral("-.5"));
    a.setText(3, PaperCorrections::Horizontal, QStringLiteral("x%y")); // typed, no number
    a.setScale(5, PaperCorrections::Down, QStringLiteral("100.8"));
    a.setUpsideDown(3, true);
    // PrinterB's set is an unchanged copy of the shared one, and it is still written and read back
    // as a printer of its own.
    layout.printerCorrections().makeOwn(PrinterB, layout.corrections());
    layout.printerCorrections().setName(PrinterB, QStringLiteral("インクジェット"));

    // write takes the shared set and every printer's own set together; the shared upside-down flag
    // of paper 7 travels in the same bytes.
    const QByteArray bytes =
        PrinterCorrectionsFile::write(layout.corrections(), layout.printerCorrections());
    // A header line carrying a format number, and CRLF after every line, the last included.
    QVERIFY(bytes.startsWith("Pelmora printer corrections 1\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));

    Layout restored;
    start(restored, 0);
    QVERIFY(
        PrinterCorrectionsFile::read(bytes, restored.corrections(), restored.printerCorrections()));
    // The printers come back as PrinterB then PrinterA, not in the order they were made; for these
    // two keys that is their alphabetical order.
    QCOMPARE(restored.printerCorrections().printers(), QStringList({PrinterB, PrinterA}));
    QVERIFY(restored.corrections().upsideDown(7));
    const PaperCorrections *back = restored.printerCorrections().own(PrinterA);
    QVERIFY(back);
    QCOMPARE(restored.printerCorrections().name(PrinterA), QStringLiteral("Office\tlaser 2F"));
    QCOMPARE(restored.printerCorrections().name(PrinterB), QStringLiteral("インクジェット"));
    QCOMPARE(back->text(0, PaperCorrections::Vertical), QStringLiteral("1.5"));
    QCOMPARE(back->text(15, PaperCorrections::Horizontal), QStringLiteral("-.5"));
    QCOMPARE(back->text(3, PaperCorrections::Horizontal), QStringLiteral("x%y"));
    QCOMPARE(back->scale(5, PaperCorrections::Down), QStringLiteral("100.8"));
    QVERIFY(back->upsideDown(3));
    QVERIFY(!back->upsideDown(4));
    // Writing what was read gives the very same bytes, so nothing write puts out is lost or
    // changed by read.
    QCOMPARE(PrinterCorrectionsFile::write(restored.corrections(), restored.printerCorrections()),
             bytes);
}

void CorrectionSetsTest::damagedFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A sound file: header, a shared line of sixteen characters, one printer line with a
    // percent-encoded key and a name, then one line per paper 0 to 15 holding two texts, two
    // scales and a final 0 or 1 flag.
    QByteArray whole = "Pelmora printer corrections 1\r\nshared\t0000000000000000\r\n"
                       "printer\tuuid%3Aabc\tA\r\n";
    for (int paper = 0; paper < 16; ++paper)
        whole += "paper\t" + QByteArray::number(paper) + "\t1\t2\t100\t100\t0\r\n";
    PaperCorrections shared;
    PrinterCorrections printers;
    // The sound file is read first, so each damaged row below fails only because of its own
    // change.
    QVERIFY(PrinterCorrectionsFile::read(whole, shared, printers)); // the sound file reads

    // clang-format off
    QTest::newRow("empty")                 << QByteArray();
    QTest::newRow("another file")          << QByteArray("[settings]\r\nx=1\r\n");
    // Dropping the last five bytes removes "0\t0\r\n", leaving paper 15's line without its flag or
    // line end.
    QTest::newRow("cut off within a line") << whole.left(whole.size() - 5);
    // Keeps the printer's lines for papers 0 to 14 only.
    QTest::newRow("a printer's rows short") << whole.left(whole.lastIndexOf("paper\t15"));
    // Paper 14 appears twice and paper 15 not at all.
    QTest::newRow("a paper twice")         << QByteArray(whole).replace("paper\t15\t", "paper\t14\t");
    QTest::newRow("a paper beyond")        << QByteArray(whole).replace("paper\t15\t", "paper\t16\t");
    // Paper 2's line, the one before "paper\t3", loses one of its two scale fields.
    QTest::newRow("a field missing")       << QByteArray(whole).replace("\t100\t100\t0\r\npaper\t3", "\t100\t0\r\npaper\t3");
    QTest::newRow("upside down not a flag") << QByteArray(whole).replace("100\t100\t0\r\npaper\t3", "100\t100\t2\r\npaper\t3");
    // QByteArray::replace changes every occurrence, so each paper line's second text holds byte
    // 0xFF, which is never valid UTF-8.
    QTest::newRow("raw bytes in a text")   << QByteArray(whole).replace("\t1\t2\t", "\t1\t\xff\t");
    QTest::newRow("shared line short")     << QByteArray(whole).replace("shared\t0000000000000000", "shared\t000");
    QTest::newRow("no shared line")        << QByteArray(whole).replace("shared\t0000000000000000\r\n", "");
    // Appending everything from "printer" on repeats the printer line and all sixteen of its paper
    // lines.
    QTest::newRow("the same printer twice") << whole + whole.mid(whole.indexOf("printer"));
    QTest::newRow("an unknown line")       << whole + "colour\tred\r\n";
    // clang-format on
}

void CorrectionSetsTest::damagedFileRefused()
{
    QFETCH(QByteArray, bytes);
    // Filled with values the bytes do not hold, so that any partial taking by a failed read would
    // show in the checks below.
    PaperCorrections shared;
    shared.setUpsideDown(1, true);
    PrinterCorrections printers;
    printers.makeOwn(PrinterB, shared).setText(0, PaperCorrections::Vertical, "4");
    QVERIFY(!PrinterCorrectionsFile::read(bytes, shared, printers));
    // Nothing of it was taken.
    QVERIFY(shared.upsideDown(1));
    QCOMPARE(printers.printers(), QStringList{PrinterB});
    QCOMPARE(printers.own(PrinterB)->text(0, PaperCorrections::Vertical), QStringLiteral("4"));
}

void CorrectionSetsTest::settingsFileUntouchedByPrinters()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Layout layout;
    start(layout, 5);
    layout.corrections().setText(5, PaperCorrections::Vertical, QStringLiteral("1"));
    std::optional<FileStamp> saved;
    // save returns an empty string when it succeeds; `saved` carries the file stamp from one save
    // to the next.
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());
    const QString settingsPath = dir.filePath(SettingsFile::FileName);
    const QString printersPath = dir.filePath(PrinterCorrectionsFile::FileName);
    const QByteArray settings = fileBytes(settingsPath);
    // The settings file has 66 CRLF-ended lines; its bytes, compared again after the next save,
    // show that a printer's own set changes only the printers' file.
    QCOMPARE(settings.count("\r\n"), 66);
    // No printer has its own and no paper is turned: no printers' file.
    QVERIFY(!QFile::exists(printersPath));

    PaperCorrections &own = layout.printerCorrections().makeOwn(PrinterA, layout.corrections());
    own.setText(5, PaperCorrections::Vertical, QStringLiteral("2.5"));
    own.setScale(5, PaperCorrections::Across, QStringLiteral("101"));
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());
    QCOMPARE(fileBytes(settingsPath), settings);
    QVERIFY(QFile::exists(printersPath));

    Layout restored;
    start(restored, 0);
    QString warning;
    // load returns true and leaves the warning empty when both files read cleanly.
    QVERIFY(SavedLayout::load(dir.path(), restored, &warning));
    QCOMPARE(warning, QString());
    QCOMPARE(restored.printValues(PrinterA).adjustV, 2.5);
    QCOMPARE(restored.printValues(PrinterA).scaleAcross, 101.0 / 100);
    // PrinterB has no set of its own, so it prints with the shared 1.
    QCOMPARE(restored.printValues(PrinterB).adjustV, 1.0);
}

void CorrectionSetsTest::damagedFileFallsBackAndIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString printersPath = dir.filePath(PrinterCorrectionsFile::FileName);
    // The header, then a shared line cut short with no line end, which read refuses.
    const QByteArray damaged = "Pelmora printer corrections 1\r\nshared\t00000000";
    writeFile(printersPath, damaged);

    Layout layout;
    start(layout, 2);
    QString warning;
    // load's result is not checked here; what matters is a warning that names the printers' file,
    // and that no printer was taken from it.
    SavedLayout::load(dir.path(), layout, &warning);
    QVERIFY2(warning.contains(QStringLiteral("プリンタ共通")), qPrintable(warning));
    QVERIFY(warning.contains(PrinterCorrectionsFile::FileName));
    QVERIFY(layout.printerCorrections().printers().isEmpty());
    // Its bytes are kept aside for the user, and the next save starts a sound file.
    QCOMPARE(fileBytes(printersPath + ".damaged"), damaged);
    QVERIFY(!QFile::exists(printersPath));
    layout.printerCorrections().makeOwn(PrinterA, layout.corrections());
    std::optional<FileStamp> saved;
    // This save writes a new printers' file; the .damaged copy is never overwritten, as the last
    // check shows.
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());
    Layout again;
    start(again, 2);
    SavedLayout::load(dir.path(), again, &warning);
    QCOMPARE(warning, QString());
    QCOMPARE(again.printerCorrections().printers(), QStringList{PrinterA});
    QCOMPARE(fileBytes(printersPath + ".damaged"), damaged);
}

void CorrectionSetsTest::olderFeedFileReadOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Sixteen CRLF lines, 1 at the third and sixth and 0 elsewhere; load turns them into the
    // shared upside-down flags of papers 2 and 5.
    writeFile(dir.filePath("pelmo-feed.ini"),
              "0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    Layout layout;
    start(layout, 0);
    SavedLayout::load(dir.path(), layout);
    QVERIFY(layout.corrections().upsideDown(2));
    QVERIFY(layout.corrections().upsideDown(5));
    QVERIFY(!layout.corrections().upsideDown(3));

    // Saved into the printers' file; from then on the older file is no longer read.
    std::optional<FileStamp> saved;
    // Clearing paper 5 before the save lets the check below tell which file was read, since the
    // older file still has it turned.
    layout.corrections().setUpsideDown(5, false);
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());
    Layout restored;
    start(restored, 0);
    SavedLayout::load(dir.path(), restored);
    QVERIFY(restored.corrections().upsideDown(2));
    QVERIFY(!restored.corrections().upsideDown(5));
}

// The picture's shift from a correction of 2 mm across and 1.5 down, on the printer in each
// mode and in the PDF and on the test sheet: the same way everywhere.
void CorrectionSetsTest::correctionMovesEveryDestinationAlike_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("mode");
    // One row for each catalogue paper in each of the four modes.
    for (int paper = 0; paper < PaperCatalogue::Count; ++paper) {
        const QString name =
            PaperCatalogue::unpadded(PaperCatalogue::nameColumn(PaperCatalogue::records()[paper]));
        for (int mode : {int(Auto1), int(Auto2), int(NoSetting), int(PrinterPaper)})
            QTest::addRow("%s, mode %d", qPrintable(name), mode) << paper << mode;
    }
}

void CorrectionSetsTest::correctionMovesEveryDestinationAlike()
{
    QFETCH(int, paper);
    QFETCH(int, mode);
    // Places the picture once with 1.5 down and 2 across and once with no correction, and returns
    // the difference of the first page's top-left, so any fixed offset of a destination cancels
    // out.
    const auto shift = [&](bool toFile, bool sheet) {
        const JobChoice how = choice(mode, toFile);
        const auto place = [&](const LayoutValues &layout) {
            const Description job =
                sheet ? composeCalibration(layout, how, QStringLiteral("x")) : compose(layout, how);
            return job.pages.first().topLeft();
        };
        return place(valuesFor(paper, "1.5", "2")) - place(valuesFor(paper, "0", "0"));
    };
    const QPointF printed = shift(false, false);
    // The one case in which the printer ignores the correction: a landscape paper in PrinterPaper
    // mode.
    const bool landscapeOnPrinterPaper =
        mode == PrinterPaper && PaperCatalogue::isLandscape(PaperCatalogue::records()[paper]);
    if (landscapeOnPrinterPaper) {
        // A landscape envelope on the printer's own paper is placed by its margins alone,
        // and its test sheet says so.
        QCOMPARE(printed, QPointF());
        const Description sheet = composeCalibration(valuesFor(paper, "0", "0"),
                                                     choice(mode, false), QStringLiteral("x"));
        QCOMPARE(sheet.chart->horizontalSense, 0);
    } else {
        // horizontalCorrectionSense gives the paper's sign across: 2 mm should move x by 2 ×
        // sense, while 1.5 down always moves y by +1.5, within 1e-4 mm.
        const int sense = horizontalCorrectionSense(paper);
        QVERIFY2(qAbs(printed.x() - 2 * sense) < 1e-4 && qAbs(printed.y() - 1.5) < 1e-4,
                 qPrintable(QString("printer moved %1, %2").arg(printed.x()).arg(printed.y())));
        // The test sheet on that printer must shift exactly as the printed picture does.
        QCOMPARE(shift(false, true), printed); // the test sheet on that printer
        const Description sheet = composeCalibration(valuesFor(paper, "0", "0"),
                                                     choice(mode, false), QStringLiteral("x"));
        // The chart on the sheet reports the same sense the print used; in the landscape case
        // above it reports 0.
        QCOMPARE(sheet.chart->horizontalSense, sense);
    }
    // The PDF moves it as the printer would in any mode.
    const QPointF filed = shift(true, false);
    // The PDF has no landscape exception: it uses the paper's sense in every mode, PrinterPaper
    // included.
    const int sense = horizontalCorrectionSense(paper);
    QVERIFY2(qAbs(filed.x() - 2 * sense) < 1e-4 && qAbs(filed.y() - 1.5) < 1e-4,
             qPrintable(QString("PDF moved %1, %2").arg(filed.x()).arg(filed.y())));
    QCOMPARE(shift(true, true), filed);
}

void CorrectionSetsTest::scaleAboutThePapersCorner_data()
{
    QTest::addColumn<QString>("across");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QRectF>("expected"); // in the PDF, paper mm
    // clang-format off
    QTest::newRow("100 %")              << "100"   << "100" << QRectF(10, 20, 40, 27);
    // Scaling is about the paper's corner (0, 0), so position and size grow alike: 10 × 1.01 =
    // 10.1 and 40 × 1.01 = 40.4.
    QTest::newRow("1 % larger across")  << "101"   << "100" << QRectF(10.1, 20, 40.4, 27);
    // 10 × 0.995 = 9.95, 20 × 0.995 = 19.9, 40 × 0.995 = 39.8 and 27 × 0.995 = 26.865.
    QTest::newRow("half a % smaller")   << "99.5"  << "99.5" << QRectF(9.95, 19.9, 39.8, 26.865);
    // scaleFactor gives 1 both for a number as far off as 9 and for text that is no number at all.
    QTest::newRow("a typing slip is 100") << "9"   << "abc" << QRectF(10, 20, 40, 27);
    // clang-format on
}

void CorrectionSetsTest::scaleAboutThePapersCorner()
{
    QFETCH(QString, across);
    QFETCH(QString, down);
    QFETCH(QRectF, expected);
    LayoutValues layout = valuesFor(5, "0", "0");
    layout.scaleAcross = scaleFactor(across); // as the layout reads a printer's set
    layout.scaleDown = scaleFactor(down);
    // Auto1 sent to the PDF, where the page rectangle is in paper millimetres.
    const QRectF got = compose(layout, choice(Auto1, true)).pages.first();
    QVERIFY2(qAbs(got.left() - expected.left()) < 1e-4 && qAbs(got.top() - expected.top()) < 1e-4 &&
                 qAbs(got.width() - expected.width()) < 1e-4 &&
                 qAbs(got.height() - expected.height()) < 1e-4,
             qPrintable(QString("%1 %2 %3 %4")
                            .arg(got.left())
                            .arg(got.top())
                            .arg(got.width())
                            .arg(got.height())));
    // The printer's job is scaled alike, about the same corner.
    const Description onPrinter = compose(layout, choice(NoSetting, false));
    // The printer's page origin may differ from the PDF's, so its left edge is compared as a shift
    // from the unscaled job: expected.left() − 10, which is 0.1 at 101 %.
    const Description unscaled = compose(valuesFor(5, "0", "0"), choice(NoSetting, false));
    QVERIFY(qAbs(onPrinter.pages.first().width() - expected.width()) < 1e-4);
    QVERIFY(qAbs((onPrinter.pages.first().left() - unscaled.pages.first().left()) -
                 (expected.left() - 10)) < 1e-4);
}

void CorrectionSetsTest::summaryLine()
{
    PaperCorrections own;
    own.setText(2, PaperCorrections::Horizontal, QStringLiteral("1.5"));
    own.setText(2, PaperCorrections::Vertical, QStringLiteral("-0.5"));
    // A positive value gets a plus sign, and the typed hyphen comes out as a separate minus
    // character.
    QCOMPARE(PrinterCorrections::summary(&own, 2),
             QStringLiteral("このプリンタの補正: 横 +1.5 mm 縦 −0.5 mm"));
    own.setScale(2, PaperCorrections::Across, QStringLiteral("100.5"));
    // Once any scale differs from 100, both scales are shown, the untouched one as 100 %.
    QCOMPARE(PrinterCorrections::summary(&own, 2),
             QStringLiteral("このプリンタの補正: 横 +1.5 mm 縦 −0.5 mm 倍率 横 100.5 % 縦 100 %"));
    // Paper 3 was never typed, so it shows 0 for both directions, with no sign and no scales.
    QCOMPARE(PrinterCorrections::summary(&own, 3),
             QStringLiteral("このプリンタの補正: 横 0 mm 縦 0 mm"));
    // With no set of its own, the line gives the wording for the shared set.
    QCOMPARE(PrinterCorrections::summary(nullptr, 2), QStringLiteral("プリンタ共通の補正"));
}

// A QCoreApplication only, with no widgets and no display needed.
QTEST_GUILESS_MAIN(CorrectionSetsTest)
#include "tst_correction_sets.moc"
