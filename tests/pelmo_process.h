#pragma once

// The built program and its sender run as real processes, each with a home, a data
// folder and a runtime folder of the test's own.
#include "base/data_folder.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace PelmoProcess {

inline const QString Program = QStringLiteral(PELMO_BINARY_DIR "/pelmo/pelmo");
inline const QString Sender = QStringLiteral(PELMO_BINARY_DIR "/pelmo/pelmo-send");
inline const QString ProgramFolder = QStringLiteral(PELMO_BINARY_DIR "/pelmo");

// An environment whose data folder is home/.local/share/pelmo, and whose runtime folder
// is runtime ("" for none).
inline QProcessEnvironment environment(const QString &home, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("XDG_DATA_HOME");
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_CACHE_HOME");
    if (runtime.isEmpty())
        env.remove("XDG_RUNTIME_DIR");
    else
        env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// How a run of the program ended: its exit code (-1 when it did not end normally, or not
// within its time) and what it printed.
struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with these arguments on a home of its own and with no display at all
// (no X11, no Wayland, no platform asked for), as a terminal or a packager runs it.
inline Finished runWithoutDisplay(const QString &home, const QStringList &arguments,
                                  int waitMs = 60000)
{
    QProcessEnvironment env = environment(home, QString());
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(Program, arguments);
    Finished finished;
    if (!program.waitForFinished(waitMs)) {
        program.kill();
        program.waitForFinished();
        return finished;
    }
    if (program.exitStatus() == QProcess::NormalExit)
        finished.exitCode = program.exitCode();
    finished.out = QString::fromUtf8(program.readAllStandardOutput());
    finished.err = QString::fromUtf8(program.readAllStandardError());
    return finished;
}

// A runtime folder as the session makes it: private to the user.
inline bool makeRuntimeFolder(const QString &path)
{
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline QString dataFolder(const QString &home)
{
    return home + QStringLiteral("/.local/share/pelmo");
}

// The socket the program and the sender agree on, as this environment places it.
inline QString socketPath(const QProcessEnvironment &env)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", env.value("HOME").toUtf8());
    if (env.contains("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());
    else
        qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_DATA_HOME");
    const QString path = DataFolder::socketPath(ProgramFolder);
    qputenv("HOME", home);
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    return path;
}

// What a file the program wrote holds; nothing when it cannot be read.
inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the sender to its end; its exit code, -1 when it did not end normally.
inline int send(const QProcessEnvironment &env, const QString &text, QString *error = nullptr)
{
    QProcess sender;
    sender.setProcessEnvironment(env);
    sender.start(Sender, {text});
    if (!sender.waitForFinished(30000)) {
        sender.kill();
        sender.waitForFinished();
        return -1;
    }
    if (error)
        *error = QString::fromLocal8Bit(sender.readAllStandardError());
    return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
}

} // namespace PelmoProcess
