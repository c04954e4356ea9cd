// Photos through the window: upright through every way a picture comes in, a picture
// too large to hold, and typed magnifications that put any photo on any paper.
#include "desktop_events.h"
#include "layout/settings_file.h"
#include "paper/paper_view.h"
#include "picture/picture_service.h"
#include "picture/preview_area.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "test_window.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace PictureFiles;

namespace {

// Pure colours for the quarters of the test photo, compared in the order top-left, top-right,
// bottom-left, bottom-right.
const QRgb R = qRgb(255, 0, 0);
const QRgb G = qRgb(0, 255, 0);
const QRgb B = qRgb(0, 0, 255);
const QRgb W = qRgb(255, 255, 255);

// Types into the magnification box as a user would and leaves it with Return.
void typeMagnification(Form1 &w, const QString &text)
{
    QLineEdit *box = w.ComboIbai->lineEdit();
    box->setFocus();
    // Selecting all first makes the typed text replace the shown magnification instead of adding
    // to it.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// Each test starts a TestWindow, drives its Form1 as a user or another program would, and checks
// the labels, the pictures and the messages the fake desktop recorded.
class PhotosWindowTest : public QObject
{
    Q_OBJECT

  private slots:
    void uprightThroughEveryEntrance_data();
    void uprightThroughEveryEntrance();
    void tooLargeKeepsThePicture();
    void typedMagnificationSizesTheLayout_data();
    void typedMagnificationSizesTheLayout();
};

void PhotosWindowTest::uprightThroughEveryEntrance_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("type");
    // Each of the six entrances is tried with each of three integer types: eighteen rows.
    const std::pair<const char *, ExifType> types[] = {
        {"SHORT", ExifType::Short}, {"LONG", ExifType::Long}, {"SLONG", ExifType::SLong}};
    for (const char *way : {"dialog", "drop", "hand-over argument", "open with", "hand-over key",
                            "restored last picture"})
        for (const auto &[name, type] : types)
            QTest::addRow("%s, %s", way, name) << QString::fromLatin1(way) << int(type);
}

void PhotosWindowTest::uprightThroughEveryEntrance()
{
    QFETCH(QString, way);
    QFETCH(int, type);
    // Stored 64 x 32, turned clockwise by its Orientation 6: 32 x 64 as seen. Cameras
    // store the tag as any of the integer types.
    const QByteArray photo = jpegWithOrientation(quarters(64, 32), 6, ExifType(type), true);
    const QList<QRgb> upright{B, R, W, G};
    // Only the hand-over argument row starts the window with qhollin as its argument.
    TestWindow home(way == "hand-over argument" ? QStringLiteral("qhollin") : QString());
    const QString data = home.dataFolder();
    const QString file = home.path("photo.jpg");
    QVERIFY(writeBytes(file, photo));
    // Most entrances show the file's path as the caption; the hand-over argument and the hand-over
    // key change it below.
    QString caption = file;
    if (way == "open with") {
        home.options.argument = file;
    } else if (way == "hand-over argument") {
        QVERIFY(writeBytes(data + "/qhollin.sys", photo));
        caption = QStringLiteral("Hollinで作成した判子画像");
    } else if (way == "restored last picture") {
        // Settings with this caption and the photo as pelmo.sys make the window restore both at
        // start.
        SettingsFile::Values settings;
        settings.caption = file;
        QVERIFY(writeBytes(data + "/pelmo.ini", SettingsFile::write(settings, 16)));
        QVERIFY(writeBytes(data + "/pelmo.sys", photo));
    }
    // Started only after the argument, settings and data files are in place.
    Form1 &w = home.start();

    if (way == "dialog") {
        home.desktop.chosenFile = file;
        w.OpenPictureFile();
    } else if (way == "drop") {
        DesktopEvents::dropFileOn(w.Picture1, file);
        QTRY_COMPARE(w.Label1->text(), file);
    } else if (way == "hand-over key") {
        QVERIFY(writeBytes(data + "/qapp5m.sys", QByteArray()));
        QVERIFY(writeBytes(data + "/pelmo.sys", photo));
        // Waits until the server listens, so the hand-over has something to connect to.
        QTRY_VERIFY(w.handoverServer() && w.handoverServer()->isListening());
        QCOMPARE(DesktopEvents::handOver(w.handoverServer()->socketPath(), "122_1"),
                 Handover::answer());
        // The caption the hand-over set becomes the expected one; it need only differ from the
        // path and not be empty.
        caption = w.Label1->text();
        QVERIFY(caption != file && !caption.isEmpty());
    }

    // Any message fails the test, with the messages' texts joined by | as its reason.
    QVERIFY2(home.desktop.messages.isEmpty(), qPrintable(home.desktop.texts().join(u'|')));
    QCOMPARE(w.Label1->text(), caption);
    QCOMPARE(w.currentPicture().size(), QSize(32, 64));
    QCOMPARE(quarterColours(w.currentPicture()), upright);
    // True size and print size follow the upright picture; so does the preview.
    QCOMPARE(w.LabelPicsize[0]->text(), QStringLiteral("8.5"));
    QCOMPARE(w.LabelPicsize[1]->text(), QStringLiteral("16.9"));
    QCOMPARE(w.Picture2->image1()->picture().size(), QSize(32, 64));

    // The last-picture file keeps it upright for the next start.
    w.SaveSettings();
    const std::optional<QImage> saved = PictureService::loadPicture(data + "/pelmo.sys");
    QVERIFY(saved);
    QCOMPARE(saved->size(), QSize(32, 64));
    QCOMPARE(quarterColours(*saved), upright);
}

void PhotosWindowTest::tooLargeKeepsThePicture()
{
    TestWindow home;
    Form1 &w = home.start();
    home.desktop.chosenFile = home.write("good.png", filled(50, 40, Qt::darkGreen));
    w.OpenPictureFile();
    // Kept to show that neither refused open changes the shown picture.
    const QImage before = w.currentPicture();

    // 70000 pixels wide: beyond what any camera makes.
    const QString huge = home.path("huge.png");
    QVERIFY(writeBytes(huge, pngDeclaring(70000, 10)));
    home.desktop.chosenFile = huge;
    w.OpenPictureFile();
    // The same file is tried through the dialog and by a drop, so two warnings are expected.
    DesktopEvents::dropFileOn(w.Picture1, huge);
    QTRY_COMPARE(home.desktop.messages.size(), 2);
    for (const FakeDesktop::Message &message : home.desktop.messages) {
        QCOMPARE(message.icon, QMessageBox::Warning);
        // Each warning names only the file, not its folder.
        QCOMPARE(message.text, QStringLiteral("画像が大きすぎるため開けません\nhuge.png"));
        QCOMPARE(message.title, QStringLiteral("Pelmora[Quillon softアプリ]"));
    }
    QCOMPARE(w.currentPicture(), before);
    QCOMPARE(w.Label1->text(), home.path("good.png"));
}

void PhotosWindowTest::typedMagnificationSizesTheLayout_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("item"); // the list's selection afterwards
    QTest::addColumn<QString>("printWidth");

