// The papers after the sixteen and the user's own, in a program without widgets: their
// records, the user's papers and their problems, their corrections in every set, the papers'
// file beside the settings file (which keeps meaning the sixteen), and the job they make.
#include "base/units.h"
#include "layout/layout.h"
#include "layout/papers_file.h"
#include "layout/saved_layout.h"
#include "layout/settings_file.h"
#include "layout_start.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_list.h"
#include "print/print_job.h"
#include "print/printer_papers.h"

#include <QFile>
#include <QPageSize>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace PrintJob;

namespace {

const QString PrinterA = QStringLiteral("uuid:0b1f6c36-9c5f-3b0c-6d1e-5d8a2a7f0a01");

using LayoutStart::fileBytes;
using LayoutStart::start;
using LayoutStart::writeFile;

int furtherIndex(const QString &key)
{
    const QList<PaperCatalogue::Further> &papers = PaperCatalogue::furtherPapers();
    for (int i = 0; i < papers.size(); ++i) {
        if (papers[i].key == key)
            return PaperCatalogue::Count + i;
    }
    return -1;
}

// A settings file as the Windows version leaves it: paper 15 chosen, every paper's row
// its own values.
QByteArray windowsSettings()
{
    QByteArray text;
    const auto line = [&text](const QByteArray &value) { text += value + "\r\n"; };
    for (int i = 0; i < 5; ++i)
        line("");
    // The working corrections are the chosen paper's row, as the program leaves them.
    for (const QByteArray value : {"15", "12.5", "30", "8", "", "7.5", "-15", "", ""})
        line(value);
    line("Ver10");
    for (int paper = 0; paper < 16; ++paper) {
        line(QByteArray::number(paper * 0.5));
        line(QByteArray::number(-paper));
        line("0");
    }
    for (int i = 0; i < 3; ++i)
        line("");
    return text;
}

} // namespace

class PapersTest : public QObject
{
    Q_OBJECT

  private slots:
    void recordsKeepTheColumns();
    void furtherPapers();
    void userPaperProblems_data();
    void userPaperProblems();
    void userPapersComeAndGoWithTheirRows();
    void savedBesideTheSettingsFile();
    void windowsSettingsRestoreUnchanged();
    void damagedPapersFile_data();
    void damagedPapersFile();
    void jobOnThePrintersOwnPaper_data();
    void jobOnThePrintersOwnPaper();
    void printerPaperByNameThenSize();
};

// The catalogue's writer makes each of the sixteen records from its own columns, so a
// further paper and a user's paper read with the same columns.
void PapersTest::recordsKeepTheColumns()
{
    for (const QString &record : PaperCatalogue::records()) {
        const QString name = PaperCatalogue::unpadded(PaperCatalogue::nameColumn(record));
        const bool landscape = PaperCatalogue::isLandscape(record);
        const QString bare = landscape ? name.chopped(1) : name;
        QCOMPARE(PaperCatalogue::composeRecord(
                     bare, PaperCatalogue::widthColumn(record).trimmed().toInt(),
                     PaperCatalogue::heightColumn(record).trimmed().toInt(),
                     PaperCatalogue::flapColumn(record).toInt(), landscape,
                     PaperCatalogue::scaleColumn(record)),
                 record);
    }
}

void PapersTest::furtherPapers()
{
    QSet<QString> keys;
    QSet<QString> names;
    for (const QString &record : PaperCatalogue::records())
        names.insert(PaperCatalogue::nameColumn(record));
    const QList<PaperCatalogue::Further> &papers = PaperCatalogue::furtherPapers();
    QCOMPARE(papers.size(), 12);
    for (const PaperCatalogue::Further &paper : papers) {
        QCOMPARE(paper.record.size(), 31);
        QVERIFY2(!names.contains(PaperCatalogue::nameColumn(paper.record)),
                 qPrintable(paper.record));
        names.insert(PaperCatalogue::nameColumn(paper.record));
        QVERIFY(!keys.contains(paper.key));
        keys.insert(paper.key);
        const double width = PaperCatalogue::widthColumn(paper.record).trimmed().toDouble();
        const double height = PaperCatalogue::heightColumn(paper.record).trimmed().toDouble();
        const double scale = PaperCatalogue::scaleColumn(paper.record).toDouble();
        // Within the preview's room, as the sixteen are.
        QVERIFY2(width * scale < 82 && height * scale <= 100, qPrintable(paper.record));
        QVERIFY(!paper.media.isEmpty());
    }
    QCOMPARE(PaperCatalogue::unpadded(PaperCatalogue::nameColumn(
                 PaperCatalogue::furtherPapers().at(furtherIndex("l") - 16).record)),
             QStringLiteral("Ｌ判"));
    QVERIFY(PaperCatalogue::isLandscape(papers.at(furtherIndex("oufuku-landscape") - 16).record));
    QVERIFY(!PaperCatalogue::isLandscape(papers.at(furtherIndex("oufuku") - 16).record));
    // The row name of the adjustment panel is the name column, whatever the width's digits.
    QCOMPARE(PaperCatalogue::rowName(papers.at(furtherIndex("l") - 16).record),
             PaperCatalogue::nameColumn(papers.at(furtherIndex("l") - 16).record));
}

