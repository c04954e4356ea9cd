// Scanning through the real libsane, with a backend of the tests' own that serves a
// picture made here: the device list, a page in each of the frame layouts scanners send,
// the reader measuring the scanned sheet, a cancelled scan and the failures.
#include "calibration/sane_library.h"
#include "calibration/sane_scanner.h"
#include "calibration/scan_job.h"
#include "calibration/sheet_reader.h"
#include "sheet_pictures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace SheetPictures;

class ScannerTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void listsTheScanner();
    void scansAPage_data();
    void scansAPage();
    void cancelsAScan();
    void failsWithAReason_data();
    void failsWithAReason();

  private:
    QTemporaryDir m_dir;
    CalibrationChart::Chart m_chart;
    Print m_print;
    QImage m_sheet; // the scan the backend serves
};

// Runs once before every other test: the dll.conf in the temporary folder and the two environment
// variables make libsane load only the test backend. The backend is then pointed at the sheet
// saved here as PPM, served at 300 dpi.
void ScannerTest::initTestCase()
{
    if (!SaneLibrary::functions())
        QSKIP("libsane (package libsane1) is not installed");
    QVERIFY(m_dir.isValid());
    // libsane's dll backend loads only the tests' backend, from the build folder.
    QFile conf(m_dir.filePath("dll.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("pelmotest\n") > 0);
    conf.close();
    qputenv("SANE_CONFIG_DIR", m_dir.path().toUtf8());
    qputenv("LD_LIBRARY_PATH", PELMO_SANE_BACKEND_DIR);

    m_chart.paperMm = QSizeF(100, 148);
    m_chart.paperName = QStringLiteral("はがき");
    // The misprint the reader must recover in scansAPage: a shift of -2.4 mm and 1.7 mm, and
    // scales of 1.003 and 0.998.
    m_print = {m_chart.paperMm, QPointF(-2.4, 1.7), 1.003, 0.998};
    Scene scene;
    scene.paper = printedPaper(m_chart, m_print, 16);
    scene.paperMm = m_chart.paperMm;
    Scan how;
    how.degrees = 1.1;
    how.scaleError = 0.005;
    Finish finish;
    finish.noise = 3;
    // The served sheet is tilted by 1.1 degrees, off in scale by 0.005 and noisy, so the reader is
    // tested on an imperfect scan rather than the bare print.
    m_sheet = scan(scene, how, finish);
    const QString path = m_dir.filePath("sheet.ppm");
    QVERIFY(m_sheet.save(path, "PPM"));
    qputenv("PELMO_TEST_SCAN", path.toUtf8());
    qputenv("PELMO_TEST_SCAN_DPI", "300");
}

void ScannerTest::listsTheScanner()
{
    ScanJob job(makeSaneScanner());
    QSignalSpy listed(&job, &ScanJob::devicesListed);
    QVERIFY(job.listDevices());
    // A second request while the first is still pending must be refused; only after devicesListed
    // arrives is the job free again, as the last check confirms.
    QVERIFY(!job.listDevices()); // one request at a time
    QVERIFY(listed.wait(20000));
    // devicesListed carries the device list first and an error text second; an empty text means
    // the listing succeeded.
    const auto devices = listed.at(0).at(0).value<QList<Scanner::Device>>();
    QCOMPARE(listed.at(0).at(1).toString(), QString());
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices[0].name, QString("pelmotest:flatbed"));
    QCOMPARE(devices[0].label, QString("Pelmora test flatbed"));
    QVERIFY(!job.isBusy());
}

void ScannerTest::scansAPage_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::newRow("colour in one frame") << QByteArray();
    QTest::newRow("red, green and blue one after another") << QByteArray("separate");
    QTest::newRow("16-bit samples") << QByteArray("16bit");
}

