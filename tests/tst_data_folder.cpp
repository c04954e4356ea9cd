// Where a run keeps its files: the data folder named for the program's folder, made at
// the first start and found at the next, and a run that goes on without one when it
// cannot be made.
#include "layout/layout.h"
#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class DataFolderTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void dataFolderFromProgramFolder();
    void dataFolderThatCannotBeMade();

  private:
    QString path(const QString &name) const { return m_home->filePath(name); }
    QString programFolder() const { return path("prog/pelmo"); }

    // The data home, as the desktop names it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void DataFolderTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
}

void DataFolderTest::dataFolderFromProgramFolder()
{
    const QString expected = path("pelmo");
    QVERIFY(!QFileInfo::exists(expected));
    {
        Session first;
        QCOMPARE(first.openDataFolder(programFolder()), QString());
        QCOMPARE(first.dataFolder(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        QVERIFY(first.dataFolderUsable());
    }
    // A second start finds the folder and goes on without a word.
    Session again;
    QCOMPARE(again.openDataFolder(programFolder()), QString());
    QCOMPARE(again.dataFolder(), expected);
    QVERIFY(again.dataFolderUsable());
}

void DataFolderTest::dataFolderThatCannotBeMade()
{
    QFile blocker(path("pelmo"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    Session session;
    const QString warning = session.openDataFolder(programFolder());
    QVERIFY(!session.dataFolderUsable());
    QVERIFY2(warning.contains(QStringLiteral("設定を保存せずに起動します")), qPrintable(warning));
    // The run still goes on: the paper is laid out, and the blocking file is untouched
    // by the run's end.
    QString damaged;
    session.restoreLastRun(&damaged);
    QCOMPARE(damaged, QString());
    QCOMPARE(session.layout().LabelSize(0), QStringLiteral("210"));
    QCOMPARE(session.save(), QString());
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_data_folder.moc"