void PapersTest::userPaperProblems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("flap");
    QTest::addColumn<QString>("problem"); // a part of the message; empty: taken
    // clang-format off
    QTest::newRow("an envelope")      << "角A封筒" << 130 << 250 << 30 << "";
    QTest::newRow("name trimmed")     << " カード " << 90 << 55 << 0 << "";
    QTest::newRow("no name")          << "  "      << 100 << 100 << 0 << "名前を入れて";
    QTest::newRow("name too long")    << "とても長い名前" << 100 << 100 << 0 << "6文字まで";
    QTest::newRow("横 in the name")   << "横長"     << 100 << 100 << 0 << "「横」";
    QTest::newRow("x in the name")    << "4x6"      << 100 << 100 << 0 << "「x」";
    QTest::newRow("a tab")            << "a\tb"     << 100 << 100 << 0 << "使えません";
    QTest::newRow("catalogue's name") << "はがき"   << 100 << 148 << 0 << "もうあります";
    QTest::newRow("further's name")   << "Ｌ判"     << 89 << 127 << 0 << "もうあります";
    QTest::newRow("too narrow")       << "細い"     << 19 << 100 << 0 << "20 mmから999 mm";
    QTest::newRow("too tall")         << "高い"     << 100 << 1000 << 0 << "20 mmから999 mm";
    QTest::newRow("flap too long")    << "長いふた" << 100 << 100 << 100 << "0 mmから99 mm";
    // clang-format on
}

void PapersTest::userPaperProblems()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, flap);
    QFETCH(QString, problem);
    PaperList papers;
    const int before = papers.count();
    const int added = papers.addUserPaper({name, width, height, flap, false});
    if (problem.isEmpty()) {
        QCOMPARE(added, before);
        const QString record = papers.record(added);
        QCOMPARE(record.size(), 31);
        QCOMPARE(PaperCatalogue::unpadded(PaperCatalogue::nameColumn(record)), name.trimmed());
        QCOMPARE(PaperCatalogue::widthColumn(record).trimmed().toInt(), width);
        QCOMPARE(PaperCatalogue::heightColumn(record).trimmed().toInt(), height);
        QCOMPARE(PaperCatalogue::flapColumn(record).toInt(), flap);
        QCOMPARE(papers.stampCorner(added), flap > 0);
        // The same paper again is refused by its name.
        QVERIFY(papers.problemWith({name, width, height, flap, false}).contains("もうあります"));
    } else {
        QCOMPARE(added, -1);
        QCOMPARE(papers.count(), before);
        const QString said = papers.problemWith({name, width, height, flap, false});
        QVERIFY2(said.contains(problem), qPrintable(said));
    }
}

