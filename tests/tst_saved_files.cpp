// When and how a run's end writes the settings and the last picture: only when they
// changed, over a link in a file's place, and past the save lock a killed run left; and
// what a run killed while saving leaves, cleared by the next start.
#include "base/file_stamp.h"
#include "layout/settings_file.h"
#include "picture/picture_service.h"
#include "picture_files.h"
#include "session_run.h"
#include "settings_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <sys/stat.h>

using namespace PictureFiles;

namespace {

const QString Marker = QStringLiteral("qapp5m.sys");
const QString LastPicture = QStringLiteral("pelmo.sys");
const QString Settings = QStringLiteral("pelmo.ini");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isPlainFile(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

class SavedFilesTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->filePath("pelmo"); }
    QString dataFile(const QString &name) const { return dataFolder() + u'/' + name; }
    // The program's folder, named as its data folder is.
    QString programFolder() const { return m_dir->filePath("prog/pelmo"); }

    // A start, up to what waits for the front end's first frame.
    std::unique_ptr<SessionRun> start()
    {
        auto run = std::make_unique<SessionRun>(dataFolder());
        run->session->finishStart(programFolder());
        return run;
    }

  private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(dataFolder()));
    }

    void cleanup()
    {
        m_dir.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The last picture is written at exit only when the file no longer holds it as
    // it was read at start.
    void lastPictureWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("unchanged")          << "none"     << false;
        QTest::newRow("rewritten in place") << "in place" << true;
        QTest::newRow("replaced")           << "replaced" << true;
        QTest::newRow("removed")            << "removed"  << true;
        QTest::newRow("picture turned")     << "turned"   << true;
        QTest::newRow("other picture")      << "opened"   << true;
        // clang-format on
    }

    void lastPictureWrittenOnlyWhenChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        QVERIFY(writeBytes(
            dataFile(Settings),
            settingsText({"0", "0", "0", "8", "Corvadから取り込み"}, "Ver10", "0").toUtf8()));
        QVERIFY(writeBytes(dataFile(Marker), QByteArray()));
        // A PNG: whatever the program writes is a bitmap.
        QVERIFY(PictureFiles::markedFill(40, 30, Qt::green).save(dataFile(LastPicture), "PNG"));
        const QByteArray bytes = contentOf(dataFile(LastPicture));

        SessionRun run(dataFolder());
        QCOMPARE(run.picture().size(), QSize(40, 30));
        const QString sibling = m_dir->filePath("sibling.png");
        if (change == "in place") {
            // Same inode and size; a sibling that wrote later leaves a later time.
            QByteArray other = bytes;
            other[other.size() / 2] = char(other[other.size() / 2] ^ 0x55);
            QFile file(dataFile(LastPicture));
            const QDateTime modified = QFileInfo(file).lastModified();
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(other), other.size());
            QVERIFY(file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
        } else if (change == "replaced") {
            QVERIFY(writeBytes(sibling, bytes));
            QVERIFY(QFile::remove(dataFile(LastPicture)));
            QVERIFY(QFile::rename(sibling, dataFile(LastPicture)));
        } else if (change == "removed") {
            QVERIFY(QFile::remove(dataFile(LastPicture)));
        } else if (change == "turned") {
            QCOMPARE(run.session->turnPicture(0, {}), Session::Turned::Done);
        } else if (change == "opened") {
            QVERIFY(PictureFiles::markedFill(50, 20, Qt::cyan).save(sibling));
            QCOMPARE(run.session->openPictureFile(sibling, 0), PictureService::Failure::None);
            QCOMPARE(run.layout().caption(), sibling);
        }
        const QImage shown = run.picture().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(run.session->save(), QString());

        const QByteArray after = contentOf(dataFile(LastPicture));
        QCOMPARE(after.startsWith("BM"), written);
        if (!written)
            QCOMPARE(after, bytes);
        QCOMPARE(QImage::fromData(after).convertToFormat(QImage::Format_RGB32), shown);
        QVERIFY(run.saidNothing());
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files | QDir::System),
                 (QStringList{Settings, LastPicture, Marker}));
    }

    // The settings file too is written at exit only when its text would change, and a
    // link in its place is replaced even when what it points to holds that text.
    void settingsWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("unchanged")            << "none"  << false;
        QTest::newRow("other paper")          << "paper" << true;
        QTest::newRow("same text via a link") << "link"  << true;
        // clang-format on
    }

    void settingsWrittenOnlyWhenChanged()
    {
        QFETCH(QString, change);
        QFETCH(bool, written);
        // The first exit writes the file.
        QCOMPARE(SessionRun(dataFolder()).session->save(), QString());
        const QString settings = dataFile(Settings);
        const QByteArray before = contentOf(settings);
        QVERIFY(!before.isEmpty());
        const QString elsewhere = m_dir->filePath("elsewhere.ini");
        if (change == "link") {
            QVERIFY(writeBytes(elsewhere, before));
            QVERIFY(QFile::remove(settings));
            QVERIFY(QFile::link(elsewhere, settings));
        }
        const std::optional<FileStamp> stamp = FileStamp::of(settings);

        SessionRun run(dataFolder());
        if (change == "paper")
            run.session->choosePaper(3);
        QCOMPARE(run.session->save(), QString());

        QCOMPARE(FileStamp::of(settings) != stamp, written);
        QVERIFY(!QFileInfo(settings).isSymLink());
        QCOMPARE(contentOf(settings) != before, change == "paper");
        if (change == "link")
            QCOMPARE(contentOf(elsewhere), before);
        QVERIFY(run.saidNothing());
    }

    // What the program writes replaces a link in the file's place; the file the link
    // points to keeps its content.
    void linkInPlaceOfAFile_data()
    {
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("settings")     << "pelmo.ini";
        QTest::newRow("last picture") << "pelmo.sys";
        // clang-format on
    }

    void linkInPlaceOfAFile()
    {
        QFETCH(QString, name);
        const QString elsewhere = m_dir->filePath("precious.txt");
        QVERIFY(writeBytes(elsewhere, "keep me\r\n"));
        QVERIFY(QFile::link(elsewhere, dataFile(name)));
        if (name == "pelmo.sys")
            QVERIFY(
                writeBytes(dataFile("qhollin.sys"), encode(filled(80, 60, Qt::darkCyan), "PNG")));
        SessionRun run(dataFolder(), name == "pelmo.sys" ? "qhollin" : "");
        QCOMPARE(run.session->save(), QString());
        QCOMPARE(contentOf(elsewhere), QByteArray("keep me\r\n"));
        QVERIFY(isPlainFile(dataFile(name)));
        QVERIFY(contentOf(dataFile(name)) != QByteArray("keep me\r\n"));
        if (name == "pelmo.sys")
            QCOMPARE(PictureService::loadPicture(dataFile(name))->size(), QSize(80, 60));
    }

    // A run killed as it made the save lock leaves it empty, which names no program:
    // the next save takes it over at once rather than wait for it and give up.
    void emptyLockOfAKilledRun()
    {
        const QString lockPath = dataFile("pelmo.lock");
        {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
        }
        SessionRun run(dataFolder());
        run.layout().setCaption(QStringLiteral("after the kill"));
        QCOMPARE(run.session->save(), QString());
        QCOMPARE(SettingsFile::read(contentOf(dataFile(Settings)), 16).caption,
                 std::optional<QString>(QStringLiteral("after the kill")));
        // Taken over and given up again: a save that did not own it would leave it.
        QVERIFY(!QFile::exists(lockPath));
    }

    // A run killed while saving leaves its temporary files; the next start removes
    // them, and only them.
    void leftoversOfAKilledRun()
    {
        const QStringList leftovers = {"pelmo.sys.Ab12Cd", "pelmo.ini.x9Y8z7", "qsprtpelmo.QQQQQQ"};
        const QStringList others = {"pelmo.sys.bak", "notes.Ab12Cd", "pelmo.sys.Ab12Cd7",
                                    "pelmo.sys", "qhollin.sys.Ab12Cd"};
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &name : leftovers + others) {
            QFile file(dataFile(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            QVERIFY(file.flush()); // a later write would set the time again
            QVERIFY(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        // Made after this program started: another program's save in progress.
        const QString fresh = dataFile("pelmo.ini.Fresh1");
        {
            QFile file(fresh);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                     QFileDevice::FileModificationTime));
        }

        const std::unique_ptr<SessionRun> run = start();
        for (const QString &name : leftovers)
            QVERIFY2(!QFile::exists(dataFile(name)), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFile::exists(dataFile(name)), qPrintable(name));
        QVERIFY(QFile::exists(fresh));
    }

    // A run killed while removing a stale save lock leaves Qt's helper lock beside it:
    // the next start clears it when its program is gone, never while one holds it.
    void helperLockOfAKilledRun_data()
    {
        QTest::addColumn<bool>("ownerAlive");
        // clang-format off
        QTest::newRow("its program is gone")    << false;
        QTest::newRow("its program is running") << true;
        // clang-format on
    }

    void helperLockOfAKilledRun()
    {
        QFETCH(bool, ownerAlive);
        const QString helperPath = dataFile("pelmo.lock.rmlock");
        QLockFile held(helperPath);
        if (ownerAlive) {
            QVERIFY(held.tryLock(0));
        } else {
            // The lock file of a program that has ended: its number, name and host.
            QProcess ended;
            ended.start("true", QStringList());
            QVERIFY(ended.waitForFinished());
            const qint64 pid = ended.processId() > 0 ? ended.processId() : 999999;
            QFile file(helperPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(pid) + "\npelmo\n" +
                       QSysInfo::machineHostName().toUtf8() + '\n');
        }

        // A temporary file of the same killed run tells when the clean-up has run.
        const QString leftover = dataFile("pelmo.sys.Ab12Cd");
        {
            QFile file(leftover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }

        const std::unique_ptr<SessionRun> run = start();
        QVERIFY(!QFile::exists(leftover));
        QCOMPARE(QFile::exists(helperPath), ownerAlive);
    }
};

QTEST_GUILESS_MAIN(SavedFilesTest)
#include "tst_saved_files.moc"
