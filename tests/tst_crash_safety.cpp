// The program killed (SIGKILL) at random moments while it writes its settings and its
// last picture, then started again: it always starts, and it finds either the old
// settings or the new ones, never a mixture or a damaged file.
//
// The writer is this test program itself, started again with PELMO_CRASH_WRITER naming
// the home: a real session, as the window runs it, that saves two different states in
// turn, as fast as it can, until it is killed.
#include "layout/settings_file.h"
#include "paper/paper_catalogue.h"
#include "session_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// One saved state: every kind of line of the settings file, and a picture of its own.
struct State
{
    int paper;
    QString left, top;
    int magnification;
    QString pictureName; // also the caption: an existing file, so the restore loads
    QString correction;  // paper 0's vertical correction
    QSize pictureSize;
    QColor colour;
};

const State States[2] = {
    {3, "12.5", "40", 13, "old.png", "1.5", QSize(1200, 900), QColor(200, 30, 30)},
    {5, "7", "9.5", 4, "new.png", "-2", QSize(900, 1200), QColor(30, 30, 200)},
};

// The home the test made; the writer is handed it down.
QString home;

QString dataFolder()
{
    return home + QStringLiteral("/pelmo");
}

// The program's folder, named as its data folder is.
QString programFolder()
{
    return home + QStringLiteral("/prog/pelmo");
}

void apply(Session &session, const State &state)
{
    const QString picture = home + u'/' + state.pictureName;
    session.layout().setCaption(picture);
    session.loadPicture(picture, 0);
    session.choosePaper(state.paper);
    session.layout().setTextImg1Ichi(0, state.left);
    session.layout().setTextImg1Ichi(1, state.top);
    session.layout().selectMagnification(state.magnification);
    session.layout().corrections().setText(0, PaperCorrections::Vertical, state.correction);
}

// Saves the two states in turn until killed; reports each save on stdout.
int writeUntilKilled()
{
    SessionRun run(dataFolder());
    for (quint64 round = 0;; ++round) {
        apply(*run.session, States[round % 2]);
        std::printf("saving %llu\n", static_cast<unsigned long long>(round));
        std::fflush(stdout);
        run.session->save();
        std::printf("saved %llu\n", static_cast<unsigned long long>(round));
        std::fflush(stdout);
    }
}

// Which state the settings file holds; -1 for neither.
int stateOf(const SettingsFile::Values &values)
{
    for (int i = 0; i < 2; ++i) {
        const State &s = States[i];
        if (values.paper == QString::number(s.paper) && values.pictureLeft == s.left &&
            values.pictureTop == s.top &&
            values.magnification == QString::number(s.magnification) &&
            values.caption == home + u'/' + s.pictureName && values.currentLayout &&
            values.adjustments.value(0)[0] == s.correction)
            return i;
    }
    return -1;
}

} // namespace

class CrashSafetyTest : public QObject
{
    Q_OBJECT

  private slots:
    void killedWhileSaving();
};

void CrashSafetyTest::killedWhileSaving()
{
    QTemporaryDir dir;
    home = dir.path();
    for (const State &s : States) {
        QImage picture(s.pictureSize, QImage::Format_RGB32);
        picture.fill(s.colour);
        QVERIFY(picture.save(home + u'/' + s.pictureName, "PNG"));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PELMO_CRASH_WRITER", home);

    QRandomGenerator random(20240611);
    for (int round = 0; round < 16; ++round) {
        const QString where = QStringLiteral("round %1").arg(round);
        QProcess writer;
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(writer.waitForStarted(10000), qPrintable(where));

        // Killed within the first few saves, at a random moment of one of them: the
        // first may meet no file yet, the later ones always an older one. Every other
        // kill falls in the first milliseconds of a save, where the settings file is
        // written; the others anywhere in it, mostly in the picture.
        const int savesBeforeKill = int(random.bounded(3));
        const int delayMs = int(random.bounded(round % 2 ? 40 : 3));
        QByteArray output;
        QSignalSpy finished(&writer, &QProcess::finished);
        connect(&writer, &QProcess::readyReadStandardOutput, &writer, [&] {
            output += writer.readAllStandardOutput();
            if (output.contains("saving " + QByteArray::number(savesBeforeKill) + '\n'))
                QTimer::singleShot(delayMs, Qt::PreciseTimer, &writer, &QProcess::kill);
        });
        QVERIFY2(finished.wait(60000), qPrintable(where));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        // The settings file, when there is one, holds one whole state.
        QFile ini(dataFolder() + QStringLiteral("/pelmo.ini"));
        int expected = -1;
        if (ini.open(QIODevice::ReadOnly)) {
            expected = stateOf(SettingsFile::read(ini.readAll(), PaperCatalogue::Count + 1));
            QVERIFY2(expected >= 0, qPrintable(where + ": settings damaged"));
            ini.close();
        } else {
            QVERIFY2(!output.contains("saved"), qPrintable(where + ": settings lost"));
        }

        // It starts again, and shows what the settings say.
        SessionRun run(dataFolder());
        QVERIFY2(run.saidNothing(), qPrintable(where + ": " + run.warning));
        // A save cut short leaves no temporary file behind, however large: the next
        // start clears them once its front end is up.
        run.session->finishStart(programFolder());
        const auto leftover = [] {
            const QStringList entries = QDir(dataFolder()).entryList(QDir::Files);
            for (const QString &entry : entries) {
                if (entry.contains(QRegularExpression("\\.[A-Za-z0-9]{6}$")))
                    return entry;
            }
            return QString();
        };
        QVERIFY2(leftover().isEmpty(), qPrintable(where + ": " + leftover() + " left behind"));
        if (expected < 0)
            continue;
        const State &s = States[expected];
        QCOMPARE(run.layout().paperIndex(), s.paper);
        QCOMPARE(run.layout().magnificationItem(), std::optional<int>(s.magnification));
        QCOMPARE(run.layout().TextImg1Ichi(0), s.left);
        QCOMPARE(run.layout().corrections().text(0, PaperCorrections::Vertical), s.correction);
        // The last picture is a separate file: it may be the old or the new one, but it
        // is always a whole picture. A run killed before its first picture was saved
        // leaves none.
        const QSize shown = run.picture().size();
        if (!QFile::exists(dataFolder() + QStringLiteral("/pelmo.sys"))) {
            QVERIFY(shown.isEmpty());
            continue;
        }
        QVERIFY2(shown == States[0].pictureSize || shown == States[1].pictureSize,
                 qPrintable(where + ": last picture damaged"));
        const QColor corner = run.picture().pixelColor(shown.width() - 1, shown.height() - 1);
        QVERIFY(corner == States[0].colour || corner == States[1].colour);
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    home = qEnvironmentVariable("PELMO_CRASH_WRITER");
    if (!home.isEmpty())
        return writeUntilKilled();
    CrashSafetyTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