// Each paper has its row in the shared set and in every printer's; a paper taken away
// takes its row, and the rows after it keep their values.
void PapersTest::userPapersComeAndGoWithTheirRows()
{
    Layout layout;
    start(layout, 2);
    PaperList &papers = layout.papers();
    const int a = papers.addUserPaper({"封筒A", 110, 220, 20, false});
    const int b = papers.addUserPaper({"封筒B", 120, 200, 0, true});
    QCOMPARE(layout.corrections().rowCount(), papers.count());
    layout.corrections().setText(b, PaperCorrections::Vertical, "2.5");
    PaperCorrections &own = layout.printerCorrections().makeOwn(PrinterA, layout.corrections());
    QCOMPARE(own.rowCount(), papers.count());
    QCOMPARE(own.text(b, PaperCorrections::Vertical), QStringLiteral("2.5"));
    own.setText(b, PaperCorrections::Horizontal, "-1");
    QCOMPARE(own.rowName(b), PaperCatalogue::rowName(papers.record(b)));

    layout.setPaper(b);
    layout.ApplyPaperAdjust();
    QCOMPARE(layout.workingCorrection(0), QStringLiteral("2.5"));
    QCOMPARE(layout.flap(), QStringLiteral("0"));
    QCOMPARE(layout.LabelSize(0), QStringLiteral("200")); // lies across
    QVERIFY(PaperCatalogue::isLandscape(layout.paperRecord()));
    QCOMPARE(layout.sixteenPaperIndex(), 2);

    QVERIFY(papers.removeUserPaper(a));
    QCOMPARE(layout.corrections().rowCount(), papers.count());
    QCOMPARE(own.rowCount(), papers.count());
    // B moved up one and is still the paper chosen, with its corrections.
    QCOMPARE(layout.paperIndex(), b - 1);
    QCOMPARE(layout.corrections().text(b - 1, PaperCorrections::Vertical), QStringLiteral("2.5"));
    QCOMPARE(layout.printValues(PrinterA).adjustH, -1.0);

    // Changing it keeps its rows; taking the paper in use away goes back to the last of
    // the sixteen.
    QVERIFY(papers.changeUserPaper(b - 1, {"封筒C", 125, 205, 15, false}));
    QCOMPARE(layout.LabelSize(0), QStringLiteral("125"));
    QCOMPARE(layout.flap(), QStringLiteral("15"));
    QCOMPARE(layout.corrections().text(b - 1, PaperCorrections::Vertical), QStringLiteral("2.5"));
    // Typed upright and marked landscape, a paper lies across.
    QVERIFY(papers.changeUserPaper(b - 1, {"封筒C", 125, 205, 15, true}));
    QCOMPARE(papers.userPaper(b - 1)->widthMm, 205);
    QCOMPARE(layout.LabelSize(0), QStringLiteral("205"));
    QVERIFY(papers.removeUserPaper(b - 1));
    QCOMPARE(layout.paperIndex(), 2);
    QCOMPARE(layout.corrections().rowCount(), PaperCatalogue::Count + 12);
}

// The settings file keeps the last of the sixteen; the papers' file the rest; both come back.
void PapersTest::savedBesideTheSettingsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Layout layout;
    start(layout, 5);
    const int user = layout.papers().addUserPaper({"ＤＭ封筒", 114, 229, 25, false});
    const int l = furtherIndex("l");
    layout.corrections().setText(l, PaperCorrections::Vertical, "1.5");
    layout.corrections().setUpsideDown(l, true);
    PaperCorrections &own = layout.printerCorrections().makeOwn(PrinterA, layout.corrections());
    own.setText(user, PaperCorrections::Horizontal, "-0.5");
    own.setScale(user, PaperCorrections::Down, "100.5");
    layout.setPaper(user);
    layout.setTextImg1Ichi(0, QStringLiteral("33.5"));
    layout.setTextImg1Ichi(1, QStringLiteral("44"));
    std::optional<FileStamp> saved;
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());

    const QByteArray settings = fileBytes(dir.filePath(SettingsFile::FileName));
    QCOMPARE(settings.count("\r\n"), 66);
    QCOMPARE(settings.split('\n').at(5), QByteArray("5\r"));
    QVERIFY(QFile::exists(dir.filePath(PapersFile::FileName)));

    Layout restored;
    start(restored, 0);
    QString warning;
    QVERIFY(SavedLayout::load(dir.path(), restored, &warning));
    QCOMPARE(warning, QString());
    QCOMPARE(restored.papers().userPapers(), layout.papers().userPapers());
    QCOMPARE(restored.paperIndex(), user);
    QCOMPARE(restored.sixteenPaperIndex(), 5);
    // The picture stays where it was on that paper, run after run.
    QCOMPARE(restored.TextImg1Ichi(0), QStringLiteral("33.5"));
    QCOMPARE(restored.TextImg1Ichi(1), QStringLiteral("44"));
    QCOMPARE(restored.placedLeftMm(), layout.placedLeftMm());
    QCOMPARE(restored.flap(), QStringLiteral("25"));
    QCOMPARE(restored.corrections().text(l, PaperCorrections::Vertical), QStringLiteral("1.5"));
    QVERIFY(restored.corrections().upsideDown(l));
    const LayoutValues values = restored.printValues(PrinterA);
    QCOMPARE(values.adjustH, -0.5);
    QCOMPARE(values.scaleDown, 100.5 / 100);
    QCOMPARE(values.paperMedia, QString());
    QVERIFY(values.stampCorner);
    // Saved again unchanged, nothing is written.
    const QByteArray papersFile = fileBytes(dir.filePath(PapersFile::FileName));
    QCOMPARE(PapersFile::write(restored), papersFile);
}

