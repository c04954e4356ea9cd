// Calibrating without a ruler, the whole round as a user makes it: the program writes the
// test sheet, a printer puts it a little off on the paper, a phone or a scanner looks at
// it, and the program reads it back and stores what is still off as the printer's own
// corrections, from the command line and from the adjustment panel; the next print then
// lands where it was typed. The printer's error is played by moving the sheet's real PDF
// page on the paper.
#include "calibration/sane_library.h"
#include "layout/layout.h"
#include "layout/saved_layout.h"
#include "paper/adjust_panel.h"
#include "pelmo_process.h"
#include "print/form_prt.h"
#include "print/print_device.h"
#include "print/print_job.h"
#include "printer/pdf_probe.h"
#include "sheet_pictures.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace SheetPictures;

namespace {

constexpr double DotsPerMm = 16; // the paper as the simulated printer prints it
constexpr double PlaceToleranceMm = 0.2;

using Answer = PelmoProcess::Finished;

// The PDF page rendered as the paper it is, with the printer's error: everything on it
// moved by `shift` mm, the paper's edges where they are.
QImage printedWithError(const QString &pdf, QSizeF paperMm, QPointF shift)
{
    const QString stem = pdf + QStringLiteral(".render");
    if (!PdfProbe::run("pdftoppm", {"-r", QString::number(DotsPerMm * 25.4), "-gray", "-singlefile",
                                    "-png", pdf, stem})
             .ok)
        return QImage();
    const QImage page(stem + QStringLiteral(".png"));
    QImage paper(int(std::lround(paperMm.width() * DotsPerMm)),
                 int(std::lround(paperMm.height() * DotsPerMm)), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(shift * DotsPerMm, page);
    return paper;
}

QString describe(const QRectF &r)
{
    return QString("%1, %2 size %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

} // namespace

class SheetCalibrationTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void refusals_data();
    void refusals();
    void fromThePanelsPhoto();
    void fromThePanelsScanner();

  private:
    Answer run(const QStringList &arguments);
    // The layout's picture printed to a PDF file with the corrections in force for the
    // PDF destination: where it lands on the page.
    std::optional<QRectF> printedPicture(int paper);
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    // Where the program run as a process keeps its data folder, for the window in here.
    QString dataHome() const { return home() + QStringLiteral("/.local/share"); }
    // A dialog left open by a failed check ends, so the test ends too.
    void closeDialogsLater();
    // The test sheet of はがき written to a PDF file and printed off by `printerError`.
    Scene printedSheet(QPointF printerError);
    // A window on the data folder with はがき, the print dialog's choice the PDF
    // destination (where the sheet went), and the adjustment panel open.
    std::unique_ptr<Form1> windowForTheSheet(TestWindow &window);

    QTemporaryDir m_dir;
};

void SheetCalibrationTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void SheetCalibrationTest::closeDialogsLater()
{
    QTimer::singleShot(90000, qApp, [] {
        if (QWidget *open = QApplication::activeModalWidget())
            open->close();
    });
}

Answer SheetCalibrationTest::run(const QStringList &arguments)
{
    return PelmoProcess::runWithoutDisplay(home(), arguments);
}

std::optional<QRectF> SheetCalibrationTest::printedPicture(int paper)
{
    TestWindow window(QString(), dataHome());
    auto w = window.open();
    const QString path = m_dir.filePath("black.png");
    PictureFiles::writeBytes(
        path, PictureFiles::encode(PictureFiles::filled(151, 102, Qt::black), "PNG"));
    if (!w->LoadIntoPreview(path, false))
        return std::nullopt;
    w->selectPaper(paper);
    w->TextImg1Ichi[0]->setText("10");
    w->TextImg1Ichi[1]->setText("20");
    const QString pdf = m_dir.filePath("picture.pdf");
    QFile::remove(pdf);
    window.desktop.savedFile = pdf;
    QTimer::singleShot(0, w.get(), [&] {
        FormPrt *dialog = w->formPrt;
        dialog->selectPrinter(dialog->ComboPrt->findText(PrintDevice::pdfDestination()));
        dialog->CommandPrt[0]->click();
    });
    w->CommandOption[4]->click();
    if (!window.desktop.messages.isEmpty())
        return std::nullopt;
    return PdfProbe::darkBox(pdf, 1, 600);
}

void SheetCalibrationTest::roundTrip_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QSizeF>("paperMm");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<QPointF>("printerError"); // how far the printer puts everything off

    // clang-format off
    QTest::newRow("はがき, a scan")             << 2 << QSizeF(100, 148) << false << QPointF(1.3, -0.8);
    QTest::newRow("はがき, a phone photo")      << 2 << QSizeF(100, 148) << true  << QPointF(-2.5, 1.6);
    QTest::newRow("長型３号封筒, a phone photo") << 5 << QSizeF(120, 235) << true  << QPointF(0.7, 2.9);
    // clang-format on
}

void SheetCalibrationTest::roundTrip()
{
    QFETCH(int, paper);
    QFETCH(QSizeF, paperMm);
    QFETCH(bool, photo);
    QFETCH(QPointF, printerError);
    QDir(home()).removeRecursively();
    const QString pdfName = PrintDevice::pdfDestination();

    // The sheet, with the PDF destination's corrections in force (none yet).
    const QString sheet = m_dir.filePath("sheet.pdf");
    QFile::remove(sheet);
    const Answer written = run({"--test-sheet", "--paper", QString::number(paper), "--pdf", sheet});
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    const std::optional<PdfProbe::Info> info = PdfProbe::info(sheet);
    QVERIFY(info);
    QVERIFY(qAbs(info->pageMm.width() - paperMm.width()) < 0.3);

    // Printed a little off, then looked at.
    Scene scene;
    scene.paper = printedWithError(sheet, paperMm, printerError);
    QVERIFY(!scene.paper.isNull());
    scene.paperMm = paperMm;
    Finish finish;
    QString picture;
    if (photo) {
        Photo how;
        how.tiltXDegrees = 6;
        how.tiltYDegrees = -4;
        how.rollDegrees = 3;
        how.lens = 0.02;
        finish.jpegQuality = 88;
        finish.lightFall = 0.2;
        picture = m_dir.filePath("sheet-photo.jpg");
        QVERIFY(SheetPictures::photo(scene, how, finish).save(picture, "JPEG", 88));
    } else {
        Scan how;
        how.degrees = 1.2;
        how.scaleError = 0.004;
        picture = m_dir.filePath("sheet-scan.png");
        QVERIFY(scan(scene, how, finish).save(picture, "PNG"));
    }

    const Answer read =
        run({"--calibrate", picture, "--paper", QString::number(paper), "--printer", pdfName});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));
    // The corrections that undo the error: the vertical one moves down, the horizontal one
    // as the paper's rule says.
    const int sense = PrintJob::horizontalCorrectionSense(paper);
    const double vertical = -printerError.y();
    const double horizontal = -sense * printerError.x();
    QVERIFY2(read.out.contains("vertical=") && read.out.contains("horizontal="),
             qPrintable(read.out));
    const auto value = [&read](const QString &key) {
        const qsizetype at = read.out.indexOf(key + '=');
        return read.out.mid(at + key.size() + 1).section('\n', 0, 0).toDouble();
    };
    QVERIFY2(qAbs(value("vertical") - vertical) <= 0.15 &&
                 qAbs(value("horizontal") - horizontal) <= 0.15,
             qPrintable(read.out));
    // Stored as the PDF destination's own; the settings file is no part of it.
    QVERIFY(!QFile::exists(PelmoProcess::dataFolder(home()) + "/pelmo.ini"));
    Layout stored;
    SavedLayout::load(PelmoProcess::dataFolder(home()), stored);
    const PaperCorrections *own = stored.printerCorrections().own(QStringLiteral("pdf"));
    QVERIFY(own);
    QCOMPARE(own->text(paper, PaperCorrections::Vertical).toDouble(), value("vertical"));

    // The next print, put off by the same printer, lands where it was typed.
    const std::optional<QRectF> box = printedPicture(paper);
    QVERIFY(box);
    const QPointF landed = box->topLeft() + printerError;
    QVERIFY2(qAbs(landed.x() - 10) < PlaceToleranceMm && qAbs(landed.y() - 20) < PlaceToleranceMm,
             qPrintable(describe(*box) +
                        QString(", on the paper at %1, %2").arg(landed.x()).arg(landed.y())));
}

