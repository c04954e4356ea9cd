// The current picture on its own, in a program without widgets: a small picture comes in
// at once, a large photo from its thumbnail while its full pixels are read, and a photo
// whose data fails past its thumbnail gives back the picture before it.
#include "picture/picture_document.h"
#include "picture_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class PictureDocumentTest : public QObject
{
    Q_OBJECT

  private slots:
    void loads_data();
    void loads();
    void lastPictureReadWholeNeedsNoSave();

  private:
    QTemporaryDir m_folder;
};

namespace {

constexpr int Width = 2400; // large enough to be shown from its thumbnail first
constexpr int Height = 1800;

QByteArray cameraPhoto(bool damagedPastThumbnail)
{
    QByteArray bytes = PictureFiles::jpegWithExifThumbnail(
        PictureFiles::filled(Width, Height, Qt::darkGreen),
        PictureFiles::encode(PictureFiles::filled(160, 120, Qt::red), "JPEG"));
    // A second frame header after the scan: the decoder stops there with an error.
    if (damagedPastThumbnail)
        bytes.insert(bytes.size() - 2,
                     QByteArray("\xFF\xC0\0\x0B\x08\0\x10\0\x10\x01\x01\x11\0", 13));
    return bytes;
}

} // namespace

void PictureDocumentTest::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lastPicture");
    QTest::addColumn<int>("failure");    // PictureService::Failure of load()
    QTest::addColumn<QSize>("first");    // the picture right after load()
    QTest::addColumn<QSize>("trueSize"); // and its true size
    QTest::addColumn<QSize>("complete"); // once the full pixels are in
    QTest::addColumn<int>("warnings");   // fullReadFailed said aloud
    QTest::addColumn<QString>("path");   // the file the picture is from at the end

    const int none = int(PictureService::Failure::None);
    const QSize before(300, 200);
    // clang-format off
    QTest::newRow("small, at once")
        << PictureFiles::encode(PictureFiles::filled(640, 480, Qt::blue), "PNG") << false
        << none << QSize(640, 480) << QSize(640, 480) << QSize(640, 480) << 0 << "new";
    QTest::newRow("large, thumbnail first")
        << cameraPhoto(false) << false
        << none << QSize(160, 120) << QSize(Width, Height) << QSize(Width, Height) << 0 << "new";
    QTest::newRow("damaged past its thumbnail")
        << cameraPhoto(true) << false
        << none << QSize(160, 120) << QSize(Width, Height) << before << 1 << "before";
    QTest::newRow("damaged last picture, quietly")
        << cameraPhoto(true) << true
        << none << QSize(160, 120) << QSize(Width, Height) << before << 0 << "before";
    QTest::newRow("no picture at all")
        << QByteArray("not a picture") << false
        << int(PictureService::Failure::Unreadable) << before << before << before << 0 << "before";
    // clang-format on
}

void PictureDocumentTest::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lastPicture);
    QFETCH(int, failure);
    QFETCH(QSize, first);
    QFETCH(QSize, trueSize);
    QFETCH(QSize, complete);
    QFETCH(int, warnings);
    QFETCH(QString, path);
    QVERIFY(m_folder.isValid());
    const QString beforePath = m_folder.filePath("before.png");
    QVERIFY(PictureFiles::filled(300, 200, Qt::white).save(beforePath));
    const QString newPath = m_folder.filePath("new.jpg");
    QVERIFY(PictureFiles::writeBytes(newPath, bytes));

    PictureDocument document;
    document.startFullReads();
    QCOMPARE(document.load(beforePath, 0, false), PictureService::Failure::None);
    QSignalSpy changed(&document, &PictureDocument::changed);
    QSignalSpy standingIn(&document, &PictureDocument::standingIn);
    QSignalSpy failed(&document, &PictureDocument::fullReadFailed);

    QCOMPARE(int(document.load(newPath, 0, lastPicture)), failure);
    QCOMPARE(document.picture().size(), first);
    QCOMPARE(document.trueSize(), trueSize);
    QCOMPARE(document.fullPictureReady(), first == trueSize);
    QCOMPARE(standingIn.size(), first == trueSize ? 0 : 1);
    document.waitForFullPicture();
    QVERIFY(document.fullPictureReady());
    QCOMPARE(document.picture().size(), complete);
    QCOMPARE(document.trueSize(), complete);
    QCOMPARE(document.path(), path == "new" ? newPath : beforePath);
    QCOMPARE(failed.size(), complete == QSize(300, 200) && first != complete ? 1 : 0);
    int said = 0;
    for (const QList<QVariant> &arguments : failed) {
        QCOMPARE(arguments.at(1).toString(), newPath);
        said += !arguments.at(2).toBool();
    }
    QCOMPARE(said, warnings);
    // A change for the new picture, and one more when the picture before comes back.
    QCOMPARE(changed.size(), failure != 0 ? 0 : (failed.isEmpty() ? 1 : 2));
}

void PictureDocumentTest::lastPictureReadWholeNeedsNoSave()
{
    QVERIFY(m_folder.isValid());
    const QString path = m_folder.filePath("pelmo.sys");
    QVERIFY(PictureFiles::filled(64, 48, Qt::gray).save(path, "BMP"));
    PictureDocument document;
    QCOMPARE(document.load(path, 0, true), PictureService::Failure::None);
    QCOMPARE(document.savedCopy(), FileStamp::of(path));
    // Asked for, or turned, it is the user's picture: the exit writes it.
    QCOMPARE(document.load(path, 0, false), PictureService::Failure::None);
    QVERIFY(!document.savedCopy());
    QCOMPARE(document.load(path, 0, true), PictureService::Failure::None);
    document.replace(document.picture().transformed(QTransform().rotate(90)));
    QVERIFY(!document.savedCopy());
    QCOMPARE(document.trueSize(), QSize(48, 64));
}

QTEST_GUILESS_MAIN(PictureDocumentTest)
#include "tst_picture_document.moc"