void PapersTest::windowsSettingsRestoreUnchanged()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settingsPath = dir.filePath(SettingsFile::FileName);
    writeFile(settingsPath, windowsSettings());
    Layout layout;
    start(layout, 0);
    QVERIFY(SavedLayout::load(dir.path(), layout));
    QCOMPARE(layout.paperIndex(), 15);
    QCOMPARE(layout.corrections().text(15, PaperCorrections::Horizontal), QStringLiteral("-15"));
    std::optional<FileStamp> saved;
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());
    QCOMPARE(fileBytes(settingsPath), windowsSettings());
    QVERIFY(!QFile::exists(dir.filePath(PapersFile::FileName)));

    // A paper after the sixteen chosen: the settings file still says 15, with the same
    // rows; the picture's place is the one shown on the new paper.
    layout.setPaper(furtherIndex("a5"));
    QCOMPARE(SavedLayout::save(dir.path(), layout, QImage(), saved), QString());
    const QList<QByteArray> lines = fileBytes(settingsPath).split('\n');
    const QList<QByteArray> windowsLines = windowsSettings().split('\n');
    QCOMPARE(lines.size(), windowsLines.size());
    QCOMPARE(lines.at(5), QByteArray("15\r"));
    QCOMPARE(lines.mid(14), windowsLines.mid(14));
    QCOMPARE(lines.at(6), layout.TextImg1Ichi(0).toUtf8() + '\r');
    Layout restored;
    start(restored, 0);
    QVERIFY(SavedLayout::load(dir.path(), restored));
    QCOMPARE(restored.paperIndex(), furtherIndex("a5"));
    QCOMPARE(restored.sixteenPaperIndex(), 15);
}

void PapersTest::damagedPapersFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray head = "Pelmora papers 1\r\n";
    const QByteArray row = "0\t0\t0\t100\t100\t0";
    // clang-format off
    QTest::newRow("no header")        << QByteArray("chosen\tl\r\n");
    QTest::newRow("cut off")          << head + "user\t%E5%B0%81\t100\t200\t0\t0";
    QTest::newRow("unknown line")     << head + "paper\tl\r\n";
    QTest::newRow("two chosen")       << head + "chosen\tl\r\nchosen\ta5\r\n";
    QTest::newRow("size no number")   << head + "user\tA\t1OO\t200\t0\t0\r\n";
    QTest::newRow("size out of range")<< head + "user\tA\t5\t200\t0\t0\r\n";
    QTest::newRow("the same name")    << head + "user\tA\t100\t200\t0\t0\r\nuser\tA\t90\t200\t0\t0\r\n";
    QTest::newRow("landscape 2")      << head + "user\tA\t100\t200\t0\t2\r\n";
    QTest::newRow("row too short")    << head + "shared\tl\t0\t0\t100\t100\t0\r\n";
    QTest::newRow("printer no name")  << head + "printer\t\tl\t" + row + "\r\n";
    QTest::newRow("raw bytes")        << head + "shared\tl\t0\t0\t0\t1\xc3\xa9\t100\t0\r\n";
    // clang-format on
}

// A damaged file gives nothing: no paper half added, no row half set.
void PapersTest::damagedPapersFile()
{
    QFETCH(QByteArray, bytes);
    Layout layout;
    start(layout, 0);
    QString chosen = "unchanged";
    QVERIFY(!PapersFile::read(bytes, layout, &chosen));
    QCOMPARE(chosen, QStringLiteral("unchanged"));
    QVERIFY(layout.papers().userPapers().isEmpty());
    QVERIFY(layout.printerCorrections().printers().isEmpty());

    // At start it is said, kept aside, and the settings file still restores.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(PapersFile::FileName), bytes);
    writeFile(dir.filePath(SettingsFile::FileName), windowsSettings());
    Layout started;
    start(started, 0);
    QString warning;
    QVERIFY(SavedLayout::load(dir.path(), started, &warning));
    QVERIFY2(warning.contains(PapersFile::FileName), qPrintable(warning));
    QCOMPARE(fileBytes(dir.filePath(PapersFile::FileName + ".damaged")), bytes);
    QCOMPARE(started.paperIndex(), 15);
}

