// Broken picture files through every way a picture comes in: the file-open dialog, a
// drop on the preview, the start-up argument, a hand-over request on the socket and
// the restore of the last picture. Each gets the warning or its quiet fallback, and
// nothing that was good before is lost: not the picture on screen, not its caption,
// not the settings, not the picture saved at exit.
#include "layout/settings_file.h"
#include "desktop_events.h"
#include "paper/paper_view.h"
#include "picture/picture_service.h"
#include "picture/preview_area.h"
#include "picture/preview_image.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace PictureFiles;

namespace {

const QString Unreadable =
    QStringLiteral("Pelmora[Quillon softアプリ] では読み込めないファイルです");
const QString Caption = QStringLiteral("Pelmora[Quillon softアプリ]");
const QColor GoodColour(20, 140, 60);

// What the user sees of the current picture.
struct Seen
{
    QSize pixels;
    QRgb corner = 0;
    QString source, trueWidth, trueHeight, printWidth, printHeight, zoom;
    QSize placed;
    bool operator==(const Seen &) const = default;
};

Seen seen(const Form1 &w)
{
    const QImage &picture = w.currentPicture();
    return {picture.size(),
            picture.isNull() ? 0 : picture.pixel(0, 0),
            w.Label1->text(),
            w.LabelPicsize[0]->text(),
            w.LabelPicsize[1]->text(),
            w.LabelPicsize[2]->text(),
            w.LabelPicsize[3]->text(),
            w.Labelqqq->text(),
            w.Picture2->image1()->size()};
}

char *toString(const Seen &s)
{
    return QTest::toString(
        QStringLiteral("%1x%2 #%3 '%4' %5x%6 print %7x%8 '%9' placed %10x%11")
            .arg(s.pixels.width())
            .arg(s.pixels.height())
            .arg(s.corner, 0, 16)
            .arg(s.source, s.trueWidth, s.trueHeight, s.printWidth, s.printHeight, s.zoom)
            .arg(s.placed.width())
            .arg(s.placed.height()));
}

// A GIF whose only frame is damaged: its picture data holds codes that were never
// defined.
QByteArray gifWithBadFrame()
{
    QByteArray gif = redAndTransparentGif();
    const qsizetype data = gif.indexOf(QByteArray("\x02\x02\x44\x0A\x00", 5));
    return gif.left(data) + QByteArray("\x02\x03\xFF\xFF\xFF\x00", 6) + gif.mid(data + 5);
}

QImage pattern()
{
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return picture;
}

QByteArray truncatedJpeg()
{
    const QByteArray whole = encode(pattern(), "JPEG");
    return whole.left(whole.size() / 2);
}

// The first 60 % of a file, as a copy still being written or cut off on its way.
QByteArray cutOff(const QByteArray &whole)
{
    return whole.left(whole.size() * 6 / 10);
}

// Makes the broken file of a kind at path.
bool makeBroken(const QString &kind, const QString &path)
{
    if (kind == "zero bytes")
        return writeBytes(path, QByteArray());
    if (kind == "truncated JPEG")
        return writeBytes(path, truncatedJpeg());
    if (kind == "cut-off BMP")
        return writeBytes(path, cutOff(encode(pattern(), "BMP")));
    if (kind == "cut-off GIF")
        return writeBytes(path, cutOff(stripedGif(300, 200)));
    if (kind == "cut-off PNG")
        return writeBytes(path, cutOff(encode(pattern(), "PNG")));
    if (kind == "GIF with a bad frame")
        return writeBytes(path, gifWithBadFrame());
    if (kind == "ICO with no images")
        return writeBytes(path, QByteArray("\0\0\1\0\0\0", 6));
    if (kind == "PNG declaring 60000 x 60000")
        return writeBytes(path, pngHeaderOnly(60000, 60000));
    if (kind == "folder")
        return QDir().mkpath(path);
    if (kind == "no read permission")
        return writeBytes(path, encode(filled(30, 30, Qt::red), "PNG")) &&
               QFile::setPermissions(path, QFileDevice::WriteOwner);
    return false;
}

} // namespace

class BadPicturesTest : public QObject
{
    Q_OBJECT

  private slots:
    void brokenFile_data();
    void brokenFile();
};

void BadPicturesTest::brokenFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    const QStringList kinds = {
        "zero bytes",  "truncated JPEG",       "cut-off BMP",        "cut-off GIF",
        "cut-off PNG", "GIF with a bad frame", "ICO with no images", "PNG declaring 60000 x 60000",
        "folder",      "no read permission"};
    const QStringList ways = {"dialog", "drop", "argument", "socket", "restore"};
    for (const QString &kind : kinds)
        for (const QString &way : ways)
            QTest::addRow("%s by %s", qPrintable(kind), qPrintable(way)) << kind << way;
}

