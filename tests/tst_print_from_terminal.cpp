// Printing from a terminal, no window and no display: `pelmo --print` prints the layout
// the window left exactly as the window prints it (the same PDF page for each paper, the
// same job on a driverless printer), changes nothing that is saved, and says in Japanese,
// with a non-zero exit, why it could not print.
#include "paper/paper_catalogue.h"
#include "pelmo_process.h"
#include "print/print_device.h"
#include "printer/ipp_probe.h"
#include "printer/pdf_probe.h"
#include "printer/print_through_dialog.h"

#include <QTest>

namespace {

using Answer = PelmoProcess::Finished;

// Two colours, so that a page turned the wrong way or mirrored shows.
QImage twoColourPicture()
{
    // The same pixel size as the black test picture: a red picture whose first 60 columns on the
    // left are blue.
    QImage picture(151, 102, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    // The temporary QPainter ends at the end of this statement, before the picture is returned.
    QPainter(&picture).fillRect(QRect(0, 0, 60, 102), QColor(0, 0, 160));
    return picture;
}

// The PDF's first page as pixels, at 72 dots per inch; null when it cannot be read.
QImage rendered(const QString &pdf)
{
    // The PNG from any earlier call is deleted first, so an image read below can only be this
    // call's output.
    const QString stem = pdf + QStringLiteral(".page");
    QFile::remove(stem + QStringLiteral(".png"));
    // -singlefile renders only the first page and names the output stem.png, with no page number
    // in the name.
    if (!PdfProbe::run(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                        QStringLiteral("-singlefile"), pdf, stem})
             .ok)
        return QImage();
    // Converted to RGB32 so that both pages compare their pixels in one format; a missing file
    // gives a null image.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of two pages of the same size differ by more than a shade.
int differingPixels(const QImage &a, const QImage &b)
{
    // Callers compare the two sizes first; the loop walks a's pixels and reads the same places in
    // b. A channel difference above 8 of 255 counts, so (200,0,0) against (205,3,0) is still the
    // same colour.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > 8 || qAbs(p.green() - q.green()) > 8 ||
                qAbs(p.blue() - q.blue()) > 8)
                ++differing;
        }
    }
    return differing;
}

} // namespace

// Runs pelmo as a separate process without a display, on a temporary home, and compares its output
// with what the window produces.
class PrintFromTerminalTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void sameFileAsTheWindow_data();
    void sameFileAsTheWindow();
    void sameJobAsTheDialog_data();
    void sameJobAsTheDialog();
    void optionsForThisRunOnly();
    void refusals_data();
    void refusals();

  private:
    // The run's home lives inside the temporary directory; the data and settings paths follow from
    // it.
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    QString settingsFile() const { return dataHome() + QStringLiteral("/pelmo/pelmo.ini"); }
    Answer run(const QStringList &arguments)
    {
        // Each run uses home(), so it reads the settings the window saved under dataHome().
        return PelmoProcess::runWithoutDisplay(home(), arguments);
    }
    // The window on the test's home, with the two-colour picture opened as a user opens
    // it (so it is the last picture of the next start) on `paper` at 10, 20 mm, magnified
    // 0.75, the paper corrected 1.5 mm down and 2 mm across.
    std::unique_ptr<Form1> laidOut(TestWindow &window, int paper);

    // Lives for the whole test case; init wipes only the home inside it, so the tests delete their
    // output files themselves before each run.
    QTemporaryDir m_dir;
};

void PrintFromTerminalTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void PrintFromTerminalTest::init()
{
    // An empty home for each test, so no settings or last picture from an earlier test are found.
    QDir(home()).removeRecursively();
    QVERIFY(QDir().mkpath(dataHome()));
}

