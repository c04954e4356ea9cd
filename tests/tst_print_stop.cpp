// Asked to end from outside (a stop signal, the end of the desktop session, a lost
// display) while the print dialog or its preview is open: the program ends as キャンセル
// would end the dialog. No job goes out, and the settings are saved as at every end.
#include "layout/settings_file.h"
#include "print/form_prt.h"
#include "print/print_preview.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

class PrintStopTest : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { PELMO_REQUIRE_TEST_PRINTER(); }
    void init() { m_home = std::make_unique<TestWindow>(); }
    void cleanup();
    void stopWhileOpen_data();
    void stopWhileOpen();

  private:
    std::unique_ptr<TestWindow> m_home;
};

void PrintStopTest::cleanup()
{
    m_home.reset();
    // Ending the program ends every event loop and keeps the next one from starting; a
    // short run of the application's own loop clears that for the next case.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void PrintStopTest::stopWhileOpen_data()
{
    QTest::addColumn<bool>("inPreview");
    QTest::addColumn<bool>("printedBefore"); // the dialog's last answer was "印刷開始"
    // clang-format off
    QTest::newRow("print dialog")                 << false << false;
    QTest::newRow("print dialog, printed before") << false << true;
    QTest::newRow("its preview")                  << true  << false;
    // clang-format on
}

void PrintStopTest::stopWhileOpen()
{
    QFETCH(bool, inPreview);
    QFETCH(bool, printedBefore);
    auto w = m_home->open();
    const QString picture = m_home->path("black.png");
    QVERIFY(PictureFiles::writeBytes(
        picture, PictureFiles::encode(PictureFiles::filled(151, 102, Qt::black), "PNG")));
    QVERIFY(w->LoadIntoPreview(picture, false));
    w->selectPaper(5);
    const auto chooseTestPrinter = [&w] {
        FormPrt *dialog = w->formPrt;
        dialog->selectPrinter(dialog->ComboPrt->findText(PdfProbe::testPrinter()));
        dialog->ComboPSL->setCurrentIndex(0);
    };
    if (printedBefore) {
        QTimer::singleShot(0, w.get(), [&] {
            chooseTestPrinter();
            w->formPrt->CommandPrt[0]->click();
        });
        const int lastBefore = PdfProbe::lastJob();
        w->CommandOption[4]->click();
        QCOMPARE(PdfProbe::jobsSince(lastBefore), 1);
    }
    const int lastBefore = PdfProbe::lastJob();
    QVERIFY(!QFile::exists(m_home->dataFolder() + u'/' + SettingsFile::FileName));

    bool stopped = false;
    const auto stop = [&] {
        stopped = true;
        w->queryUnload(Form1::Ending::FromOutside);
    };
    QTimer::singleShot(0, w.get(), [&] {
        chooseTestPrinter();
        if (!inPreview) {
            stop();
            return;
        }
        QTimer::singleShot(0, w.get(), [&] {
            QVERIFY(w->printPreview && w->printPreview->isVisible());
            stop();
        });
        w->formPrt->CommandPreview->click();
    });
    w->CommandOption[4]->click();

    QVERIFY(stopped);
    QVERIFY(!w->formPrt->device().jobOpen());
    // Qt hands a job to CUPS before the painter ends, so none can still be on its way.
    QCOMPARE(PdfProbe::jobsSince(lastBefore), 0);
    QVERIFY(m_home->desktop.messages.isEmpty());
    QVERIFY(QFile::exists(m_home->dataFolder() + u'/' + SettingsFile::FileName));
}

QTEST_MAIN(PrintStopTest)
#include "tst_print_stop.moc"
