// Many hand-over requests over the real socket, taken by a run below the window: a
// thousand in a row and twenty at once. Every one is answered, each one is handled completely (the
// picture loaded and fitted, the caption set) before its answer, and the program's memory stays
// flat.
#include "handover_run.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <unistd.h>

namespace {

const QByteArray Requests[] = {"123_1", "122_1", "121_1"};
const QString Captions[] = {QStringLiteral("Tessilから取り込み"),
                            QStringLiteral("Corvadから取り込み"),
                            QStringLiteral("Hollinから取り込み")};

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A sender that is answered: connects, sends its request and reads the answer.
struct Sender
{
    QLocalSocket socket;
    QByteArray answer;

    bool send(const QString &path, const QByteArray &payload)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, &socket,
                         [this] { answer += socket.readAll(); });
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000))
            return false;
        socket.write(Handover::frame(payload));
        return socket.flush();
    }
    bool answered() const { return answer.size() >= 4; }

    // Runs the event loop, so that the program can handle the request, until the
    // answer is in; woken by the socket itself rather than by polling.
    bool waitForAnswer()
    {
        QSignalSpy arrived(&socket, &QLocalSocket::readyRead);
        while (!answered() && socket.state() == QLocalSocket::ConnectedState) {
            if (!arrived.wait(10000))
                break;
        }
        return answered();
    }
};

} // namespace

class HandoverLoadTest : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void thousandInARow();
    void twentyAtOnce();

  private:
    QString socketPath() const { return m_run->server()->socketPath(); }
    QString path(const QString &name) const { return m_home->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<HandoverRun> m_run;
};

void HandoverLoadTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
    m_run = std::make_unique<HandoverRun>(path("prog/pelmo"));
    m_run->finishStart();
    QVERIFY(m_run->server() && m_run->server()->isListening());

    QFile marker(path("pelmo/qapp5m.sys"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    // Large enough that keeping one copy per request would show in the memory.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    QVERIFY(picture.save(path("pelmo/pelmo.sys"), "PNG"));
}

void HandoverLoadTest::cleanup()
{
    m_run.reset();
    m_home.reset();
    QThreadPool::globalInstance()->waitForDone();
}

void HandoverLoadTest::thousandInARow()
{
    qint64 settled = 0;
    for (int i = 0; i < 1000; ++i) {
        // Measured once the first requests have brought every cache to its size.
        if (i == 200)
            settled = residentBytes();
        m_run->layout().setCaption(QString());
        Sender sender;
        QVERIFY2(sender.send(socketPath(), Requests[i % 3]), qPrintable(QString::number(i)));
        QVERIFY2(sender.waitForAnswer(), qPrintable(QString::number(i)));
        QCOMPARE(sender.answer, Handover::answer());
        // Handled completely before the answer.
        QCOMPARE(m_run->caption(), Captions[i % 3]);
        QCOMPARE(m_run->picture().size(), QSize(300, 200));
    }
    // Nothing was said to the user.
    QVERIFY(m_run->saidNothing());
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose; its leak check stands in.
    Q_UNUSED(settled);
#else
    const qint64 growth = residentBytes() - settled;
    // One picture kept per request would be 800 x 240 kB.
    QVERIFY2(growth < 8 * 1024 * 1024,
             qPrintable(QStringLiteral("grew by %1 kB").arg(growth / 1024)));
#endif
}

void HandoverLoadTest::twentyAtOnce()
{
    std::vector<std::unique_ptr<Sender>> senders;
    for (int i = 0; i < 20; ++i) {
        senders.push_back(std::make_unique<Sender>());
        // Some ask for keys that do nothing: they are answered all the same.
        const QByteArray payload = i % 5 == 4 ? QByteArray("124_1") : Requests[i % 3];
        QVERIFY(senders.back()->send(socketPath(), payload));
    }
    for (const auto &sender : senders) {
        QVERIFY(sender->waitForAnswer());
        QCOMPARE(sender->answer, Handover::answer());
    }
    const QString caption = m_run->caption();
    QVERIFY(Captions[0] == caption || Captions[1] == caption || Captions[2] == caption);
    QVERIFY(m_run->server()->isListening());
}

QTEST_GUILESS_MAIN(HandoverLoadTest)
#include "tst_handover_load.moc"
