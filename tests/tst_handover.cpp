// Pictures handed over by sibling programs while the program runs: the real local
// socket, the real pelmo-send, the shared file and the suite marker.
#include "base/data_folder.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

const QString SenderProgram = QStringLiteral(PELMO_BINARY_DIR "/pelmo/pelmo-send");

QByteArray withLength(quint32 length, const QByteArray &payload)
{
    QByteArray bytes = Handover::frame(QByteArray());
    bytes[0] = char(length & 0xff);
    bytes[1] = char((length >> 8) & 0xff);
    bytes[2] = char((length >> 16) & 0xff);
    bytes[3] = char((length >> 24) & 0xff);
    return bytes + payload;
}

class KeyEater : public QObject
{
  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress;
    }
};

// What a raw client got back, and whether the program closed the connection.
struct Exchange
{
    QByteArray answer;
    bool closedByProgram = false;
};

} // namespace

class TestHandover : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<TestWindow> m_home;
    std::unique_ptr<Form1> m_window;

    QString dataFile(const QString &name) const { return m_home->home() + "/pelmo/" + name; }
    QString socketFile() const { return DataFolder::socketPath(m_home->options.programFolder); }

    std::unique_ptr<Form1> start() { return m_home->open(); }

    void setMarker(bool present)
    {
        if (present) {
            QFile file(dataFile(Handover::SuiteMarker));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QFile::remove(dataFile(Handover::SuiteMarker));
        }
    }

    void writeShared(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        QVERIFY(picture.save(dataFile(Handover::SharedFile), "PNG"));
    }

    // Sends raw bytes and waits until the program has closed the connection.
    Exchange exchange(const QByteArray &bytes)
    {
        Exchange result;
        QLocalSocket socket;
        connect(&socket, &QLocalSocket::readyRead, this,
                [&] { result.answer += socket.readAll(); });
        socket.connectToServer(socketFile());
        if (!socket.waitForConnected(5000))
            return result;
        socket.write(bytes);
        socket.flush();
        (void)QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                              10000);
        result.answer += socket.readAll();
        result.closedByProgram = socket.state() == QLocalSocket::UnconnectedState;
        return result;
    }

    // Runs the sender without blocking the window's thread.
    int runSender(const QString &text, QString *errorText = nullptr,
                  QString *captionAtExit = nullptr,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess sender;
        sender.setProcessEnvironment(env);
        connect(&sender, &QProcess::finished, this, [&] {
            if (captionAtExit)
                *captionAtExit =
                    m_window->Label1->text() + u'/' +
                    (m_window->currentPicture().isNull() ? QStringLiteral("none")
                                                         : m_window->LabelPicsize[0]->text());
        });
        sender.start(SenderProgram, {text});
        if (!sender.waitForStarted(5000))
            return -1;
        (void)QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 20000);
        if (errorText)
            *errorText = QString::fromUtf8(sender.readAllStandardError());
        return sender.exitStatus() == QProcess::NormalExit ? sender.exitCode() : -1;
    }

  private slots:
    void init()
    {
        m_home = std::make_unique<TestWindow>();
        QVERIFY(QDir().mkpath(m_home->path("run")));
        QVERIFY(QFile::setPermissions(m_home->path("run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", m_home->path("run").toUtf8());
        m_window = start();
        QTRY_VERIFY(m_window->handoverServer() && m_window->handoverServer()->isListening());
        writeShared(64, 48);
        setMarker(true);
    }

    void cleanup()
    {
        const QStringList messages = m_home->desktop.texts();
        m_window.reset();
        m_home.reset();
        // Hand-overs never ask the user anything.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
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
        const Exchange result = exchange(Handover::frame(payload));
        // Every complete request is answered, taken or not.
        QVERIFY(result.closedByProgram);
        QCOMPARE(result.answer, Handover::answer());
        QCOMPARE(m_window->Label1->text(), caption);
        if (caption.isEmpty()) {
            QVERIFY(m_window->currentPicture().isNull());
        } else {
            QCOMPARE(m_window->currentPicture().size(), QSize(64, 48));
            QCOMPARE(m_window->LabelPicsize[0]->text(), QStringLiteral("16.9"));
            QCOMPARE(m_window->LabelPicsize[1]->text(), QStringLiteral("12.7"));
            QCOMPARE(m_window->LabelPicsize[2]->text(), QStringLiteral("16.9"));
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
        QCOMPARE(runSender(text, nullptr, &captionAtExit), 0);
        QCOMPARE(captionAtExit, caption);
    }

    // A request taken brings the window to the front, with the activation token the
    // sender gave when it is one; old requests, which carry none, do it too. The
    // offscreen platform activates windows as a desktop does.
    void broughtToFront_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("token"); // as the platform is given it
        const QByteArray gnome = "gnome-shell/Tessil/2711-3-host_TIME123456";
        const QByteArray field = QByteArrayLiteral("\0XDG_ACTIVATION_TOKEN=");
        // clang-format off
        QTest::newRow("as siblings send it")  << QByteArray("123_1")                                       << true  << QByteArray();
        QTest::newRow("with a NUL")           << QByteArray("122_1\0", 6)                                  << true  << QByteArray();
        QTest::newRow("with a token")         << Handover::makePayload("123_1", gnome)                     << true  << gnome;
        QTest::newRow("token among fields")   << "121_1" + field + QByteArrayLiteral("a1b2\0other=x\0")<< true  << QByteArray("a1b2");
        QTest::newRow("unknown field")        << QByteArray("123_1\0other=x\0", 14)                       << true  << QByteArray();
        QTest::newRow("token too long")       << QByteArray("123_1" + field + QByteArray(513, 'a'))        << true  << QByteArray();
        QTest::newRow("token with a blank")   << QByteArray("123_1" + field + "a b")                       << true  << QByteArray();
        QTest::newRow("token with a newline") << QByteArray("123_1" + field + "ab\ncd")                    << true  << QByteArray();
        QTest::newRow("token not ASCII")      << QByteArray("123_1" + field + "\xe3\x83\x88")              << true  << QByteArray();
        QTest::newRow("empty token")          << QByteArray("123_1" + field)                               << true  << QByteArray();
        QTest::newRow("key not taken")        << Handover::makePayload("124_1", gnome)                     << false << QByteArray();
        QTest::newRow("idle text")            << Handover::makePayload("SEND", gnome)                      << false << QByteArray();
        // clang-format on
    }

    void broughtToFront()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, taken);
        QFETCH(QByteArray, token);
        // Another window lies in front.
        QWidget other;
        other.setWindowTitle(QStringLiteral("other program"));
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);

        QCOMPARE(exchange(Handover::frame(payload)).answer, Handover::answer());
        const QList<FakeDesktop::Front> &fronts = m_home->desktop.broughtToFront;
        if (!taken) {
            QVERIFY(fronts.isEmpty());
            QVERIFY(m_window->currentPicture().isNull());
            QCOMPARE(QApplication::activeWindow(), &other);
            return;
        }
        QCOMPARE(fronts.size(), 1);
        QCOMPARE(fronts[0].window, m_window.get());
        QCOMPARE(fronts[0].activationToken, token);
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        // The token changes nothing of what is taken.
        QCOMPARE(m_window->currentPicture().size(), QSize(64, 48));
        QVERIFY(m_window->Label1->text().endsWith(QStringLiteral("から取り込み")));
    }

    // pelmo-send passes on the token it was started with, if it is one.
    void senderPassesItsToken_data()
    {
        QTest::addColumn<QByteArray>("variable"); // null: not set
        QTest::addColumn<QByteArray>("token");
        // clang-format off
        QTest::newRow("started with a token") << QByteArray("kwin-7f3a9c0e-55aa")  << QByteArray("kwin-7f3a9c0e-55aa");
        QTest::newRow("started without")      << QByteArray()                      << QByteArray();
        QTest::newRow("not a token")          << QByteArray("rm -rf ~; echo")      << QByteArray();
        QTest::newRow("too long")             << QByteArray(600, 'x')              << QByteArray();
        // clang-format on
    }

    void senderPassesItsToken()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, token);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_ACTIVATION_TOKEN");
        if (!variable.isNull())
            env.insert("XDG_ACTIVATION_TOKEN", QString::fromLatin1(variable));
        QString captionAtExit;
        QCOMPARE(runSender("123_1", nullptr, &captionAtExit, env), 0);
        QCOMPARE(captionAtExit, QStringLiteral("Tessilから取り込み/16.9"));
        const QList<FakeDesktop::Front> &fronts = m_home->desktop.broughtToFront;
        QCOMPARE(fronts.size(), 1);
        QCOMPARE(fronts[0].activationToken, token);
    }

    void senderWithoutProgram()
    {
        m_window->queryUnload(); // closing removes the socket
        QVERIFY(!QFile::exists(socketFile()));
        QString error;
        const int code = runSender("123_1", &error);
        QVERIFY(code > 0);
        QVERIFY2(error.contains(QStringLiteral("起動していません")), qPrintable(error));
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
        HandoverServer *server = m_window->handoverServer();
        server->setReadTimeout(100);
        QSignalSpy dropped(server, &HandoverServer::requestDropped);
        const Exchange result = exchange(bytes);
        QVERIFY(result.closedByProgram);
        QCOMPARE(result.answer, QByteArray());
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(m_window->Label1->text(), QString());
        QVERIFY(m_window->currentPicture().isNull());
        // The server goes on serving.
        QCOMPARE(exchange(Handover::frame("123_1")).answer, Handover::answer());
        QCOMPARE(m_window->Label1->text(), QStringLiteral("Tessilから取り込み"));
    }

    void stalledConnection()
    {
        HandoverServer *server = m_window->handoverServer();
        server->setReadTimeout(300);
        QLocalSocket stalled;
        stalled.connectToServer(socketFile());
        QVERIFY(stalled.waitForConnected(5000));
        stalled.write(withLength(5, "12"));
        stalled.flush();
        // While it hangs, the window still serves others.
        QCOMPARE(runSender("122_1"), 0);
        QCOMPARE(m_window->Label1->text(), QStringLiteral("Corvadから取り込み"));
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
        QCOMPARE(m_window->Label1->text(), QStringLiteral("Tessilから取り込み"));
        QCOMPARE(m_window->currentPicture().size(), QSize(64, 48));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("onBox"); // pressed while a text box has the focus
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("caption");
        const int shift = Qt::ShiftModifier;
        // clang-format off
        QTest::newRow("Shift+F12 in a box")      << int(Qt::Key_F12) << shift                            << true  << true  << "Tessilから取り込み";
        QTest::newRow("Shift+F11 on the window") << int(Qt::Key_F11) << shift                            << false << true  << "Corvadから取り込み";
        QTest::newRow("Shift+F10 in a box")      << int(Qt::Key_F10) << shift                            << true  << true  << "Hollinから取り込み";
        QTest::newRow("F12 alone")               << int(Qt::Key_F12) << 0                                << true  << true  << "";
        QTest::newRow("Ctrl+Shift+F12")          << int(Qt::Key_F12) << int(shift | Qt::ControlModifier) << true  << true  << "";
        QTest::newRow("Shift+F9")                << int(Qt::Key_F9)  << shift                            << false << true  << "";
        QTest::newRow("marker missing")          << int(Qt::Key_F12) << shift                            << true  << false << "";
        // clang-format on
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, onBox);
        QFETCH(bool, marker);
        QFETCH(QString, caption);
        setMarker(marker);
        QWidget *target = m_window.get();
        KeyEater eater;
        if (onBox) {
            target = m_window->TextImg1Ichi[0];
            // A control that takes every key: only the window's preview sees it first.
            target->installEventFilter(&eater);
            m_window->activateWindow();
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
        }
        const QString before = m_window->TextImg1Ichi[0]->text();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_window->Label1->text(), caption);
        QCOMPARE(m_window->currentPicture().isNull(), caption.isEmpty());
        QCOMPARE(m_window->TextImg1Ichi[0]->text(), before);
    }

    void secondProgram()
    {
        // A second program on the same data folder leaves the socket to the first.
        auto second = start();
        QSignalSpy started(second->handoverServer(), &HandoverServer::started);
        QTRY_COMPARE(started.count(), 1);
        QCOMPARE(started[0][0].toBool(), false);
        QVERIFY(!second->handoverServer()->isListening());
        QVERIFY(m_window->handoverServer()->isListening());
        QCOMPARE(runSender("121_1"), 0);
        QCOMPARE(m_window->Label1->text(), QStringLiteral("Hollinから取り込み"));
        QCOMPARE(second->Label1->text(), QString());
    }

    void staleSocketFile()
    {
        // What a crashed run leaves: a socket file nobody answers on.
        m_window->queryUnload();
        m_window.reset();
        {
            QFile leftover(socketFile());
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        m_window = start();
        QTRY_VERIFY(m_window->handoverServer()->isListening());
        QCOMPARE(runSender("123_1"), 0);
        QCOMPARE(m_window->Label1->text(), QStringLiteral("Tessilから取り込み"));
    }

    void emptyOwnerLock()
    {
        // A run killed as it made the socket's lock file leaves it empty, naming no
        // program: the next program serves all the same.
        m_window->queryUnload();
        m_window.reset();
        {
            QFile lock(socketFile() + ".lock");
            QVERIFY(lock.open(QIODevice::WriteOnly));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                     QFileDevice::FileModificationTime));
        }
        m_window = start();
        QTRY_VERIFY(m_window->handoverServer()->isListening());
        QCOMPARE(runSender("123_1"), 0);
        QCOMPARE(m_window->Label1->text(), QStringLiteral("Tessilから取り込み"));
    }
};

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
