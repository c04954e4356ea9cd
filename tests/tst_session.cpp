// The session below the window, with no widget at all: the last picture at a start, what
// may take its place and what is kept for the next start, the picture and caption that come back
// when a picture fails after it was shown, the hand-over keys, and the picture's size in the
// layout.
#include "layout/layout.h"
#include "picture/picture_document.h"
#include "picture/preview_fit.h"
#include "picture_files.h"
#include "session/session.h"
#include "session_run.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/inotify.h>
#include <unistd.h>

using namespace PictureFiles;

namespace {

const QString LastCaption = QStringLiteral("前回終了時画像");

// A large photo whose data turns out bad only past its first rows: it is the current
// picture from its thumbnail until its full read fails.
QByteArray photoBadPastItsThumbnail()
{
    QByteArray bytes =
        jpegWithExifThumbnail(quarters(2400, 1800), encode(filled(160, 120, Qt::red), "JPEG"));
    bytes.insert(bytes.size() - 2, QByteArray("\xFF\xC0\0\x0B\x08\0\x10\0\x10\x01\x01\x11\0", 13));
    return bytes;
}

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

// A front end's print target that prints nowhere: it composes the job a printer would get
// from what the session hands it, and notes the working vertical correction it was handed.
class JobOnlyTarget : public PrintTarget
{
  public:
    std::optional<PrintJob::Description> print(const Layout &layout, const PrintChoice &,
                                               const QImage &picture, const QString &) override
    {
        handedV = layout.workingCorrection(PaperCorrections::Vertical);
        if (picture.isNull())
            return std::nullopt;
        return PrintJob::compose(layout.jobValues(QString()), PrintJob::JobChoice{});
    }
    bool printCalibration(const Layout &layout, const PrintChoice &) override
    {
        handedV = layout.workingCorrection(PaperCorrections::Vertical);
        return true;
    }
    QString handedV;
};

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void startPicture_data();
    void startPicture();
    void startArgumentThatIsNoFile_data();
    void startArgumentThatIsNoFile();
    void handoverKeys_data();
    void handoverKeys();
    void handoverSocketOnlyForTheUser();
    void printTakesThePapersRowAndKeepsTheJobsPaper();

  private:
    QString data(const QString &name) const { return m_dir->filePath("data/" + name); }
    // A run that ended with a 200 x 100 picture handed over by a sibling, the suite there.
    void endRunWithLastPicture();
    // The next run: its saved layout restored.
    std::unique_ptr<Session> nextRun();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void SessionTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    QVERIFY(writeBytes(data(Handover::SuiteMarker), {}));
}

void SessionTest::cleanup()
{
    m_dir.reset();
    QThreadPool::globalInstance()->waitForDone();
}

void SessionTest::endRunWithLastPicture()
{
    Session before;
    before.setDataFolder(m_dir->filePath("data"), true);
    before.choosePaper(0);
    const QString last = m_dir->filePath("last.png");
    QVERIFY(writeBytes(last, encode(filled(200, 100, Qt::darkCyan), "PNG")));
    QCOMPARE(before.loadPicture(last, 0), PictureService::Failure::None);
    before.layout().setCaption(QStringLiteral("Tessilから取り込み"));
    QCOMPARE(before.save(), QString());
}

std::unique_ptr<Session> SessionTest::nextRun()
{
    auto session = std::make_unique<Session>();
    session->setDataFolder(m_dir->filePath("data"), true);
    session->choosePaper(0);
    QString warning;
    session->restoreSavedLayout(&warning);
    return session;
}