void ScannerTest::scansAPage()
{
    QFETCH(QByteArray, frames);
    // An empty value selects the backend's single colour frame. The hold is cleared so a setting
    // left by cancelsAScan cannot stall this scan.
    qputenv("PELMO_TEST_SCAN_FRAMES", frames);
    qunsetenv("PELMO_TEST_SCAN_HOLD");

    ScanJob job(makeSaneScanner());
    QSignalSpy progressed(&job, &ScanJob::progressed);
    QSignalSpy scanned(&job, &ScanJob::scanned);
    QSignalSpy failed(&job, &ScanJob::failed);
    QVERIFY(job.scan(QStringLiteral("pelmotest:flatbed"), 300));
    // If the scan fails instead, the failure's reason becomes the message of this check.
    QVERIFY2(scanned.wait(60000),
             failed.isEmpty() ? "" : qPrintable(failed.at(0).at(0).toString()));
    const QImage picture = scanned.at(0).at(0).value<QImage>();
    QCOMPARE(picture.size(), m_sheet.size());
    // Whatever frame layout or sample depth the backend sends, the assembled picture must equal
    // the served sheet pixel for pixel.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), m_sheet);
    QVERIFY(!progressed.isEmpty());
    // Every progress value lies in 0 to 100, and the last one reports completion.
    QCOMPARE(progressed.last().at(0).toInt(), 100);
    for (const auto &p : progressed)
        QVERIFY(p.at(0).toInt() >= 0 && p.at(0).toInt() <= 100);

    // With the tilt, scale error and noise of the served sheet, the shift must come back within
    // 0.2 mm and each scale within 0.001.
    const SheetReader::Result result = SheetReader::read(picture, m_chart);
    QVERIFY2(result.measurement, qPrintable(result.reason));
    QVERIFY(std::abs(result.measurement->shiftMm.x() - m_print.shiftMm.x()) <= 0.2);
    QVERIFY(std::abs(result.measurement->shiftMm.y() - m_print.shiftMm.y()) <= 0.2);
    QVERIFY(std::abs(result.measurement->scaleX - m_print.scaleX) <= 0.001);
    QVERIFY(std::abs(result.measurement->scaleY - m_print.scaleY) <= 0.001);
}

void ScannerTest::cancelsAScan()
{
    qunsetenv("PELMO_TEST_SCAN_FRAMES");
    qputenv("PELMO_TEST_SCAN_HOLD", "1"); // the scanner stops halfway until cancelled
    ScanJob job(makeSaneScanner());
    QSignalSpy cancelled(&job, &ScanJob::cancelled);
    QSignalSpy scanned(&job, &ScanJob::scanned);
    // The lambda cancels once progress reaches 50 %. The hold keeps the backend stopped there, so
    // the scan cannot finish before the cancel. The connection is kept so it can be removed before
    // the second scan, which would otherwise be cancelled as well.
    const QMetaObject::Connection cancelling =
        connect(&job, &ScanJob::progressed, &job, [&job](int percent) {
            if (percent >= 50)
                job.cancel();
        });
    QVERIFY(job.scan(QStringLiteral("pelmotest:flatbed"), 300));
    QVERIFY(cancelled.wait(60000));
    QVERIFY(scanned.isEmpty());
    qunsetenv("PELMO_TEST_SCAN_HOLD");
    disconnect(cancelling);

    // The scanner is free again: the next scan goes through.
    QVERIFY(job.scan(QStringLiteral("pelmotest:flatbed"), 300));
    QVERIFY(scanned.wait(60000));
}

void ScannerTest::failsWithAReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("saying");
    // clang-format off
    QTest::newRow("no such scanner")      << "pelmotest:nothing"  << QByteArray("sheet.ppm") << "スキャンできませんでした";
    // The device exists, but the file it should serve does not. Both rows expect the same message
    // text.
    QTest::newRow("the scanner refuses")  << "pelmotest:flatbed"  << QByteArray("missing.ppm") << "スキャンできませんでした";
    // clang-format on
}

void ScannerTest::failsWithAReason()
{
    QFETCH(QString, device);
    QFETCH(QByteArray, file);
    QFETCH(QString, saying);
    // Each row points the backend at its own file inside the temporary folder.
    qputenv("PELMO_TEST_SCAN", m_dir.filePath(file).toUtf8());
    ScanJob job(makeSaneScanner());
    QSignalSpy failed(&job, &ScanJob::failed);
    QVERIFY(job.scan(device, 300));
    QVERIFY(failed.wait(20000));
    QVERIFY2(failed.at(0).at(0).toString().contains(saying),
             qPrintable(failed.at(0).at(0).toString()));
    // Restores the served sheet so that later rows and tests scan the real picture again.
    qputenv("PELMO_TEST_SCAN", m_dir.filePath("sheet.ppm").toUtf8());
}

QTEST_MAIN(ScannerTest)
#include "tst_scanner.moc"
