// The print dialog and the print command when the system has no printer at all.
#include "print/form_prt.h"
#include "test_window.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class NoPrinterTest : public QObject
{
    Q_OBJECT

  private slots:
    void dialogSaysSoAndPrintingSendsNothing();
};

void NoPrinterTest::dialogSaysSoAndPrintingSendsNothing()
{
    TestWindow home;
    Form1 &w = home.start();
    const QList<FakeDesktop::Message> &messages = home.desktop.messages;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(home.path("black.png"), "PNG"));
    QVERIFY(w.LoadIntoPreview(home.path("black.png"), false));

    bool shown = false;
    QTimer::singleShot(0, &w, [&] {
        shown = w.formPrt->isVisible();
        QCOMPARE(w.formPrt->ComboPrt->count(), 0);
        w.formPrt->CommandPrt[0]->click();
    });
    w.CommandOption[4]->click();
    QVERIFY(shown);

    const QString noPrinter =
        "プリンタが接続されていないか、プリンタドライバがインストールされていません";
    QCOMPARE(messages.size(), 2);
    // When the dialog is made, then again when printing is asked for.
    for (const FakeDesktop::Message &message : messages) {
        QCOMPARE(message.icon, QMessageBox::Critical);
        QCOMPARE(message.text, noPrinter);
        QCOMPARE(message.title, QString("印刷"));
    }
    QVERIFY(!w.formPrt->device().jobOpen());
}

int main(int argc, char **argv)
{
    // No scheduler answers on this socket, so this process sees no printer at all.
    qputenv("CUPS_SERVER", "/nonexistent/pelmo-no-scheduler.sock");
    QApplication app(argc, argv);
    NoPrinterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_no_printer.moc"
