// The picture at start-up: the settings come back at once, the last picture only when
// the start argument brings no picture in its place. A last picture about to be
// replaced is never read, and one that a failed start picture leaves is shown and kept
// as before.
#include "app/main_window.h"
#include "base/file_stamp.h"
#include "picture/picture_service.h"
#include "picture/preview_area.h"
#include "picture/preview_image.h"
#include "picture_files.h"
#include "suite/handover_request.h"
#include "test_window.h"

#include <QLabel>
#include <QTest>
#include <QThreadPool>

#include <sys/inotify.h>
#include <unistd.h>

using namespace PictureFiles;

namespace {

const QString LastCaption = QStringLiteral("前回終了時画像");

// Whether a file was opened since the watch began: the kernel tells, whatever opened it.
class OpenWatch
{
  public:
    explicit OpenWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd >= 0 ? inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                                IN_OPEN | IN_ACCESS)
                            : -1)
    {
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool isWatching() const { return m_watch >= 0; }
    bool opened()
    {
        alignas(inotify_event) char events[4096];
        m_opened = m_opened || ::read(m_fd, events, sizeof events) > 0;
        return m_opened;
    }

  private:
    int m_fd;
    int m_watch;
    bool m_opened = false;
};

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

    void lastPictureReadOnlyWhenNotReplaced_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("replaced");
        // clang-format off
        QTest::newRow("no argument")            << QString()               << false;
        QTest::newRow("a file that is not there") << QStringLiteral("gone.png") << false;
        QTest::newRow("a picture file")         << QStringLiteral("new.png") << true;
        QTest::newRow("the seal maker's file")  << QStringLiteral("qhollin") << true;
        // clang-format on
    }

    void lastPictureReadOnlyWhenNotReplaced()
    {
        QFETCH(QString, argument);
        QFETCH(bool, replaced);
        endRunWithLastPicture(*m_home);
        const QImage next = filled(120, 90, Qt::darkMagenta);
        m_home->write("new.png", next);
        QVERIFY(writeBytes(dataFile("qhollin.sys"), encode(next, "PNG")));
        OpenWatch watch(dataFile(Handover::SharedFile));
        QVERIFY(watch.isWatching());

        m_home->options.argument = argument == "qhollin" ? argument : m_home->path(argument);
        if (argument.isEmpty())
            m_home->options.argument.clear();
        Form1 &w = m_home->start();
        QCOMPARE(watch.opened(), !replaced);
        QCOMPARE(w.currentPicture().size(), replaced ? QSize(120, 90) : QSize(200, 100));
        const QString caption = argument == "qhollin" ? QStringLiteral("Hollinで作成した判子画像")
                                : replaced            ? m_home->path(argument)
                                                      : LastCaption;
        QCOMPARE(w.Label1->text(), caption);
        QVERIFY(m_home->desktop.messages.isEmpty());

        // The picture shown is the one kept for the next start.
        w.queryUnload();
        const std::optional<QImage> kept =
            PictureService::loadPicture(dataFile(Handover::SharedFile));
        QVERIFY(kept);
        QCOMPARE(kept->size(), replaced ? QSize(120, 90) : QSize(200, 100));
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
