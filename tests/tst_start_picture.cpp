// The picture at start-up as the window shows it: a start picture that fails leaves the
// last picture shown under the warning and kept as before. Which picture a start takes,
// and what it keeps, is tested on the session below the window.
#include "app/main_window.h"
#include "base/file_stamp.h"
#include "picture/preview_area.h"
#include "picture/preview_image.h"
#include "picture_files.h"
#include "suite/handover_request.h"
#include "test_window.h"

#include <QLabel>
#include <QTest>
#include <QThreadPool>

using namespace PictureFiles;

namespace {

const QString LastCaption = QStringLiteral("前回終了時画像");

} // namespace

class StartPictureTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWindow> m_home;

    QString dataFile(const QString &name) const { return m_home->dataFolder() + u'/' + name; }

    // A run before this one ended with a 200 x 100 picture handed over by a sibling: the
    // next start shows it as the last picture.
    static void endRunWithLastPicture(TestWindow &home)
    {
        QVERIFY(writeBytes(home.dataFolder() + u'/' + Handover::SuiteMarker, {}));
        Form1 &before = home.start();
        QVERIFY(
            before.LoadIntoPreview(home.write("last.png", filled(200, 100, Qt::darkCyan)), false));
        before.layout().setCaption(QStringLiteral("Tessilから取り込み"));
        before.queryUnload();
        home.window.reset();
        QVERIFY(FileStamp::of(home.dataFolder() + u'/' + Handover::SharedFile));
    }

    // The settings file that closing the window writes after a start without argument.
    static QByteArray settingsAfterPlainStart()
    {
        TestWindow plain;
        endRunWithLastPicture(plain);
        plain.start().queryUnload();
        QFile file(plain.dataFolder() + QStringLiteral("/pelmo.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A large photo whose data turns out bad only past its first rows: it is on screen
    // from its thumbnail until its full read fails.
    static QByteArray photoBadPastItsThumbnail()
    {
        QByteArray bytes =
            jpegWithExifThumbnail(quarters(2400, 1800), encode(filled(160, 120, Qt::red), "JPEG"));
        bytes.insert(bytes.size() - 2,
                     QByteArray("\xFF\xC0\0\x0B\x08\0\x10\0\x10\x01\x01\x11\0", 13));
        return bytes;
    }

  private slots:
    void init() { m_home = std::make_unique<TestWindow>(); }

    void cleanup()
    {
        m_home.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // A start picture that cannot be read, at once or only once its thumbnail was shown:
    // the last picture is read after all, shown with its caption under the warning, and
    // its file is left as it was.
    void failedStartPictureLeavesLastPicture_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("no picture")            << QStringLiteral("text.jpg") << QByteArray("not a picture");
        QTest::newRow("bad past its thumbnail") << QStringLiteral("camera.jpg") << photoBadPastItsThumbnail();
        QTest::newRow("sibling's file missing") << QStringLiteral("qhollin") << QByteArray();
        // clang-format on
    }

    void failedStartPictureLeavesLastPicture()
    {
        QFETCH(QString, argument);
        QFETCH(QByteArray, bytes);
        const QByteArray settings = settingsAfterPlainStart();
        QVERIFY(!settings.isEmpty());
        qputenv("XDG_DATA_HOME", m_home->home().toUtf8());
        endRunWithLastPicture(*m_home);
        const std::optional<FileStamp> kept = FileStamp::of(dataFile(Handover::SharedFile));
        if (!bytes.isEmpty())
            QVERIFY(writeBytes(m_home->path(argument), bytes));

        m_home->options.argument = bytes.isEmpty() ? argument : m_home->path(argument);
        Form1 &w = m_home->start();
        QCOMPARE(w.currentPicture().size(), QSize(200, 100));
        QCOMPARE(w.Picture1->imageSource()->picture().size(), QSize(200, 100));
        QCOMPARE(w.Label1->text(), LastCaption);
        QCOMPARE(m_home->desktop.messages.size(), 1);
        QVERIFY(m_home->desktop.messages.first().text.contains(QStringLiteral("読み込めない")));

        // Closed, it writes what a start without the argument writes, and leaves the last
        // picture's file alone.
        w.queryUnload();
        QFile written(dataFile(QStringLiteral("pelmo.ini")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), settings);
        QCOMPARE(FileStamp::of(dataFile(Handover::SharedFile)), kept);
    }
};

QTEST_MAIN(StartPictureTest)
#include "tst_start_picture.moc"