void SheetCalibrationTest::refusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason"); // a part of the message
    // clang-format off
    QTest::newRow("on a white table")   << "white"      << "";
    QTest::newRow("upside down")        << "upsideDown" << "上下反転";
    QTest::newRow("no such picture")    << "missing"    << "";
    // clang-format on
}

void SheetCalibrationTest::refusals()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    Scene scene = printedSheet(QPointF());
    QVERIFY(!scene.paper.isNull());
    if (how == "white")
        scene.ground = scene.paperWhite;
    if (how == "upsideDown")
        scene.paper = scene.paper.mirrored(true, true);
    const QString picture = m_dir.filePath("refused.png");
    QFile::remove(picture);
    if (how != "missing")
        QVERIFY(scan(scene, Scan(), Finish()).save(picture, "PNG"));

    const Answer read =
        run({"--calibrate", picture, "--paper", "2", "--printer", PrintDevice::pdfDestination()});
    QCOMPARE(read.exitCode, 2);
    QVERIFY2(read.err.contains("pelmo: ") && read.err.size() > 12, qPrintable(read.err));
    QVERIFY2(read.err.contains(reason), qPrintable(read.err));
    // Nothing was stored.
    QVERIFY(!QFile::exists(PelmoProcess::dataFolder(home()) + "/pelmo-printers.ini"));
}

Scene SheetCalibrationTest::printedSheet(QPointF printerError)
{
    QDir(home()).removeRecursively();
    const QString sheet = m_dir.filePath("sheet.pdf");
    QFile::remove(sheet);
    Scene scene;
    scene.paperMm = QSizeF(100, 148);
    if (run({"--test-sheet", "--paper", "2", "--pdf", sheet}).exitCode == 0)
        scene.paper = printedWithError(sheet, scene.paperMm, printerError);
    return scene;
}

