/*
 * Drives a TestWindow through each way a picture can enter the window and checks the visible
 * result through a Seen snapshot. Each test builds its own TestWindow, writes its files through
 * it, then calls start(), so hand-over files under dataFolder() must exist before start() runs.
 * pw.desktop gives the open dialog its answer through chosenFile, where an empty value acts as a
 * cancel, and records every message box in messages. Failure cases compare a Seen taken before
 * with one taken after, so an unreadable file must leave picture, labels and caption as they were
 * and show exactly one warning.
 */
#include "desktop_events.h"
#include "layout/layout.h"
#include "paper/paper_view.h"
#include "picture/preview_area.h"
#include "test_window.h"

#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QTest>
#include <QUrl>

using namespace PictureFiles;

// Bringing a picture in: the file-open dialog, files dropped on the preview, and the
// hand-over files named on the command line.
class PictureLoadingTest : public QObject
{
    Q_OBJECT

  private slots:
    void openFromDialog();
    void dialogCancelled();
    void dialogFileUnreadable_data();
    void dialogFileUnreadable();
    void iconComesInAtSmallSize();
    void drop_data();
    void drop();
    void failedDropChangesNothing();
    void dropWithoutFiles_data();
    void dropWithoutFiles();
    void startArgument_data();
    void startArgument();
    void unreadableHandoverFile();
};

namespace {

// Expected warning body; the tests append a newline and the file's name without its folder, e.g.
// "\nbad.bmp".
const QString Unreadable =
    QStringLiteral("Pelmora[Quillon softアプリ] では読み込めないファイルです");
// Title that every warning must carry.
const QString Caption = QStringLiteral("Pelmora[Quillon softアプリ]");

// What the user sees of the current picture.
struct Seen
{
    // Size of the current picture; a null picture gives 0x0.
    QSize pixels;
    // source is Label1's text (the loaded path, or empty); trueWidth and trueHeight are
    // LabelPicsize[0] and [1]; zoom is Labelqqq's text.
    QString source, trueWidth, trueHeight, zoom;
    bool shown;
    // The defaulted comparison lets one QCOMPARE check the whole snapshot, and toString below
    // prints it when the comparison fails.
    bool operator==(const Seen &) const = default;
};

// Reads straight from the widgets, so it reflects only what has already reached them.
Seen seen(const Form1 &w)
{
    return {w.currentPicture().size(), w.Label1->text(),   w.LabelPicsize[0]->text(),
            w.LabelPicsize[1]->text(), w.Labelqqq->text(), w.Picture1->imageSource()->isVisible()};
}

// A picture that compresses like a photograph, so that a part of its file holds only
// part of it.
QImage noise(int w, int h)
{
    // Every channel changes with x and y, e.g. pixel (3, 2) is qRgb(21, 26, 6), so the first 3000
    // bytes of a 300x200 JPEG cannot hold the whole image.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
    return image;
}

// QCOMPARE on two Seen values calls this overload to print both of them; QTest::toString returns a
// buffer that the test library frees.
char *toString(const Seen &s)
{
    return QTest::toString(QStringLiteral("%1x%2 '%3' %4 x %5 '%6' %7")
                               .arg(s.pixels.width())
                               .arg(s.pixels.height())
                               .arg(s.source, s.trueWidth, s.trueHeight, s.zoom)
                               .arg(s.shown));
}

// Puts the paths in order as local-file URLs; the caller owns the returned object, which the tests
// wrap in unique_ptr.
QMimeData *filesData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

} // namespace

void PictureLoadingTest::openFromDialog()
{
    TestWindow pw;
    pw.start();
    pw.desktop.chosenFile = pw.write("chosen.jpg", filled(200, 100, Qt::yellow), "JPEG");
    // Command index 3 opens the dialog, which answers with chosenFile.
    pw.window->CommandOption_Click(3); // "開く"
    // 200x100 fits without shrinking, so zoom is the true-size text; 52.9 and 26.5 match 25.4/96
    // mm per pixel, e.g. 200 × 25.4 / 96 = 52.92.
    const Seen expected{QSize(200, 100), pw.desktop.chosenFile, "52.9", "26.5", "実寸表示", true};
    QCOMPARE(seen(*pw.window), expected);
    QVERIFY(pw.desktop.messages.isEmpty());
}

