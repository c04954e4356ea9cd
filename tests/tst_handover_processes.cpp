// The hand-over between real processes under strain: a flood of idle connections on a
// low descriptor limit, a home folder whose path is too long for a socket, and a second
// running program that takes the socket over when the first one leaves.
#include "layout/settings_file.h"
#include "pelmo_process.h"
#include "picture_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace PictureFiles;

namespace {

// Connections that connect and then say nothing.
class IdleConnections
{
  public:
    IdleConnections(const QString &socketPath, int count)
    {
        const QByteArray path = QFile::encodeName(socketPath);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min(sizeof address.sun_path - 1, size_t(path.size())));
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                break;
            m_fds << fd;
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                ++m_connected;
        }
    }
    ~IdleConnections()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    int connected() const { return m_connected; }

  private:
    QList<int> m_fds;
    int m_connected = 0;
};

} // namespace

class HandoverProcessesTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QProcess *> m_programs;

    // A running program; the socket is up when it returns.
    QProcess *startProgram(const QProcessEnvironment &env, bool expectServing = true,
                           int fileLimit = 0)
    {
        auto *program = new QProcess;
        m_programs << program;
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        if (fileLimit > 0) {
            program->setChildProcessModifier([fileLimit] {
                rlimit limit{};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = rlim_t(fileLimit);
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        program->start(PelmoProcess::Program, {});
        if (!program->waitForStarted(10000))
            return nullptr;
        if (expectServing &&
            !QTest::qWaitFor([&] { return PelmoProcess::send(env, "SEND") == 0; }, 20000))
            return nullptr;
        return program;
    }

    // The folders and files the hand-over needs: the suite marker and a picture.
    void prepareData(const QString &home)
    {
        QVERIFY(QDir().mkpath(PelmoProcess::dataFolder(home)));
        const QString data = PelmoProcess::dataFolder(home);
        QVERIFY(writeBytes(data + "/qapp5m.sys", QByteArray()));
        QVERIFY(writeBytes(data + "/pelmo.sys", encode(filled(64, 48, Qt::magenta), "PNG")));
    }

    static bool endGracefully(QProcess *program)
    {
        ::kill(pid_t(program->processId()), SIGTERM);
        return program->waitForFinished(20000) && program->exitStatus() == QProcess::NormalExit &&
               program->exitCode() == 0;
    }

  private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        for (QProcess *program : std::as_const(m_programs)) {
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished();
            }
            delete program;
        }
        m_programs.clear();
    }

    // Far more idle connections than the program may hold descriptors: it keeps
    // listening, and a sender is answered.
    void flood_data()
    {
        QTest::addColumn<int>("fileLimit");
        QTest::addColumn<int>("connections");
        // clang-format off
        QTest::newRow("limit 48, 300 connections")    << 48   << 300;
        QTest::newRow("limit 1024, 1066 connections") << 1024 << 1066;
        // clang-format on
    }

    void flood()
    {
        QFETCH(int, fileLimit);
        QFETCH(int, connections);
        // This test holds every connection open itself.
        rlimit own{};
        ::getrlimit(RLIMIT_NOFILE, &own);
        if (own.rlim_cur < rlim_t(connections + 256)) {
            if (own.rlim_max < rlim_t(connections + 256))
                QSKIP("the hard limit of open files is too low for this test");
            own.rlim_cur = rlim_t(connections + 256);
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &own), 0);
        }
        const QString home = m_dir->filePath("home");
        prepareData(home);
        QVERIFY(PelmoProcess::makeRuntimeFolder(m_dir->filePath("run")));
        const QProcessEnvironment env = PelmoProcess::environment(home, m_dir->filePath("run"));
        QProcess *program = startProgram(env, true, fileLimit);
        QVERIFY(program);

        IdleConnections idle(PelmoProcess::socketPath(env), connections);
        QVERIFY(idle.connected() > 100);
        QString error;
        QCOMPARE(PelmoProcess::send(env, "123_1", &error), 0);
        QCOMPARE(PelmoProcess::send(env, "122_1", &error), 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QFile::exists(PelmoProcess::socketPath(env)));

        // It took the pictures, and ends as usual.
        QVERIFY(endGracefully(program));
        const QByteArray settings =
            PelmoProcess::contentOf(PelmoProcess::dataFolder(home) + "/pelmo.ini");
        QCOMPARE(SettingsFile::read(settings, 16).caption,
                 std::optional<QString>(QStringLiteral("Corvadから取り込み")));
    }

    // A home folder path of 120 characters: the socket cannot live in the data folder,
    // yet the program and the sender meet.
    void longHome_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        // clang-format off
        QTest::newRow("with a runtime folder")    << true;
        QTest::newRow("without a runtime folder") << false;
        // clang-format on
    }

    void longHome()
    {
        QFETCH(bool, runtimeFolder);
        QString home = m_dir->path() + "/h";
        while (home.size() < 120)
            home +=
                QStringLiteral("/%1").arg(QString(qMin<qsizetype>(20, 119 - home.size()), u'x'));
        QCOMPARE(home.size(), 120);
        prepareData(home);
        const QString runtime = runtimeFolder ? m_dir->filePath("run") : QString();
        if (runtimeFolder)
            QVERIFY(PelmoProcess::makeRuntimeFolder(runtime));
        const QProcessEnvironment env = PelmoProcess::environment(home, runtime);
        const QString socket = PelmoProcess::socketPath(env);
        QVERIFY(!socket.isEmpty());
        QVERIFY(!socket.startsWith(home));
        QVERIFY(QFile::encodeName(socket).size() <= 107);

        QProcess *program = startProgram(env);
        QVERIFY(program);
        QCOMPARE(PelmoProcess::send(env, "121_1"), 0);
        // Only the same user may enter the socket's folder.
        QCOMPARE(QFileInfo(QFileInfo(socket).path()).permissions() &
                     (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                      QFile::WriteGroup | QFile::ExeGroup),
                 QFile::Permissions());
        QVERIFY(endGracefully(program));
        QVERIFY(!QFile::exists(socket));
        const QByteArray settings =
            PelmoProcess::contentOf(PelmoProcess::dataFolder(home) + "/pelmo.ini");
        QCOMPARE(SettingsFile::read(settings, 16).caption,
                 std::optional<QString>(QStringLiteral("Hollinから取り込み")));
    }

    // Two programs on one data folder: when the one serving the socket leaves, the
    // other one takes it over.
    void secondProgramTakesOver()
    {
        const QString home = m_dir->filePath("home");
        prepareData(home);
        QVERIFY(PelmoProcess::makeRuntimeFolder(m_dir->filePath("run")));
        const QProcessEnvironment env = PelmoProcess::environment(home, m_dir->filePath("run"));
        QProcess *first = startProgram(env);
        QVERIFY(first);
        QProcess *second = startProgram(env, false);
        QVERIFY(second);

        QVERIFY(endGracefully(first));
        QVERIFY(QTest::qWaitFor([&] { return PelmoProcess::send(env, "123_1") == 0; }, 20000));
        QVERIFY(endGracefully(second));
        const QByteArray settings =
            PelmoProcess::contentOf(PelmoProcess::dataFolder(home) + "/pelmo.ini");
        QCOMPARE(SettingsFile::read(settings, 16).caption,
                 std::optional<QString>(QStringLiteral("Tessilから取り込み")));
    }
};

QTEST_MAIN(HandoverProcessesTest)
#include "tst_handover_processes.moc"