void SessionTest::startPicture_data()
{
    QTest::addColumn<QString>("argument"); // "@" names a file of the test's folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QString>("caption"); // "@": the file's path
    QTest::addColumn<bool>("warned");
    // The last picture's file is opened only when no picture took its place.
    QTest::addColumn<bool>("lastRead");

    const QByteArray picture = encode(filled(120, 90, Qt::darkMagenta), "PNG");
    // clang-format off
    QTest::newRow("no argument")              << QString()     << QByteArray() << QSize(200, 100) << LastCaption << false << true;
    QTest::newRow("a file that is not there") << "@gone.png"   << QByteArray() << QSize(200, 100) << LastCaption << false << true;
    QTest::newRow("a picture file")           << "@new.png"    << picture      << QSize(120, 90)  << "@"         << false << false;
    QTest::newRow("the seal maker's file")    << "qhollin"     << picture      << QSize(120, 90)  << "Hollinで作成した判子画像" << false << false;
    QTest::newRow("no picture")               << "@text.jpg"   << QByteArray("not a picture") << QSize(200, 100) << LastCaption << true << true;
    QTest::newRow("bad past its thumbnail")   << "@camera.jpg" << photoBadPastItsThumbnail()  << QSize(200, 100) << LastCaption << true << true;
    QTest::newRow("sibling's file missing")   << "qhollin"     << QByteArray() << QSize(200, 100) << LastCaption << true << true;
    // clang-format on
}

void SessionTest::startPicture()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QFETCH(QString, caption);
    QFETCH(bool, warned);
    QFETCH(bool, lastRead);
    endRunWithLastPicture();
    const bool ownFile = argument.startsWith(u'@');
    const QString path = ownFile ? m_dir->filePath(argument.mid(1)) : argument;
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(ownFile ? path : data(QStringLiteral("qhollin.sys")), bytes));

    OpenWatch watch(data(Handover::SharedFile));
    QVERIFY(watch.isWatching());

    // As the window starts: the saved layout, the argument, then the last picture if none
    // took its place.
    std::unique_ptr<Session> session = nextRun();
    QVERIFY(session->lastPictureDue());
    QSignalSpy failedLater(session.get(), &Session::loadFailed);
    const Session::Tried tried = session->openStartArgument(path, 0);
    if (session->lastPictureDue())
        session->restoreLastPicture();
    session->picture().startFullReads();
    session->picture().waitForFullPicture();

    QCOMPARE(session->picture().picture().size(), shown);
    QCOMPARE(session->layout().caption(), caption == "@" ? path : caption);
    // Said at once, or once the full read failed: never both, never for the last picture.
    QCOMPARE(tried.failure != PictureService::Failure::None || !failedLater.isEmpty(), warned);
    for (const QList<QVariant> &failure : failedLater)
        QVERIFY(!failure.at(2).toBool());
    // The layout measures the picture it holds.
    QCOMPARE(session->layout().LabelPicsize(0), PreviewFit::trueSizeText(shown.width()));
    QCOMPARE(session->layout().LabelPicsize(1), PreviewFit::trueSizeText(shown.height()));
    QCOMPARE(watch.opened(), lastRead);

    // The picture shown is the one kept for the next start.
    QCOMPARE(session->save(), QString());
    const std::optional<QImage> kept = PictureService::loadPicture(data(Handover::SharedFile));
    QVERIFY(kept);
    QCOMPARE(kept->size(), shown);
}

void SessionTest::startArgumentThatIsNoFile_data()
{
    QTest::addColumn<QString>("argument");
    // clang-format off
    QTest::newRow("missing file") << "missing.jpg";
    QTest::newRow("folder")       << "folder";
    QTest::newRow("two words")    << "qhollin extra";
    // clang-format on
}

// "Open with" of what is no picture file brings nothing in, without a word.
void SessionTest::startArgumentThatIsNoFile()
{
    QFETCH(QString, argument);
    QVERIFY(QDir().mkpath(m_dir->filePath("folder")));
    SessionRun run(m_dir->filePath("data"),
                   argument == "folder" ? m_dir->filePath("folder") : argument);
    QVERIFY(run.saidNothing());
    QVERIFY(run.picture().isNull());
    QCOMPARE(run.layout().caption(), QString());
}

void SessionTest::handoverKeys_data()
{
    QTest::addColumn<bool>("suite");
    QTest::addColumn<QByteArray>("handedOver");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QString>("caption");

    const QByteArray picture = encode(filled(64, 48, Qt::darkGreen), "PNG");
    // clang-format off
    QTest::newRow("taken")                   << true  << picture                  << QSize(64, 48)  << "Tessilから取り込み";
    QTest::newRow("no suite: not taken")     << false << picture                  << QSize(30, 20)  << "before";
    QTest::newRow("unreadable: nothing changes") << true << QByteArray("garbage") << QSize(30, 20)  << "before";
    // clang-format on
}