void PictureLoadingTest::dialogCancelled()
{
    TestWindow pw;
    pw.start();
    const Seen before = seen(*pw.window);
    // chosenFile starts empty, so this first call is a cancel made while no picture is loaded.
    pw.window->OpenPictureFile();
    QCOMPARE(seen(*pw.window), before);

    pw.desktop.chosenFile = pw.write("a.png", filled(10, 20, Qt::red));
    pw.window->OpenPictureFile();
    const Seen loaded = seen(*pw.window);
    // An empty answer makes the next dialog a cancel, which must keep the picture loaded just
    // before.
    pw.desktop.chosenFile.clear();
    pw.window->OpenPictureFile();
    QCOMPARE(seen(*pw.window), loaded);
    QVERIFY(pw.desktop.messages.isEmpty());
}

void PictureLoadingTest::dialogFileUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("zero bytes")             << "zero";
    QTest::newRow("text named bmp")         << "text";
    QTest::newRow("folder")                 << "folder";
    // A PNG header alone that declares 60000 x 60000 pixels; it must get the same warning as the
    // other rows.
    QTest::newRow("60000 x 60000 declared") << "huge";
    QTest::newRow("truncated jpeg")         << "cut";
    // clang-format on
}

void PictureLoadingTest::dialogFileUnreadable()
{
    QFETCH(QString, kind);
    TestWindow pw;
    pw.start();
    // A good picture is loaded first, so the checks after the failed open can show that nothing
    // replaced it.
    pw.desktop.chosenFile = pw.write("good.png", filled(500, 250, Qt::blue));
    pw.window->OpenPictureFile();
    const Seen before = seen(*pw.window);
    const QImage picture = pw.window->currentPicture();

    // Every row uses the name bad.bmp, so the warning text is the same whatever the bytes are.
    const QString bad = pw.path("bad.bmp");
    if (kind == "zero")
        QVERIFY(writeBytes(bad, QByteArray()));
    else if (kind == "text")
        QVERIFY(writeBytes(bad, "BM but nothing more"));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(bad));
    else if (kind == "cut")
        QVERIFY(writeBytes(bad, encode(noise(300, 200), "JPEG").left(3000)));
    else
        QVERIFY(writeBytes(bad, pngHeaderOnly(60000, 60000)));
    pw.desktop.chosenFile = bad;
    pw.window->OpenPictureFile();

    // Exactly one warning, with Caption as its title and the bare file name after the message.
    QCOMPARE(pw.desktop.messages.size(), 1);
    QCOMPARE(pw.desktop.messages[0].icon, QMessageBox::Warning);
    QCOMPARE(pw.desktop.messages[0].text, Unreadable + QStringLiteral("\nbad.bmp"));
    QCOMPARE(pw.desktop.messages[0].title, Caption);
    QCOMPARE(seen(*pw.window), before);
    // Pixels are compared as well, because Seen holds only the picture's size.
    QCOMPARE(pw.window->currentPicture(), picture);
}

void PictureLoadingTest::iconComesInAtSmallSize()
{
    TestWindow pw;
    pw.start();
    // The expected size comes from the window's style, so it follows whatever small-icon metric
    // that style reports.
    const int small = pw.window->style()->pixelMetric(QStyle::PM_SmallIconSize);
    pw.desktop.chosenFile = pw.path("icon.ico");
    // The 48x48 blue image comes first and the small red one second; size and red corner both show
    // that the small one was picked.
    QVERIFY(writeBytes(pw.desktop.chosenFile,
                       joinIcons({filled(48, 48, Qt::blue, QImage::Format_ARGB32),
                                  filled(small, small, Qt::red, QImage::Format_ARGB32)})));
    pw.window->OpenPictureFile();
    QCOMPARE(pw.window->currentPicture().size(), QSize(small, small));
    QCOMPARE(pw.window->currentPicture().pixelColor(0, 0).rgb(), QColor(Qt::red).rgb());

    // Dropped, the same icon comes in the same way.
    pw.window->Picture1_OLEDragDrop({pw.write("other.png", filled(3, 3, Qt::green))});
    pw.window->Picture1_OLEDragDrop({pw.desktop.chosenFile});
    QCOMPARE(pw.window->currentPicture().size(), QSize(small, small));
}

