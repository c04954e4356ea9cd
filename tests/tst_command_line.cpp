// The options a packager or an installer runs on a machine without a display: the
// built program is started with no display, no Wayland socket and no platform plug-in
// asked for, and must still answer.
#include "pelmo_process.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Answer = PelmoProcess::Finished;

// The project's version as the build configured it, which the package carries too.
QString projectVersion()
{
    QFile cache(QStringLiteral(PELMO_BINARY_DIR "/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(QStringLiteral("^CMAKE_PROJECT_VERSION:STATIC=(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(cache.readAll())).captured(1).trimmed();
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

  private:
    QTemporaryDir m_dir;

    QString home() const { return m_dir.filePath(QStringLiteral("home")); }

    Answer run(const QString &option)
    {
        return PelmoProcess::runWithoutDisplay(home(), {option}, 30000);
    }

  private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(home()).removeRecursively();
        QVERIFY(QDir().mkpath(home()));
    }

    void help()
    {
        const Answer answer = run(QStringLiteral("--help"));
        QVERIFY2(answer.exitCode == 0, qPrintable(answer.err));
        QCOMPARE(answer.err, QString());
        // Japanese first, then English, each naming every option.
        QVERIFY(answer.out.startsWith(QStringLiteral("使い方: pelmo")));
        const qsizetype english = answer.out.indexOf(QStringLiteral("\nUsage: pelmo"));
        QVERIFY(english > 0);
        const QString japanese = answer.out.left(english);
        for (const QString &option : {QStringLiteral("--self-check"), QStringLiteral("--help"),
                                      QStringLiteral("--version"), QStringLiteral("qhollin")}) {
            QVERIFY2(japanese.contains(option), qPrintable(option));
            QVERIFY2(answer.out.indexOf(option, english) > english, qPrintable(option));
        }
    }

    void version()
    {
        const QString expected = projectVersion();
        QVERIFY(!expected.isEmpty());
        const Answer answer = run(QStringLiteral("--version"));
        QVERIFY2(answer.exitCode == 0, qPrintable(answer.err));
        QCOMPARE(answer.out, QStringLiteral("pelmo (Pelmora) %1\n").arg(expected));
        QCOMPARE(answer.err, QString());
    }

    void selfCheck()
    {
        const Answer answer = run(QStringLiteral("--self-check"));
        QVERIFY2(answer.exitCode == 0, qPrintable(answer.err));
        // The build puts the manual beside the program.
        QCOMPARE(answer.out,
                 QStringLiteral("manual=%1/pelmo.htm\ndatafolder=%2\n")
                     .arg(PelmoProcess::ProgramFolder, PelmoProcess::dataFolder(home())));
        // Made as a start makes it, on a fresh account.
        QVERIFY(QFileInfo(PelmoProcess::dataFolder(home())).isDir());
    }

    void selfCheckWithoutDataFolder()
    {
        // A file where the data location's folder belongs: no data folder can be made.
        QFile blocker(home() + QStringLiteral("/.local"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Answer answer = run(QStringLiteral("--self-check"));
        QCOMPARE(answer.exitCode, 1);
        QVERIFY(answer.out.contains(QStringLiteral("datafolder=") +
                                    PelmoProcess::dataFolder(home()) + u'\n'));
        QVERIFY2(answer.err.contains(PelmoProcess::dataFolder(home())), qPrintable(answer.err));
        QVERIFY(QFileInfo(home() + QStringLiteral("/.local")).isFile());
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