    // A 200 x 100 picture: 52.9 x 26.5 mm, at "1.0" (item 8) before typing.
    // clang-format off
    QTest::newRow("below the list") << "0.05" << "0.05" << 8  << "2.6";
    // 1.5 matches item 13, so typing it selects that item: 52.9 x 1.5 = 79.4 mm.
    QTest::newRow("list item")      << "1.5"  << "1.5"  << 13 << "79.4";
    // Both a refused number and no number go back to 1.0 at item 8, leaving the width as it was.
    QTest::newRow("refused")        << "9"    << "1.0"  << 8  << "52.9";
    QTest::newRow("no number")      << "x"    << "1.0"  << 8  << "52.9";
    // clang-format on
}

void PhotosWindowTest::typedMagnificationSizesTheLayout()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, item);
    QFETCH(QString, printWidth);
    TestWindow home;
    Form1 &w = home.start();
    QVERIFY(w.LoadIntoPreview(home.write("p.png", filled(200, 100, Qt::darkCyan)), false));
    // The list has 19 items, with 1.0 at index 8 and 0.5 at index 3.
    QCOMPARE(w.ComboIbai->count(), 19);

    typeMagnification(w, typed);
    QCOMPARE(w.layout().magnification(), shown);
    QCOMPARE(w.ComboIbai->currentText(), shown);
    QCOMPARE(w.ComboIbai->currentIndex(), item);
    QCOMPARE(w.LabelPicsize[2]->text(), printWidth);
    const double m = shown.toDouble();
    // The preview width is the true width times the layout's paper scale and the magnification,
    // compared as a float.
    QCOMPARE(w.Picture2->image1()->widthMm(), float(52.9 * double(w.layout().paperScale()) * m));

    // Picking an item from the list replaces a typed magnification.
    w.ComboIbai->setCurrentIndex(3);
    QCOMPARE(w.layout().magnification(), QStringLiteral("0.5"));
    QCOMPARE(w.LabelPicsize[2]->text(), QStringLiteral("26.5"));
}

// QTEST_MAIN makes the QApplication that the window's widgets need.
QTEST_MAIN(PhotosWindowTest)
#include "tst_photos_window.moc"