void PictureLoadingTest::drop_data()
{
    QTest::addColumn<bool>("onPicture");
    // clang-format off
    QTest::newRow("on the empty area")    << false;
    // Targets the image widget inside the preview instead of the preview area itself.
    QTest::newRow("on the shown picture") << true;
    // clang-format on
}

void PictureLoadingTest::drop()
{
    QFETCH(bool, onPicture);
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    // This first drop makes the image widget visible, which the "on the shown picture" row drops
    // onto.
    pw.window->Picture1_OLEDragDrop({pw.write("first.png", filled(100, 100, Qt::gray))});

    // Only the first file of the list is taken; its name says nothing of its content.
    const QString first = pw.write("first.dat", filled(1000, 500, Qt::red), "BMP");
    const QString second = pw.write("second.png", filled(20, 20, Qt::blue));
    // The cast gives both branches of the conditional the same type.
    QWidget *target = onPicture ? static_cast<QWidget *>(w.Picture1->imageSource()) : w.Picture1;
    std::unique_ptr<QMimeData> data(filesData({first, second}));
    DesktopEvents::dropOn(target, *data);

    // QTRY_COMPARE processes events while it polls, so the load may finish after dropOn returns.
    QTRY_COMPARE(w.Label1->text(), first);
    // These are the values from the fit test: 1000x500 shown at 0.28 with a true size of 264.6 x
    // 132.3.
    const Seen expected{QSize(1000, 500), first, "264.6", "132.3", "0.28 倍表示", true};
    QCOMPARE(seen(w), expected);
    QCOMPARE(w.layout().caption(), first);
    QVERIFY(pw.desktop.messages.isEmpty());
}

void PictureLoadingTest::failedDropChangesNothing()
{
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    pw.desktop.chosenFile = pw.write("good.jpg", filled(400, 300, Qt::green), "JPEG");
    w.OpenPictureFile();
    const Seen before = seen(w);
    // The placed size and the print width are recorded separately, because Seen holds neither.
    const QSizeF placed(w.Picture2->image1()->widthMm(), w.Picture2->image1()->heightMm());
    const QString printWidth = w.LabelPicsize[2]->text();

    const QString bad = pw.path("broken.png");
    // Starts like a PNG signature and then turns to text, so decoding must fail.
    QVERIFY(writeBytes(bad, "\x89PNG but broken"));
    std::unique_ptr<QMimeData> data(filesData({bad}));
    DesktopEvents::dropOn(w.Picture1, *data);

    // The warning may come only once the drop's events run, hence the polling compare.
    QTRY_COMPARE(pw.desktop.messages.size(), 1);
    QCOMPARE(pw.desktop.messages[0].icon, QMessageBox::Warning);
    QCOMPARE(pw.desktop.messages[0].text, Unreadable + QStringLiteral("\nbroken.png"));
    QCOMPARE(pw.desktop.messages[0].title, Caption);
    QCOMPARE(seen(w), before);
    QCOMPARE(QSizeF(w.Picture2->image1()->widthMm(), w.Picture2->image1()->heightMm()), placed);
    QCOMPARE(w.LabelPicsize[2]->text(), printWidth);
    // The caption still names the picture shown.
    QCOMPARE(w.layout().caption(), pw.desktop.chosenFile);
}

void PictureLoadingTest::dropWithoutFiles_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("dragged text")  << "text";
    QTest::newRow("a web address") << "web";
    // clang-format on
}