std::unique_ptr<Form1> SheetCalibrationTest::windowForTheSheet(TestWindow &window)
{
    auto w = window.open();
    w->selectPaper(2);
    QTimer::singleShot(0, w.get(), [&] {
        FormPrt *dialog = w->formPrt;
        dialog->selectPrinter(dialog->ComboPrt->findText(PrintDevice::pdfDestination()));
        dialog->CommandPrt[1]->click();
    });
    w->CommandOption[4]->click();
    w->CommandAdjust_Click();
    closeDialogsLater();
    return w;
}

// "写真から合わせる": the photo chosen, what was measured shown, "適用" stores it.
void SheetCalibrationTest::fromThePanelsPhoto()
{
    const Scene scene = printedSheet(QPointF(0.9, 1.4));
    QVERIFY(!scene.paper.isNull());
    const QString picture = m_dir.filePath("panel-photo.jpg");
    QVERIFY(SheetPictures::photo(scene, Photo(), Finish()).save(picture, "JPEG", 90));

    TestWindow window(QString(), dataHome());
    auto w = windowForTheSheet(window);
    window.desktop.chosenFile = picture;
    QString result;
    bool applyOn = false;
    QTimer::singleShot(0, w.get(), [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        result = dialog->findChild<QLabel *>("LabelResult")->text();
        auto *apply = dialog->findChild<QPushButton *>("CommandApply");
        applyOn = apply->isEnabled();
        apply->click();
    });
    w->PictureAdjust->CommandPhotoSheet->click();
    QVERIFY2(window.desktop.messages.isEmpty(), qPrintable(window.desktop.texts().join(" | ")));
    QVERIFY2(applyOn, qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("新しい調節値")), qPrintable(result));
    const PaperCorrections *own = w->layout().printerCorrections().own(QStringLiteral("pdf"));
    QVERIFY(own);
    QVERIFY2(qAbs(own->text(2, PaperCorrections::Vertical).toDouble() + 1.4) <= 0.15,
             qPrintable(own->text(2, PaperCorrections::Vertical)));
    QVERIFY2(qAbs(own->text(2, PaperCorrections::Horizontal).toDouble() - 0.9) <= 0.15,
             qPrintable(own->text(2, PaperCorrections::Horizontal)));
    // The panel now shows that printer's rows.
    QCOMPARE(w->PictureAdjust->chosenPrinter(), QStringLiteral("pdf"));
    QCOMPARE(w->PictureAdjust->TextPt[2]->text(), own->text(2, PaperCorrections::Vertical));
}

// "スキャンして合わせる" through libsane, with the tests' own backend serving the scan.
void SheetCalibrationTest::fromThePanelsScanner()
{
#ifndef PELMO_SANE_BACKEND_DIR
    QSKIP("the tests' SANE backend was not built (no sane/sane.h)");
#else
    if (!SaneLibrary::functions())
        QSKIP("libsane (package libsane1) is not installed");
    const Scene scene = printedSheet(QPointF(-1.1, 0.6));
    QVERIFY(!scene.paper.isNull());
    QFile conf(m_dir.filePath("dll.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("pelmotest\n") > 0);
    conf.close();
    QVERIFY(scan(scene, Scan(), Finish()).save(m_dir.filePath("scan.ppm"), "PPM"));
    qputenv("SANE_CONFIG_DIR", m_dir.path().toUtf8());
    qputenv("LD_LIBRARY_PATH", PELMO_SANE_BACKEND_DIR);
    qputenv("PELMO_TEST_SCAN", m_dir.filePath("scan.ppm").toUtf8());
    qputenv("PELMO_TEST_SCAN_DPI", "300");

    TestWindow window(QString(), dataHome());
    auto w = windowForTheSheet(window);
    QString result;
    QTimer::singleShot(0, w.get(), [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        auto *scanButton = dialog->findChild<QPushButton *>("CommandScan");
        QTRY_VERIFY_WITH_TIMEOUT(scanButton->isEnabled(), 20000);
        scanButton->click();
        auto *apply = dialog->findChild<QPushButton *>("CommandApply");
        QTRY_VERIFY_WITH_TIMEOUT(apply->isEnabled(), 30000);
        result = dialog->findChild<QLabel *>("LabelResult")->text();
        apply->click();
    });
    w->PictureAdjust->CommandScanSheet->click();
    QVERIFY2(result.contains(QStringLiteral("新しい調節値")), qPrintable(result));
    const PaperCorrections *own = w->layout().printerCorrections().own(QStringLiteral("pdf"));
    QVERIFY(own);
    QVERIFY(qAbs(own->text(2, PaperCorrections::Vertical).toDouble() + 0.6) <= 0.15);
    QVERIFY(qAbs(own->text(2, PaperCorrections::Horizontal).toDouble() + 1.1) <= 0.15);
#endif
}

QTEST_MAIN(SheetCalibrationTest)
#include "tst_sheet_calibration.moc"