void PapersTest::jobOnThePrintersOwnPaper_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("modeRow");
    QTest::addColumn<PaperStep>("step");
    QTest::addColumn<bool>("landscape");
    // clang-format off
    QTest::newRow("Ｌ判, Auto-1")      << "l" << int(Auto1) << PaperStep{PaperOfSize, mmToTwips(89), mmToTwips(127), "oe_photo-l_3.5x5in"} << false;
    QTest::newRow("Ａ５, no setting")  << "a5" << int(NoSetting) << PaperStep{PaperOfSize, mmToTwips(148), mmToTwips(210), "iso_a5_148x210mm"} << false;
    QTest::newRow("往復はがき横")      << "oufuku-landscape" << int(Auto2) << PaperStep{PaperOfSize, mmToTwips(148), mmToTwips(200), "jpn_oufuku_148x200mm"} << true;
    QTest::newRow("長型４０号, a row") << "chou40" << int(PrinterPaper) << PaperStep{263, 0, 0, QString()} << false;
    // clang-format on
}

void PapersTest::jobOnThePrintersOwnPaper()
{
    QFETCH(QString, key);
    QFETCH(int, modeRow);
    QFETCH(PaperStep, step);
    QFETCH(bool, landscape);
    Layout layout;
    start(layout, furtherIndex(key));
    layout.corrections().setText(layout.paperIndex(), PaperCorrections::Vertical, "1");
    layout.corrections().setText(layout.paperIndex(), PaperCorrections::Horizontal, "2");
    JobChoice choice;
    choice.modeRow = modeRow;
    choice.printerPaper = modeRow == PrinterPaper ? 263 : 0;
    choice.copies = 2;
    choice.a4PrintableWidth = 204;
    const Description job = compose(layout.printValues(), choice);
    QCOMPARE(job.finalPaper(), std::optional<PaperStep>(step));
    QCOMPARE(job.pages.size(), 2);
    if (modeRow == PrinterPaper)
        return; // the envelope's rule on a row of the printer's list
    QCOMPARE(job.orientation, landscape ? Orientation::Landscape : Orientation::Portrait);
    // From the sheet's corner, as A4 on A4: the corrections, less the sheet's margin, a
    // larger horizontal one to the right.
    QCOMPARE(job.offsetV, -2.0f);
    QCOMPARE(job.offsetH, -1.0f);
    QCOMPARE(job.pages.first().topLeft(), QPointF(9, 18));

    // A file is the paper itself.
    choice.toFile = true;
    const Description file = compose(layout.printValues(), choice);
    const QSizeF paper(PaperCatalogue::widthColumn(layout.paperRecord()).toDouble(),
                       PaperCatalogue::heightColumn(layout.paperRecord()).toDouble());
    QCOMPARE(file.finalPaper(),
             std::optional<PaperStep>({PaperUserDefined, mmToTwips(paper.width()),
                                       mmToTwips(paper.height()), QString()}));
    QCOMPARE(file.pages.first().topLeft(), QPointF(12, 21));
}

void PapersTest::printerPaperByNameThenSize()
{
    const auto size = [](const char *key, double w, double h) {
        return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString::fromLatin1(key),
                         QPageSize::ExactMatch);
    };
    // The names as a driver gives them; the size 0.4 mm off the 4 x 6 in card; the
    // borderless twin listed first.
    const PrinterPapers::List list = PrinterPapers::number(QList<PrinterPapers::Offered>{
        {size("4x6.Borderless", 101.6, 152.4), true},
        {size("4x6", 101.6, 152.4), false},
        {size("3.5x5", 88.9, 127), false},
        {size("A5", 148, 210), false},
    });
    const auto nameOf = [&list](std::optional<int> number) {
        if (!number)
            return QString();
        for (const PrinterPapers::Paper &paper : list.papers)
            if (paper.number == *number)
                return paper.pageSize.name();
        return QString();
    };
    // By its PWG name or the PPD name standing for it, the ordinary one first.
    QCOMPARE(nameOf(list.numberFor({102, 152}, {"na_index-4x6_4x6in", "4x6"})),
             QStringLiteral("4x6"));
    // By the size within half a millimetre.
    QCOMPARE(nameOf(list.numberFor({89, 127}, {"oe_photo-l_3.5x5in"})), QStringLiteral("3.5x5"));
    QCOMPARE(nameOf(list.numberFor({148, 210}, {})), QStringLiteral("A5"));
    // None of the size.
    QCOMPARE(list.numberFor({105, 148}, {"iso_a6_105x148mm"}), std::nullopt);
}

QTEST_GUILESS_MAIN(PapersTest)
#include "tst_papers.moc"