void PictureLoadingTest::dropWithoutFiles()
{
    QFETCH(QString, kind);
    TestWindow pw;
    pw.start();
    Form1 &w = *pw.window;
    const QString earlier = pw.write("earlier.png", filled(30, 40, Qt::gray));
    w.Picture1_OLEDragDrop({earlier});
    const Seen before = seen(w);

    // Text, even text that is a valid path, or a URL that is not a local file carries no file to
    // load and must be ignored without a warning.
    QMimeData data;
    if (kind == "text")
        data.setText(earlier);
    else
        data.setUrls({QUrl(QStringLiteral("https://example.com/picture.png"))});
    DesktopEvents::dropOn(w.Picture1, data);
    // A drop that changes nothing leaves nothing to poll for, so one pass of the event loop lets
    // any late handling run before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(seen(w), before);
    QCOMPARE(w.layout().caption(), earlier);
    QVERIFY(pw.desktop.messages.isEmpty());
}

void PictureLoadingTest::startArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("caption"); // "" when nothing is loaded

    // clang-format off
    QTest::newRow("qhollin")               << "qhollin"   << "Hollinで作成した判子画像";
    QTest::newRow("qcorvad")               << "qcorvad"   << "Corvadで作成した画像";
    QTest::newRow("qsmavl")                << "qsmavl"    << "Mavrelの画像";
    // The argument must match exactly; upper case or extra text loads nothing.
    QTest::newRow("letter case counts")    << "QCORVAD"   << "";
    QTest::newRow("the whole text counts") << "qcorvad x" << "";
    QTest::newRow("no argument")           << ""          << "";
    // clang-format on
}

void PictureLoadingTest::startArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, caption);
    // The argument reaches the window before start(), as a command-line argument would.
    TestWindow pw(argument);
    // Each sibling's file holds a picture of its own size, in a format of its own.
    const QStringList files = {"qhollin.sys", "qcorvad.sys", "sendMav.sys"};
    const QList<QSize> sizes = {QSize(11, 12), QSize(21, 22), QSize(31, 32)};
    const char *formats[] = {"PNG", "BMP", "JPEG"};
    // All three files are written in every row, so each picture's distinct size identifies the one
    // that was picked.
    for (int i = 0; i < 3; ++i)
        QVERIFY(
            writeBytes(pw.dataFolder() + u'/' + files[i],
                       encode(filled(sizes[i].width(), sizes[i].height(), Qt::red), formats[i])));
    pw.start();

    const QStringList arguments = {"qhollin", "qcorvad", "qsmavl"};
    // row is -1 for arguments outside the list, which must leave a null picture (size 0x0) and a
    // hidden preview.
    const int row = int(arguments.indexOf(argument));
    QCOMPARE(pw.window->Label1->text(), caption);
    QCOMPARE(pw.window->currentPicture().size(), row < 0 ? QSize(0, 0) : sizes[row]);
    QCOMPARE(pw.window->Picture1->imageSource()->isVisible(), row >= 0);
    QVERIFY(pw.desktop.messages.isEmpty());
}

void PictureLoadingTest::unreadableHandoverFile()
{
    TestWindow pw(QStringLiteral("qhollin"));
    // These bytes are no picture, so starting must show one warning naming qhollin.sys and leave
    // the window without a picture.
    QVERIFY(writeBytes(pw.dataFolder() + "/qhollin.sys", "cut off"));
    pw.start();
    QCOMPARE(pw.desktop.messages.size(), 1);
    QCOMPARE(pw.desktop.messages[0].text, Unreadable + QStringLiteral("\nqhollin.sys"));
    QCOMPARE(pw.window->Label1->text(), QString());
    QVERIFY(pw.window->currentPicture().isNull());
    QVERIFY(!pw.window->Picture1->imageSource()->isVisible());
}

QTEST_MAIN(PictureLoadingTest)
#include "tst_picture_loading.moc"
