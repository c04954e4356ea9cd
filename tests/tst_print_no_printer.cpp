// The print dialog and the print command when no CUPS scheduler can be reached: the
// dialog opens, says so in one line, and prints to a PDF file.
#include "print/form_prt.h"
#include "printer/pdf_probe.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class NoPrinterTest : public QObject
{
    Q_OBJECT

  private slots:
    void dialogOffersTheFileAndExports();
};

void NoPrinterTest::dialogOffersTheFileAndExports()
{
    TestWindow home;
    Form1 &w = home.start();
    const QStringList &asked = home.desktop.suggestedSaves;
    QImage picture(151, 102, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(home.path("black.png"), "PNG"));
    QVERIFY(w.LoadIntoPreview(home.path("black.png"), false));
    w.selectPaper(0); // Ａ４
    w.TextImg1Ichi[0]->setText("10");
    w.TextImg1Ichi[1]->setText("20");

    const auto print = [&] {
        bool shown = false;
        QTimer::singleShot(0, &w, [&] {
            FormPrt *dialog = w.formPrt;
            shown = dialog->isVisible();
            QCOMPARE(dialog->ComboPrt->count(), 1);
            QCOMPARE(dialog->ComboPrt->currentText(), QString("PDFファイルに保存"));
            QVERIFY(dialog->LabelNoPrinter->isVisible());
            QVERIFY(dialog->CommandPrt[0]->isEnabled());
            QVERIFY(!dialog->Command2->isEnabled());
            dialog->CommandPrt[0]->click();
        });
        QElapsedTimer opening;
        opening.start();
        w.CommandOption[4]->click();
        qInfo("print dialog shown and closed in %lld ms", opening.elapsed());
        return shown;
    };

    // Cancelled in the save dialog: nothing is written and nothing is said.
    QVERIFY(print());
    QCOMPARE(asked.size(), 1);
    QVERIFY(home.desktop.messages.isEmpty());
    QVERIFY(!w.formPrt->device().jobOpen());
    QVERIFY(QDir(home.home()).entryList({"*.pdf*"}, QDir::Files).isEmpty());

    const QString answer = home.path("black.pdf");
    home.desktop.savedFile = answer;
    QVERIFY(print());
    QCOMPARE(asked.size(), 2);
    // Beside the picture, named after it.
    QCOMPARE(asked.last(), answer);
    QVERIFY2(home.desktop.messages.isEmpty(), qPrintable(home.desktop.texts().join(" | ")));
    const std::optional<PdfProbe::Info> info = PdfProbe::info(answer);
    QVERIFY(info);
    QCOMPARE(info->pages, 1);
    QVERIFY(qAbs(info->pageMm.width() - 210) < 0.3 && qAbs(info->pageMm.height() - 297) < 0.3);
    // The file is the paper: the picture at its paper position, from the page's corner.
    const std::optional<QRectF> box = PdfProbe::darkBox(answer, 1, 600);
    QVERIFY(box);
    QVERIFY2(qAbs(box->left() - 10) < 0.1 && qAbs(box->top() - 20) < 0.1 &&
                 qAbs(box->width() - 40) < 0.1 && qAbs(box->height() - 27) < 0.1,
             qPrintable(QString("%1, %2").arg(box->left()).arg(box->top())));
}

int main(int argc, char **argv)
{
    // A socket that nobody listens on: the scheduler refuses at once, so this process
    // sees no printer at all.
    QTemporaryDir socketDir;
    const QByteArray socketPath = QFile::encodeName(socketDir.filePath("cups.sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        qFatal("cannot make the closed scheduler socket");
    qputenv("CUPS_SERVER", socketPath);
    QApplication app(argc, argv);
    NoPrinterTest test;
    const int status = QTest::qExec(&test, argc, argv);
    ::close(fd);
    return status;
}

#include "tst_print_no_printer.moc"
