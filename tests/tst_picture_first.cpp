// Large photos: on screen at once from a reduced read, their full pixels read on a
// worker; every step that needs the pixels waits for them.
#include "app/main_window.h"
#include "base/file_stamp.h"
#include "heif_files.h"
#include "paper/paper_view.h"
#include "picture/picture_service.h"
#include "picture/preview_area.h"
#include "picture/preview_image.h"
#include "picture_files.h"
#include "print/form_prt.h"
#include "printer/pdf_probe.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr int Width = 2400; // 4.3 M pixels: read in two steps
constexpr int Height = 1800;

// Black and white squares of 2 pixels: the full read keeps them, a read at 1/4 or 1/8
// turns them into grey.
QImage checker(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = ((x / 2 + y / 2) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

// The share of near-black and near-white pixels in a grey or colour picture.
double contrast(const QImage &picture, QRect region)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    region &= grey.rect();
    if (region.isEmpty())
        return 0;
    qint64 extremes = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = region.left(); x <= region.right(); ++x)
            extremes += line[x] < 64 || line[x] > 192;
    }
    return double(extremes) / (qint64(region.width()) * region.height());
}

double contrast(const QImage &picture)
{
    return contrast(picture, picture.rect());
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PictureFirstTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWindow> m_home;

    QString writeChecker(const QString &name, int w = Width, int h = Height)
    {
        const QString path = m_home->path(name);
        return checker(w, h).save(path, "JPEG", 95) ? path : QString();
    }

  private slots:
    void init() { m_home = std::make_unique<TestWindow>(); }

    void cleanup()
    {
        m_home.reset();
        // Reads dropped by a test finish before the next test starts.
        QThreadPool::globalInstance()->waitForDone();
    }

    // First: a test that exits (the save at exit) ends every modal loop after it.
    void printRightAfterUsesFullPixels()
    {
        const QString printer = PdfProbe::testPrinter();
        if (printer.isEmpty() || PdfProbe::pdfFolder().isEmpty() ||
            !PdfProbe::run("lpstat", {"-p", printer}).ok) {
            if (PdfProbe::printerRequired())
                QFAIL("The CUPS PDF test printer is missing: source scripts/start-cups.sh");
            QSKIP("No CUPS PDF test printer (source scripts/start-cups.sh to print)");
        }
        QTRY_VERIFY_WITH_TIMEOUT(PdfProbe::queueIdle(printer), 240000);
        PdfProbe::removePdfFiles();

        Form1 &w = m_home->start();
        w.TextImg1Ichi[0]->setText("10");
        w.TextImg1Ichi[1]->setText("20");
        const QString path = writeChecker("big.jpg");
        bool driven = false;
        // Runs inside the dialog's modal loop: the picture comes in while the dialog is
        // open, and printing starts before its full read can be in.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.LoadIntoPreview(path, true));
            QVERIFY(!w.fullPictureReady());
            FormPrt *dialog = w.formPrt;
            QVERIFY(dialog && dialog->isVisible());
            dialog->selectPrinter(dialog->ComboPrt->findText(printer));
            dialog->ComboPSL->setCurrentIndex(
                dialog->ComboPSL->findText("000 NoSetting", Qt::MatchStartsWith));
            dialog->TextPrt->setText("1");
            driven = true;
            dialog->CommandPrt[0]->click();
        });
        w.CommandOption[4]->click();
        QVERIFY(driven);
        QVERIFY2(m_home->desktop.messages.isEmpty(),
                 qPrintable(m_home->desktop.messages.value(0).text));

        // A whole photo on the page takes the PDF printer a while on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(PdfProbe::queueIdle(printer), 240000);
        QTRY_VERIFY_WITH_TIMEOUT(PdfProbe::pdfFiles().size() == 1 &&
                                     PdfProbe::info(PdfProbe::pdfFiles().first()),
                                 240000);
        // The middle of the page lies well inside the 635 x 476 mm picture.
        QTemporaryDir dir;
        const QString prefix = dir.filePath("page");
        QVERIFY(PdfProbe::run("pdftoppm", {"-r", "300", "-gray", "-f", "1", "-l", "1",
                                           "-singlefile", PdfProbe::pdfFiles().first(), prefix})
                    .ok);
        const QImage page(prefix + ".pgm");
        QVERIFY(!page.isNull());
        const QRect middle(page.width() / 3, page.height() / 3, page.width() / 3,
                           page.height() / 3);
        QVERIFY2(contrast(page, middle) > 0.5, qPrintable(QString::number(contrast(page, middle))));
    }

    void previewFirst()
    {
        Form1 &w = m_home->start();
        const QString path = writeChecker("big.jpg");
        QVERIFY(w.LoadIntoPreview(path, true));
        // Shown at once from the reduced read, at the true size of the whole picture.
        QVERIFY(!w.fullPictureReady());
        const QImage shown = w.Picture1->imageSource()->picture();
        QVERIFY2(shown.width() <= Width / 4 && shown.width() * Height == shown.height() * Width,
                 qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
        QVERIFY(contrast(shown) < 0.1);
        QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("635.0"));
        QCOMPARE(w.LabelPicsize[1]->text(), QStringLiteral("476.3"));

        const QImage full = w.currentPicture();
        QVERIFY(w.fullPictureReady());
        QCOMPARE(full.size(), QSize(Width, Height));
        QVERIFY(contrast(full) > 0.6);
        QCOMPARE(w.Picture1->imageSource()->picture().cacheKey(), full.cacheKey());
        QCOMPARE(w.Picture2->image1()->picture().cacheKey(), full.cacheKey());
        QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("635.0"));
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    // A camera's photo: the thumbnail it carries is on screen at once, at the photo's
    // true size, and the full pixels take its place.
    void cameraThumbnailFirst()
    {
        Form1 &w = m_home->start();
        const QString path = m_home->path("camera.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PictureFiles::jpegWithExifThumbnail(
            checker(Width, Height),
            PictureFiles::encode(PictureFiles::filled(160, 120, Qt::red), "JPEG")));
        file.close();

        QVERIFY(w.LoadIntoPreview(path, true));
        QVERIFY(!w.fullPictureReady());
        const QImage shown = w.Picture1->imageSource()->picture();
        QCOMPARE(shown.size(), QSize(160, 120));
        QVERIFY(shown.pixelColor(80, 60).red() > 200 && shown.pixelColor(80, 60).green() < 60);
        QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("635.0"));

        const QImage full = w.currentPicture();
        QCOMPARE(full.size(), QSize(Width, Height));
        QVERIFY(contrast(full) > 0.6);
        QCOMPARE(w.Picture1->imageSource()->picture().cacheKey(), full.cacheKey());
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    // A phone's HEIC: the thumbnail it carries is on screen at once, turned upright as
    // the photo is, and the photo's own decode takes its place.
    void heifThumbnailFirst()
    {
        Form1 &w = m_home->start();
        // 1.1 M pixels, stored on its side with a thumbnail that has no turn of its own.
        const QByteArray bytes =
            HeifFiles::encode(PictureFiles::quarters(1280, 880), heif_compression_HEVC,
                              heif_orientation_rotate_90_cw, {320, heif_orientation_normal});
        QVERIFY2(!bytes.isEmpty(), "libheif has no HEVC encoder");
        const QString path = m_home->path("phone.heic");
        QVERIFY(PictureFiles::writeBytes(path, bytes));
        const QList<QRgb> upright{qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 255, 255),
                                  qRgb(0, 255, 0)};

        QVERIFY(w.LoadIntoPreview(path, true));
        QVERIFY(!w.fullPictureReady());
        const QImage shown = w.Picture1->imageSource()->picture();
        QCOMPARE(shown.size(), QSize(220, 320));
        QCOMPARE(PictureFiles::quarterColours(shown), upright);
        // Measured as the whole photo, upright, from the start.
        QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("232.8"));
        QCOMPARE(w.LabelPicsize[1]->text(), QStringLiteral("338.7"));

        const QImage full = w.currentPicture();
        QVERIFY(w.fullPictureReady());
        QCOMPARE(full.size(), QSize(880, 1280));
        QCOMPARE(PictureFiles::quarterColours(full), upright);
        QCOMPARE(w.Picture1->imageSource()->picture().cacheKey(), full.cacheKey());
        QCOMPARE(w.Picture2->image1()->picture().cacheKey(), full.cacheKey());
        QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("232.8"));
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    // The last picture of a large photo, a 13 MB bitmap here: the window starts with a
    // few of its rows and reads the rest on the worker. An exit before that read is in
    // leaves the good file as it is.
    void lastBitmapFirst_data()
    {
        QTest::addColumn<bool>("exitAtOnce");
        QTest::newRow("kept open") << false;
        QTest::newRow("closed at once") << true;
    }

    void lastBitmapFirst()
    {
        QFETCH(bool, exitAtOnce);
        const QString lastPicture = m_home->dataFolder() + u'/' + Handover::SharedFile;
        {
            Form1 &first = m_home->start();
            QVERIFY(first.LoadIntoPreview(m_home->write("big.bmp", checker(Width, Height), "BMP"),
                                          true));
            first.layout().setCaption(m_home->path("big.bmp"));
            first.queryUnload();
        }
        const QByteArray saved = bytesOf(lastPicture);
        QCOMPARE(saved.size(), qsizetype(54 + Width * Height * 3));
        const std::optional<FileStamp> stamp = FileStamp::of(lastPicture);
        QVERIFY(stamp);

        Form1 &w = m_home->start();
        QVERIFY(!w.fullPictureReady());
        const QImage shown = w.Picture1->imageSource()->picture();
        QVERIFY2(shown.width() <= Width / 4 &&
                     std::abs(shown.width() * Height - shown.height() * Width) <= Width * 2,
                 qPrintable(QString("%1 x %2").arg(shown.width()).arg(shown.height())));
        QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("635.0"));
        QCOMPARE(w.Label1->text(), m_home->path("big.bmp"));
        if (exitAtOnce) {
            w.queryUnload();
        } else {
            const QImage full = w.currentPicture();
            QCOMPARE(full.size(), QSize(Width, Height));
            QVERIFY(contrast(full) > 0.6);
            QCOMPARE(w.Picture1->imageSource()->picture().cacheKey(), full.cacheKey());
            w.queryUnload();
        }
        // Read whole and untouched: not written again.
        QCOMPARE(FileStamp::of(lastPicture), stamp);
        QVERIFY(bytesOf(lastPicture) == saved);
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    // A photo whose data turns out bad only past its first rows: its thumbnail was on
    // screen meanwhile, and the window goes back to what it showed before, with a word.
    void refusedAfterItsThumbnail()
    {
        Form1 &w = m_home->start();
        QVERIFY(w.LoadIntoPreview(m_home->write("before.png", checker(300, 200)), true));
        w.layout().setCaption(QStringLiteral("before"));
        QByteArray bytes = PictureFiles::jpegWithExifThumbnail(
            checker(Width, Height),
            PictureFiles::encode(PictureFiles::filled(160, 120, Qt::red), "JPEG"));
        // A second frame header after the scan: the decoder stops there with an error.
        bytes.insert(bytes.size() - 2,
                     QByteArray("\xFF\xC0\0\x0B\x08\0\x10\0\x10\x01\x01\x11\0", 13));
        const QString path = m_home->path("camera.jpg");
        QVERIFY(PictureFiles::writeBytes(path, bytes));

        QVERIFY(w.LoadIntoPreview(path, true));
        QVERIFY(!w.fullPictureReady());
        QCOMPARE(w.Picture1->imageSource()->picture().size(), QSize(160, 120));
        QCOMPARE(w.currentPicture().size(), QSize(300, 200));
        QCOMPARE(w.Picture1->imageSource()->picture().size(), QSize(300, 200));
        QCOMPARE(w.Label1->text(), QStringLiteral("before"));
        QCOMPARE(m_home->desktop.messages.size(), 1);
        QVERIFY(m_home->desktop.messages.first().text.contains(QStringLiteral("読み込めない")));
    }

    void smallPicturesAtOnce()
    {
        Form1 &w = m_home->start();
        QVERIFY(w.LoadIntoPreview(writeChecker("small.jpg", 1200, 900), true));
        QVERIFY(w.fullPictureReady());
        QVERIFY(contrast(w.Picture1->imageSource()->picture()) > 0.6);
    }

    void stepsRightAfterUseFullPixels_data()
    {
        QTest::addColumn<QString>("step");
        // clang-format off
        QTest::newRow("turn")         << "turn";
        QTest::newRow("save at exit") << "save";
        // clang-format on
    }

    void stepsRightAfterUseFullPixels()
    {
        QFETCH(QString, step);
        Form1 &w = m_home->start();
        QVERIFY(w.LoadIntoPreview(writeChecker("big.jpg"), true));
        QVERIFY(!w.fullPictureReady());
        if (step == "turn") {
            w.RotatePicture();
            QVERIFY(w.fullPictureReady());
            const QImage turned = w.currentPicture();
            QCOMPARE(turned.size(), QSize(Height, Width));
            QVERIFY(contrast(turned) > 0.6);
        } else {
            w.queryUnload();
            const std::optional<QImage> saved =
                PictureService::loadPicture(m_home->dataFolder() + u'/' + Handover::SharedFile);
            QVERIFY(saved);
            QCOMPARE(saved->size(), QSize(Width, Height));
            QVERIFY(contrast(*saved) > 0.6);
        }
    }

    void secondPictureWins_data()
    {
        QTest::addColumn<bool>("secondLarge");
        // clang-format off
        QTest::newRow("large after large") << true;
        QTest::newRow("small after large") << false;
        // clang-format on
    }

    void secondPictureWins()
    {
        QFETCH(bool, secondLarge);
        Form1 &w = m_home->start();
        const QString first = writeChecker("first.jpg");
        const QString second = secondLarge ? writeChecker("second.jpg", Height, Width)
                                           : m_home->write("second.png", checker(300, 200));
        QVERIFY(w.LoadIntoPreview(first, true));
        w.Picture1_OLEDragDrop({second});
        QCOMPARE(w.Label1->text(), second);
        QCOMPARE(w.fullPictureReady(), !secondLarge);
        const QSize expected = secondLarge ? QSize(Height, Width) : QSize(300, 200);
        QCOMPARE(w.currentPicture().size(), expected);
        // The first read, cancelled or finished in the meantime, never comes back.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(w.currentPicture().size(), expected);
        QCOMPARE(w.Picture1->imageSource()->picture().size(), expected);
        QCOMPARE(w.Label1->text(), second);
        QVERIFY(m_home->desktop.messages.isEmpty());
    }

    void handoverAnsweredWhenComplete()
    {
        m_home->dataFolder();
        PictureFiles::writeBytes(m_home->dataFolder() + u'/' + Handover::SuiteMarker, {});
        Form1 &w = m_home->start();
        QTRY_VERIFY(w.handoverServer() && w.handoverServer()->isListening());
        QVERIFY(checker(Width, Height)
                    .save(m_home->dataFolder() + u'/' + Handover::SharedFile, "JPEG", 95));

        QProcess sender;
        bool completeAtAnswer = false;
        QSize sizeAtAnswer;
        connect(&sender, &QProcess::finished, this, [&] {
            completeAtAnswer = w.fullPictureReady();
            if (completeAtAnswer)
                sizeAtAnswer = w.currentPicture().size();
        });
        sender.start(QStringLiteral(PELMO_BINARY_DIR "/pelmo/pelmo-send"), {"123_1"});
        QVERIFY(sender.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QProcess::NotRunning, 20000);
        QCOMPARE(sender.exitCode(), 0);
        QVERIFY(completeAtAnswer);
        QCOMPARE(sizeAtAnswer, QSize(Width, Height));
        QCOMPARE(w.Label1->text(), QStringLiteral("Tessilから取り込み"));
    }
};

QTEST_MAIN(PictureFirstTest)
#include "tst_picture_first.moc"
