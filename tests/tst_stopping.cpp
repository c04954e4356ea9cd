// The program asked to end from outside, as a desktop logout, a shutdown, a closed
// terminal or a display server (X11 or Wayland) that goes away does: it saves as a
// closed window does, gives the hand-over socket up and exits.
#include "layout/settings_file.h"
#include "pelmo_process.h"
#include "picture/picture_service.h"
#include "picture_files.h"
#include "test_window.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

using namespace PictureFiles;

class StoppingTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString home() const { return m_dir->filePath("home"); }
    QString data(const QString &name) const
    {
        return PelmoProcess::dataFolder(home()) + u'/' + name;
    }

    // Starts the program and waits until it serves hand-overs: the window is up and its
    // event loop runs.
    void startServing(QProcess &program, const QProcessEnvironment &env)
    {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(PelmoProcess::Program, {"qhollin"});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(PelmoProcess::socketPath(env)), 20000);
    }

    // A data folder with a picture handed over at start, as "pelmo qhollin" takes it.
    void prepare()
    {
        QVERIFY(QDir().mkpath(PelmoProcess::dataFolder(home())));
        QVERIFY(PelmoProcess::makeRuntimeFolder(m_dir->filePath("run")));
        QVERIFY(writeBytes(data("qhollin.sys"), encode(filled(120, 90, Qt::darkMagenta), "PNG")));
    }

    // What closing the window writes for the same start, made by this test's own window.
    QByteArray settingsOnClose(const QString &argument = QStringLiteral("qhollin"))
    {
        TestWindow other(argument);
        QFile::copy(data("qhollin.sys"), other.dataFolder() + "/qhollin.sys");
        other.start().queryUnload();
        qunsetenv("XDG_DATA_HOME");
        return PelmoProcess::contentOf(other.dataFolder() + "/pelmo.ini");
    }

    void checkSavedAsOnClose()
    {
        const QByteArray settings = PelmoProcess::contentOf(data("pelmo.ini"));
        QVERIFY(!settings.isEmpty());
        QCOMPARE(settings, settingsOnClose());
        QCOMPARE(SettingsFile::read(settings, 16).caption,
                 std::optional<QString>(QStringLiteral("Hollinで作成した判子画像")));
        const std::optional<QImage> picture = PictureService::loadPicture(data("pelmo.sys"));
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(120, 90));
    }

  private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        prepare();
    }

    void stopSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        // clang-format off
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT")  << int(SIGINT);
        QTest::newRow("SIGHUP")  << int(SIGHUP);
        // clang-format on
    }

    void stopSignal()
    {
        QFETCH(int, signalNumber);
        const QProcessEnvironment env = PelmoProcess::environment(home(), m_dir->filePath("run"));
        const QString socket = PelmoProcess::socketPath(env);
        QProcess program;
        startServing(program, env);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QFile::exists(data("pelmo.ini")));

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(socket));
        checkSavedAsOnClose();
    }

    // A stop that comes while a start-up message is open (the start picture cannot be
    // read) ends the program as closing its window after the message does.
    void stopAtStartupMessage()
    {
        const QString broken = m_dir->filePath("broken.jpg");
        QVERIFY(writeBytes(broken, "not a picture"));
        // The kernel tells when the program has read the file; its warning comes next.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(broken).constData(), IN_CLOSE_NOWRITE) >=
                0);
        bool read = false;
        auto fileRead = [watch, &read] {
            alignas(inotify_event) char events[1024];
            read = read || ::read(watch, events, sizeof events) > 0;
            return read;
        };
        QProcess program;
        program.setProcessEnvironment(PelmoProcess::environment(home(), m_dir->filePath("run")));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(PelmoProcess::Program, {broken});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(fileRead(), 20000);
        ::close(watch);

        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray settings = PelmoProcess::contentOf(data("pelmo.ini"));
        QVERIFY(!settings.isEmpty());
        QCOMPARE(settings, settingsOnClose(broken));
    }

    // The X server ends under the program: the toolkit exits at once, but the settings
    // are saved on the way out.
    void displayLost()
    {
#ifdef __SANITIZE_ADDRESS__
        // The X keyboard library reads past its own buffers as the connection opens, and
        // the address sanitizer stops the program there, before anything of ours runs.
        QSKIP("the X keyboard library trips the address sanitizer; runs in the normal build");
#endif
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        // The server picks a free display and writes its number once it takes clients.
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        QVERIFY(server.waitForStarted(10000));
        QByteArray number;
        QTRY_VERIFY_WITH_TIMEOUT((number += server.readAllStandardOutput()).endsWith('\n'), 20000);

        QProcessEnvironment env = PelmoProcess::environment(home(), m_dir->filePath("run"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", ':' + QString::fromLatin1(number.trimmed()));
        const QString socket = PelmoProcess::socketPath(env);
        QProcess program;
        startServing(program, env);
        if (QTest::currentTestFailed())
            return;

        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(socket));
        checkSavedAsOnClose();
    }

    // The Wayland compositor ends under the program (a crash, a session killed at
    // logout): Qt's Wayland plug-in ends the process at once, skipping the exit
    // handlers, and the settings are saved all the same.
    void waylandCompositorLost()
    {
        const QString weston = QStandardPaths::findExecutable("weston");
        if (weston.isEmpty())
            QSKIP("weston is not installed");
        const QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
        if (QDir(platforms).entryList({"libqwayland*"}).isEmpty())
            QSKIP("Qt's Wayland plug-in (qt6-wayland) is not installed");

        // The compositor's socket lives in the runtime folder the program is given.
        const QString runtime = m_dir->filePath("run");
        const QString display = QStringLiteral("wayland-pelmo-test");
        QProcess server;
        QProcessEnvironment serverEnv = QProcessEnvironment::systemEnvironment();
        serverEnv.insert("XDG_RUNTIME_DIR", runtime);
        serverEnv.remove("WAYLAND_DISPLAY");
        serverEnv.remove("DISPLAY");
        server.setProcessEnvironment(serverEnv);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(weston, {"--backend=headless-backend.so", "--socket=" + display,
                              "--idle-time=0", "--no-config"});
        QVERIFY(server.waitForStarted(10000));
        const QString serverSocket = runtime + u'/' + display;
        (void)QTest::qWaitFor(
            [&] { return QFile::exists(serverSocket) || server.state() == QProcess::NotRunning; },
            20000);
        if (server.state() == QProcess::NotRunning || !QFile::exists(serverSocket))
            QSKIP(qPrintable("weston's headless backend does not start here: " +
                             QString::fromLocal8Bit(server.readAll().right(400))));

        QProcessEnvironment env = PelmoProcess::environment(home(), runtime);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.insert("WAYLAND_DISPLAY", display);
        env.remove("DISPLAY");
        const QString socket = PelmoProcess::socketPath(env);
        QProcess program;
        // Serving hand-overs comes after the window's first frame: it is shown.
        startServing(program, env);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QFile::exists(data("pelmo.ini")));

        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QVERIFY(program.waitForFinished(40000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(socket));
        checkSavedAsOnClose();
    }
};

QTEST_MAIN(StoppingTest)
#include "tst_stopping.moc"