void SessionTest::handoverKeys()
{
    QFETCH(bool, suite);
    QFETCH(QByteArray, handedOver);
    QFETCH(QSize, shown);
    QFETCH(QString, caption);
    if (!suite)
        QVERIFY(QFile::remove(data(Handover::SuiteMarker)));
    Session session;
    session.setDataFolder(m_dir->filePath("data"), true);
    session.choosePaper(0);
    QVERIFY(writeBytes(m_dir->filePath("before.png"), encode(filled(30, 20, Qt::gray), "PNG")));
    QCOMPARE(session.openPictureFile(m_dir->filePath("before.png"), 0),
             PictureService::Failure::None);
    session.layout().setCaption(QStringLiteral("before"));
    QVERIFY(writeBytes(data(Handover::SharedFile), handedOver));

    // Shift+F12, as Tessil sends it.
    if (const std::optional<QString> taken = session.handoverCaption(123, 1))
        session.takeHandover(*taken);
    else
        QVERIFY(!suite);
    QCOMPARE(session.picture().picture().size(), shown);
    QCOMPARE(session.layout().caption(), caption);
    QCOMPARE(session.layout().LabelPicsize(0), PreviewFit::trueSizeText(shown.width()));
    // A key the table does not hold is no hand-over.
    QVERIFY(!session.handoverCaption(65, 0));
}

// The hand-over socket is the user's alone: no one else may connect and hand a picture
// over.
void SessionTest::handoverSocketOnlyForTheUser()
{
    const QString runtime = m_dir->filePath("run");
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtimeBefore); });
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    Session session;
    session.setDataFolder(m_dir->filePath("data"), true);
    session.prepareHandover();
    QVERIFY(session.startHandover(m_dir->filePath("prog/pelmo")));
    QVERIFY(session.handoverServer()->isListening());

    const QFileInfo socket(session.handoverServer()->socketPath());
    QVERIFY(socket.exists());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(socket.permissions() & others, QFile::Permissions());
}

// The working values take the paper's row before a print, so they show and keep what the
// print used; a job printed on another paper (角型２号 on the A4 sheet) keeps that
// paper's size, and a print that did not go out keeps the layout's.
void SessionTest::printTakesThePapersRowAndKeepsTheJobsPaper()
{
    Session session;
    Layout &layout = session.layout();
    session.choosePaper(PaperCatalogue::Kaku2);
    layout.corrections().setText(PaperCatalogue::Kaku2, PaperCorrections::Vertical, "1.5");
    layout.setWorkingCorrection(PaperCorrections::Vertical, "9");
    const QString catalogueWidth = layout.LabelSize(0);
    JobOnlyTarget target;

    QVERIFY(!session.print(target)); // no picture yet
    QCOMPARE(target.handedV, QStringLiteral("1.5"));
    QCOMPARE(layout.LabelSize(0), catalogueWidth);

    layout.setWorkingCorrection(PaperCorrections::Vertical, "9");
    QVERIFY(session.printCalibration(target));
    QCOMPARE(target.handedV, QStringLiteral("1.5"));

    const QString path = m_dir->filePath("picture.png");
    QVERIFY(writeBytes(path, encode(filled(300, 200, Qt::darkGreen), "PNG")));
    QCOMPARE(session.openPictureFile(path, 0), PictureService::Failure::None);
    layout.setWorkingCorrection(PaperCorrections::Vertical, "9");
    const std::optional<PrintJob::Description> job = session.print(target);
    QVERIFY(job);
    QCOMPARE(target.handedV, QStringLiteral("1.5"));
    QCOMPARE(layout.workingCorrection(PaperCorrections::Vertical), QStringLiteral("1.5"));
    QVERIFY(catalogueWidth != QStringLiteral("210"));
    QCOMPARE(layout.LabelSize(0), QStringLiteral("210"));
    QCOMPARE(layout.LabelSize(1), QStringLiteral("297"));
}

QTEST_GUILESS_MAIN(SessionTest)
#include "tst_session.moc"