void BadPicturesTest::brokenFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    const bool unreadable = kind == "no read permission";
    const bool byArgument = way == "argument";
    TestWindow pw(byArgument ? QStringLiteral("qcorvad") : QString());
    // Every folder on the way must be open to the ordinary user of AsOrdinaryUser.
    const QString data = pw.dataFolder();
    QVERIFY(QFile::setPermissions(QFileInfo(data).path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther));
    const QString good = pw.write("good.png", filled(400, 300, GoodColour));

    // The good state: paper 3 at magnification 1.5, the good picture restored from
    // the last-picture file with its path as the caption.
    SettingsFile::Values settings;
    settings.paper = "3";
    settings.pictureLeft = "12.5";
    settings.pictureTop = "40";
    settings.magnification = "13";
    settings.caption = good;
    const QByteArray settingsBytes = SettingsFile::write(settings, 16);
    QVERIFY(writeBytes(data + "/pelmo.ini", settingsBytes));
    QVERIFY(writeBytes(data + "/qapp5m.sys", QByteArray()));
    QString badPath;
    if (way == "restore") {
        badPath = data + "/pelmo.sys";
    } else {
        QVERIFY(writeBytes(data + "/pelmo.sys", encode(filled(400, 300, GoodColour), "BMP")));
        badPath = way == "argument" ? data + "/qcorvad.sys"
                  : way == "socket" ? data + "/pelmo.sys"
                                    : pw.path("broken.jpg");
    }
    if (way != "socket")
        QVERIFY(makeBroken(kind, badPath));

    {
        AsOrdinaryUser user(unreadable && (byArgument || way == "restore"));
        pw.start();
    }
    Form1 &w = *pw.window;
    const Seen restored = seen(w);
    if (way == "restore") {
        // The last picture cannot be read: no picture and no message, but every
        // restored setting holds.
        QVERIFY(w.currentPicture().isNull());
        QCOMPARE(w.Label1->text(), good);
    } else if (!byArgument) {
        QCOMPARE(restored.pixels, QSize(400, 300));
        QCOMPARE(restored.source, good);
    }
    QCOMPARE(w.ComboP->currentIndex(), 3);
    QCOMPARE(w.ComboIbai->currentIndex(), 13);
    QCOMPARE(w.TextImg1Ichi[0]->text(), QStringLiteral("12.5"));

    if (way == "dialog") {
        pw.desktop.chosenFile = badPath;
        AsOrdinaryUser user(unreadable);
        w.CommandOption_Click(3); // "開く"
    } else if (way == "drop") {
        DesktopEvents::dropFileOn(w.Picture1, badPath);
        AsOrdinaryUser user(unreadable);
        QTRY_COMPARE(pw.desktop.messages.size(), 1);
    } else if (way == "socket") {
        QTRY_VERIFY(w.handoverServer() && w.handoverServer()->isListening());
        QVERIFY(QFile::remove(badPath));
        QVERIFY(makeBroken(kind, badPath));
        QCOMPARE(DesktopEvents::handOver(w.handoverServer()->socketPath(), "122_1", unreadable),
                 Handover::answer());
    }

    const bool warns = way == "dialog" || way == "drop" || byArgument;
    QCOMPARE(pw.desktop.messages.size(), warns ? 1 : 0);
    if (warns) {
        QCOMPARE(pw.desktop.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(pw.desktop.messages[0].text, Unreadable + u'\n' + QFileInfo(badPath).fileName());
        QCOMPARE(pw.desktop.messages[0].title, Caption);
    }
    if (byArgument) {
        // The hand-over file named on the command line is broken: the restored
        // picture stays, under its own caption.
        QCOMPARE(seen(w).pixels, QSize(400, 300));
        QCOMPARE(seen(w).source, good);
    }
    QCOMPARE(seen(w), restored);

    // At exit the good picture and the good settings are what is saved.
    QFile::setPermissions(badPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    w.queryUnload();
    QFile ini(data + "/pelmo.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const SettingsFile::Values saved = SettingsFile::read(ini.readAll(), 16);
    QCOMPARE(saved.paper, settings.paper);
    QCOMPARE(saved.magnification, settings.magnification);
    QCOMPARE(saved.caption, std::optional<QString>(good));
    if (way == "socket" && kind == "folder") {
        // A folder in place of the shared file is the user's: it stays, and no picture
        // can be saved there.
        QVERIFY(QFileInfo(badPath).isDir());
    } else if (way != "restore") {
        const std::optional<QImage> last = PictureService::loadPicture(data + "/pelmo.sys");
        QVERIFY(last);
        QCOMPARE(last->size(), QSize(400, 300));
        QCOMPARE(last->pixelColor(0, 0), GoodColour);
    }
}

QTEST_MAIN(BadPicturesTest)
#include "tst_bad_pictures.moc"