std::unique_ptr<Form1> PrintFromTerminalTest::laidOut(TestWindow &window, int paper)
{
    auto w = window.open();
    // The desktop answers the open-file question with this path, so OpenPictureFile opens the
    // picture as a user's choice would.
    window.desktop.chosenFile = m_dir.filePath(QStringLiteral("two-colours.png"));
    PictureFiles::writeBytes(window.desktop.chosenFile,
                             PictureFiles::encode(twoColourPicture(), "PNG"));
    w->OpenPictureFile();
    // Null when the picture could not be opened; every caller checks the result with QVERIFY.
    if (w->currentPicture().isNull())
        return nullptr;
    w->selectPaper(paper);
    w->setMagnificationText(QStringLiteral("0.75"));
    w->TextImg1Ichi[0]->setText(QStringLiteral("10"));
    w->TextImg1Ichi[1]->setText(QStringLiteral("20"));
    w->layout().corrections().setText(paper, 0, QStringLiteral("1.5"));
    w->layout().corrections().setText(paper, 1, QStringLiteral("-2"));
    return w;
}

void PrintFromTerminalTest::sameFileAsTheWindow_data()
{
    QTest::addColumn<int>("paper");
    // One row for each paper in the catalogue, named by its trimmed name column.
    for (int paper = 0; paper < PaperCatalogue::Count; ++paper)
        QTest::newRow(
            qPrintable(PaperCatalogue::nameColumn(PaperCatalogue::records().at(paper)).trimmed()))
            << paper;
}

void PrintFromTerminalTest::sameFileAsTheWindow()
{
    QFETCH(int, paper);
    // The window uses dataHome(), so SaveSettings writes settingsFile(), which the terminal run
    // reads.
    TestWindow window(QString(), dataHome());
    auto w = laidOut(window, paper);
    QVERIFY(w);
    const QString fromWindow = m_dir.filePath(QStringLiteral("window.pdf"));
    QFile::remove(fromWindow);
    // Answers the save-file question of the PDF destination with this path.
    window.desktop.savedFile = fromWindow;
    QVERIFY(PrintThroughDialog::print(*w, PrintDevice::pdfDestination(), "000 Auto-1"));
    QVERIFY2(window.desktop.messages.isEmpty(), qPrintable(window.desktop.texts().join(" | ")));
    // The saved layout is what the terminal run prints; its bytes are kept to show the run changes
    // nothing.
    QVERIFY(w->SaveSettings());
    // The window is closed before the process starts.
    w.reset();
    const QByteArray saved = PelmoProcess::contentOf(settingsFile());
    QVERIFY(!saved.isEmpty());

    const QString fromTerminal = m_dir.filePath(QStringLiteral("terminal.pdf"));
    QFile::remove(fromTerminal);
    const Answer printed = run({"--print", "--pdf", fromTerminal});
    QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));

    const std::optional<PdfProbe::Info> expected = PdfProbe::info(fromWindow);
    const std::optional<PdfProbe::Info> info = PdfProbe::info(fromTerminal);
    QVERIFY(expected && info);
    QCOMPARE(info->pages, expected->pages);
    QVERIFY2(
        qAbs(info->pageMm.width() - expected->pageMm.width()) < 0.01 &&
            qAbs(info->pageMm.height() - expected->pageMm.height()) < 0.01,
        qPrintable(QString("%1 x %2 mm").arg(info->pageMm.width()).arg(info->pageMm.height())));
    const QImage windowPage = rendered(fromWindow);
    const QImage terminalPage = rendered(fromTerminal);
    QVERIFY(!windowPage.isNull());
    QCOMPARE(terminalPage.size(), windowPage.size());
    // The pages rendered at 72 dots per inch have to match pixel for pixel.
    QCOMPARE(differingPixels(terminalPage, windowPage), 0);
    // Something was printed: the page is not blank.
    QVERIFY(PdfProbe::darkBox(fromTerminal, 1, 72));
    // Nothing of the run was saved.
    QCOMPARE(PelmoProcess::contentOf(settingsFile()), saved);
}

void PrintFromTerminalTest::sameJobAsTheDialog_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("row");
    int landscape = -1;
    // The first landscape paper in the catalogue; landscape stays -1 when there is none.
    for (int paper = 0; paper < PaperCatalogue::Count && landscape < 0; ++paper) {
        if (PaperCatalogue::isLandscape(PaperCatalogue::records().at(paper)))
            landscape = paper;
    }
    QTest::newRow("はがき, Auto-1") << int(PaperCatalogue::Postcard) << "000 Auto-1";
    QTest::newRow("長型３号封筒, Auto-2") << 5 << "000 Auto-2";
    QTest::newRow("a landscape envelope, Auto-1") << landscape << "000 Auto-1";
}

