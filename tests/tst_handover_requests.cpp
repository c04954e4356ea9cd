// Pictures handed over by sibling programs while a run goes on, below the window: the
// real local socket, the real pelmo-send, the shared file and the suite marker; requests
// that are refused or hang, and the socket among several programs and after a crash.
#include "handover_client.h"
#include "handover_run.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

using namespace HandoverClient;

class HandoverRequestsTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HandoverRun> m_run;

    QString programFolder() const { return m_home->filePath("prog/pelmo"); }
    QString dataFile(const QString &name) const { return m_home->filePath("pelmo/" + name); }
    QString socketFile() const { return DataFolder::socketPath(programFolder()); }

    // A run started up to its first frame and beyond: the server is listening.
    std::unique_ptr<HandoverRun> start()
    {
        auto run = std::make_unique<HandoverRun>(programFolder());
        run->finishStart();
        return run;
    }

    // A run that ends as a closed window ends it: the socket file goes.
    void endRun()
    {
        QVERIFY(m_run->saidNothing());
        m_run->session->stopHandover();
        m_run.reset();
    }

    // The caption, and the picture as measured, as pelmo-send ends.
    QString captionAndSize()
    {
        const QImage &picture = m_run->picture();
        return m_run->caption() + u'/' +
               (picture.isNull() ? QStringLiteral("none") : m_run->layout().LabelPicsize(0));
    }

    QString dataFolder() const { return m_home->filePath("pelmo"); }
    void setMarker(bool present) { HandoverClient::setMarker(dataFolder(), present); }
    void writeShared(int width, int height)
    {
        HandoverClient::writeShared(dataFolder(), width, height);
    }

  private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
        const QString runtime = m_home->filePath("run");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        m_run = start();
        QVERIFY(m_run->server() && m_run->server()->isListening());
        writeShared(64, 48);
        setMarker(true);
    }

    void cleanup()
    {
        // Hand-overs never ask the user anything.
        const bool saidNothing = !m_run || m_run->saidNothing();
        m_run.reset();
        m_home.reset();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(saidNothing);
    }

    void payloads_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("caption"); // "" when nothing is taken
        // clang-format off
        QTest::newRow("Tessil")                 << QByteArray("123_1")               << true  << "Tessilから取り込み";
        QTest::newRow("Corvad")                 << QByteArray("122_1")               << true  << "Corvadから取り込み";
        QTest::newRow("Hollin")                 << QByteArray("121_1")               << true  << "Hollinから取り込み";
        QTest::newRow("trailing NUL")           << QByteArray("123_1\0", 6)          << true  << "Tessilから取り込み";
        QTest::newRow("blanks")                 << QByteArray(" 123 _ 1")            << true  << "Tessilから取り込み";
        QTest::newRow("no shift")               << QByteArray("123_0")               << true  << "";
        QTest::newRow("shift and ctrl")         << QByteArray("123_3")               << true  << "";
        QTest::newRow("other key")              << QByteArray("124_1")               << true  << "";
        QTest::newRow("idle text")              << QByteArray("SEND")                << true  << "";
        QTest::newRow("no separator")           << QByteArray("1231")                << true  << "";
        QTest::newRow("beyond 16 bits")         << QByteArray("65659_1")             << true  << "";
        QTest::newRow("shift beyond 16 bits")   << QByteArray("123_65537")           << true  << "";
        QTest::newRow("empty")                  << QByteArray()                      << true  << "";
        QTest::newRow("binary")                 << QByteArray("\xff\xfe\x00\x01", 4) << true  << "";
        QTest::newRow("marker missing")         << QByteArray("123_1")               << false << "";
        QTest::newRow("marker missing, Hollin") << QByteArray("121_1")               << false << "";
        // clang-format on
    }

    void payloads()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, marker);
        QFETCH(QString, caption);
        setMarker(marker);
        const Exchange result = exchange(socketFile(), Handover::frame(payload));
        // Every complete request is answered, taken or not.
        QVERIFY(result.closedByProgram);
        QCOMPARE(result.answer, Handover::answer());
        QCOMPARE(m_run->caption(), caption);
        if (caption.isEmpty()) {
            QVERIFY(m_run->picture().isNull());
        } else {
            QCOMPARE(m_run->picture().size(), QSize(64, 48));
            QCOMPARE(m_run->layout().LabelPicsize(0), QStringLiteral("16.9"));
            QCOMPARE(m_run->layout().LabelPicsize(1), QStringLiteral("12.7"));
            QCOMPARE(m_run->layout().LabelPicsize(2), QStringLiteral("16.9"));
        }
    }

    // The sender is released only once the picture is in: at its exit the caption
    // and the picture are already the new ones.
    void sender_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // The caption and the measured picture as the sender ends.
        // clang-format off
        QTest::newRow("Tessil")  << "123_1" << "Tessilから取り込み/16.9";
        QTest::newRow("Corvad")  << "122_1" << "Corvadから取り込み/16.9";
        QTest::newRow("Hollin")  << "121_1" << "Hollinから取り込み/16.9";
        QTest::newRow("ignored") << "124_1" << "/none";
        // clang-format on
    }

    void sender()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QString captionAtExit = QStringLiteral("(not finished)");
        QCOMPARE(runSender(text, nullptr, [&] { captionAtExit = captionAndSize(); }), 0);
        QCOMPARE(captionAtExit, caption);
    }

    void refusedRequests_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("larger than 64 KiB")   << withLength(64 * 1024 + 1, "123_1");
        QTest::newRow("4 GiB")                << withLength(0xffffffffu, "123_1");
        QTest::newRow("cut off")              << withLength(10, "123_1");
        QTest::newRow("cut off in the count") << QByteArray("\x05\x00", 2);
        // clang-format on
    }

    void refusedRequests()
    {
        QFETCH(QByteArray, bytes);
        HandoverServer *server = m_run->server();
        server->setReadTimeout(100);
        QSignalSpy dropped(server, &HandoverServer::requestDropped);
        const Exchange result = exchange(socketFile(), bytes);
        QVERIFY(result.closedByProgram);
        QCOMPARE(result.answer, QByteArray());
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(m_run->caption(), QString());
        QVERIFY(m_run->picture().isNull());
        // The server goes on serving.
        QCOMPARE(exchange(socketFile(), Handover::frame("123_1")).answer, Handover::answer());
        QCOMPARE(m_run->caption(), QStringLiteral("Tessilから取り込み"));
    }

    void stalledConnection()
    {
        HandoverServer *server = m_run->server();
        server->setReadTimeout(300);
        QLocalSocket stalled;
        stalled.connectToServer(socketFile());
        QVERIFY(stalled.waitForConnected(5000));
        stalled.write(withLength(5, "12"));
        stalled.flush();
        // While it hangs, the run still serves others.
        QCOMPARE(runSender("122_1"), 0);
        QCOMPARE(m_run->caption(), QStringLiteral("Corvadから取り込み"));
        QTRY_COMPARE(stalled.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(stalled.readAll(), QByteArray());
    }

    void unreadableSharedFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // "" removes the file
        // clang-format off
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("damaged") << QByteArray("\x89PNG\r\n\x1a\n broken");
        // clang-format on
    }

    void unreadableSharedFile()
    {
        QFETCH(QByteArray, content);
        QCOMPARE(runSender("123_1"), 0);
        QFile::remove(dataFile(Handover::SharedFile));
        if (!content.isEmpty()) {
            QFile file(dataFile(Handover::SharedFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(runSender("122_1"), 0);
        QCOMPARE(m_run->caption(), QStringLiteral("Tessilから取り込み"));
        QCOMPARE(m_run->picture().size(), QSize(64, 48));
    }

    void secondProgram()
    {
        // A second program on the same data folder leaves the socket to the first.
        HandoverRun second(programFolder());
        QSignalSpy started(second.server(), &HandoverServer::started);
        second.finishStart();
        QTRY_COMPARE(started.count(), 1);
        QCOMPARE(started[0][0].toBool(), false);
        QVERIFY(!second.server()->isListening());
        QVERIFY(m_run->server()->isListening());
        QCOMPARE(runSender("121_1"), 0);
        QCOMPARE(m_run->caption(), QStringLiteral("Hollinから取り込み"));
        QCOMPARE(second.caption(), QString());
    }

    void staleSocketFile()
    {
        // What a crashed run leaves: a socket file nobody answers on.
        endRun();
        {
            QFile leftover(socketFile());
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        m_run = start();
        QTRY_VERIFY(m_run->server()->isListening());
        QCOMPARE(runSender("123_1"), 0);
        QCOMPARE(m_run->caption(), QStringLiteral("Tessilから取り込み"));
    }

    void emptyOwnerLock()
    {
        // A run killed as it made the socket's lock file leaves it empty, naming no
        // program: the next program serves all the same.
        endRun();
        {
            QFile lock(socketFile() + ".lock");
            QVERIFY(lock.open(QIODevice::WriteOnly));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
        }
        m_run = start();
        QTRY_VERIFY(m_run->server()->isListening());
        QCOMPARE(runSender("123_1"), 0);
        QCOMPARE(m_run->caption(), QStringLiteral("Tessilから取り込み"));
    }
};

QTEST_GUILESS_MAIN(HandoverRequestsTest)
#include "tst_handover_requests.moc"