void PrintFromTerminalTest::sameJobAsTheDialog()
{
    QFETCH(int, paper);
    QFETCH(QString, row);
    PELMO_REQUIRE_OTHER_PRINTERS();
    const QString queue = IppProbe::ippPrinter();
    // The queue is emptied so that waitForJob returns the dialog's job.
    PELMO_CLEAR_IPP_PRINTER(queue);

    TestWindow window(QString(), dataHome());
    auto w = laidOut(window, paper);
    QVERIFY(w);
    QVERIFY(PrintThroughDialog::print(*w, queue, row));
    QVERIFY2(window.desktop.messages.isEmpty(), qPrintable(window.desktop.texts().join(" | ")));
    const std::optional<IppProbe::Job> dialogJob = IppProbe::waitForJob(queue);
    QVERIFY(dialogJob);
    const QString dialogDocument = m_dir.filePath(QStringLiteral("dialog-job.pdf"));
    QFile::remove(dialogDocument);
    // The dialog's document is copied out because the queue is cleared before the terminal run.
    QVERIFY(QFile::copy(dialogJob->document, dialogDocument));
    QVERIFY(w->SaveSettings());
    w.reset();
    // Cleared again so the next wait sees only the terminal run's job.
    PELMO_CLEAR_IPP_PRINTER(queue);

    const Answer printed = run({"--print", "--printer", queue});
    QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
    const std::optional<IppProbe::Job> job = IppProbe::waitForJob(queue);
    QVERIFY(job);
    // The job's media, size, margins and orientation must all equal those of the dialog's job.
    QCOMPARE(job->media, dialogJob->media);
    QCOMPARE(job->sizeMm, dialogJob->sizeMm);
    QCOMPARE(job->marginsMm, dialogJob->marginsMm);
    QCOMPARE(job->orientation, dialogJob->orientation);
    const QImage dialogPage = rendered(dialogDocument);
    const QImage page = rendered(job->document);
    QVERIFY(!dialogPage.isNull());
    QCOMPARE(page.size(), dialogPage.size());
    QCOMPARE(differingPixels(page, dialogPage), 0);
    // The queue is left empty for the next test.
    PELMO_CLEAR_IPP_PRINTER(queue);
}

void PrintFromTerminalTest::optionsForThisRunOnly()
{
    // A layout on はがき; the run asks for 長型３号封筒, three copies and another picture.
    TestWindow window(QString(), dataHome());
    auto w = laidOut(window, PaperCatalogue::Postcard);
    QVERIFY(w);
    QVERIFY(w->SaveSettings());
    w.reset();
    const QByteArray saved = PelmoProcess::contentOf(settingsFile());
    // The last picture record, kept with the settings to show that neither changes.
    const QByteArray lastPicture =
        PelmoProcess::contentOf(dataHome() + QStringLiteral("/pelmo/pelmo.sys"));

    const QString other = m_dir.filePath(QStringLiteral("black.png"));
    PictureFiles::writeBytes(
        other, PictureFiles::encode(PictureFiles::filled(151, 102, Qt::black), "PNG"));
    const QString pdf = m_dir.filePath(QStringLiteral("options.pdf"));
    QFile::remove(pdf);
    // Paper 5, three copies and the black picture apply to this run only.
    const Answer printed = run({"--print", "--pdf", pdf, "--paper", "5", "--copies", "3", other});
    QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
    const std::optional<PdfProbe::Info> info = PdfProbe::info(pdf);
    QVERIFY(info);
    QCOMPARE(info->pages, 3);
    // Three pages, one per copy, each 120 x 235 mm.
    QVERIFY(qAbs(info->pageMm.width() - 120) < 0.01 && qAbs(info->pageMm.height() - 235) < 0.01);
    // The other picture, black, at the saved magnification: 0.75 of 40.0 x 27.0 mm.
    const std::optional<QRectF> box = PdfProbe::darkBox(pdf, 3, 300);
    QVERIFY(box);
    QVERIFY2(qAbs(box->width() - 30) < 0.2 && qAbs(box->height() - 20.25) < 0.2,
             qPrintable(QString("%1 x %2").arg(box->width()).arg(box->height())));
    // Neither the settings nor the last picture record changed.
    QCOMPARE(PelmoProcess::contentOf(settingsFile()), saved);
    QCOMPARE(PelmoProcess::contentOf(dataHome() + QStringLiteral("/pelmo/pelmo.sys")), lastPicture);
}

void PrintFromTerminalTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("laidOut"); // the window left a layout with a picture
    // Rows about the printer expect exit code 1; every other row expects 2.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
    // The file starts with the PNG signature byte and "PNG", but the rest is not a PNG.
    PictureFiles::writeBytes(broken, "\x89PNG but broken");
    const QString missing = m_dir.filePath(QStringLiteral("missing.png"));
    // The same path that refusals() deletes before each run and checks for afterwards.
    const QString pdf = m_dir.filePath(QStringLiteral("refused.pdf"));
    // clang-format off
    QTest::newRow("no such printer")
        << QStringList{"--print", "--printer", "pelmo-no-such-queue"} << true << 1
        << "プリンタ「pelmo-no-such-queue」が見つかりません";
    QTest::newRow("no paper for it: the print dialog's red line")
        << QStringList{"--print", "--printer", IppProbe::noCustomPrinter(), "--paper", "5"} << true
        << 1 << "このプリンタには長型３号封筒に合う用紙がありません。用紙指定で別の行を選ぶか、別のプリンタを選んでください。";
    QTest::newRow("an unreadable picture")
        << QStringList{"--print", "--pdf", pdf, broken} << true << 2
        << "broken.png: Pelmora[Quillon softアプリ] では読み込めないファイルです";
    QTest::newRow("a missing picture")
        << QStringList{"--print", "--pdf", pdf, missing} << true << 2
        << "missing.png: Pelmora[Quillon softアプリ] では読み込めないファイルです";
    QTest::newRow("no picture at all")
        << QStringList{"--print", "--pdf", pdf} << false << 2 << "印刷する画像がありません";
    QTest::newRow("no copies")
        << QStringList{"--print", "--pdf", pdf, "--copies", "0"} << true << 2
        << "--copies には 1 から 999 までの部数を指定してください。";
    QTest::newRow("two pictures")
        << QStringList{"--print", "--pdf", pdf, broken, missing} << true << 2
        << "わからない指定です";
    QTest::newRow("a printer and a file")
        << QStringList{"--print", "--pdf", pdf, "--printer", "x"} << true << 2
        << "--printer と --pdf は一緒に指定できません。";
    // clang-format on
}

void PrintFromTerminalTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, laidOut);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    // Only the row using this printer needs the other printers present.
    if (arguments.contains(IppProbe::noCustomPrinter()))
        PELMO_REQUIRE_OTHER_PRINTERS();
    // Saves a postcard layout with its picture; the window is destroyed at the end of the block,
    // before the run.
    if (laidOut) {
        TestWindow window(QString(), dataHome());
        auto w = this->laidOut(window, PaperCatalogue::Postcard);
        QVERIFY(w);
        QVERIFY(w->SaveSettings());
    }
    const QString pdf = m_dir.filePath(QStringLiteral("refused.pdf"));
    // Deleted first, so the later check proves that this run wrote no PDF.
    QFile::remove(pdf);

    const Answer answer = run(arguments);
    QCOMPARE(answer.exitCode, exitCode);
    QVERIFY2(answer.err.contains(said), qPrintable(answer.err));
    // No refused run leaves a PDF behind.
    QVERIFY(!QFile::exists(pdf));
    if (arguments.contains(IppProbe::noCustomPrinter()))
        QVERIFY(IppProbe::noJobArrived(IppProbe::noCustomPrinter()));
}

// Creates the application and runs every private slot as a test; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PrintFromTerminalTest)
#include "tst_print_from_terminal.moc"
