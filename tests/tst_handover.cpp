// Pictures handed over by sibling programs while the window is open: the window brought
// to the front, the sender's token, the hand-over keys pressed in the window, and the
// sender once the window has closed. (The requests themselves: tested below the window.)
#include "base/data_folder.h"
#include "handover_client.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {

// Returns true for every key press and false for any other event, so the object it watches never
// receives a key press while everything else still reaches it; keys() installs it on a text box.
class KeyEater : public QObject
{
  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress;
    }
};

} // namespace

using namespace HandoverClient;

// Each test starts from init: a fresh home, an open window whose hand-over server is listening, a
// shared 64 x 48 picture and the marker present. Cleanup then requires that nothing was said to
// the user.
class TestHandover : public QObject
{
    Q_OBJECT

  private:
    // Owns the fake desktop and the home folders; cleanup releases the window before this.
    std::unique_ptr<TestWindow> m_home;
    std::unique_ptr<Form1> m_window;

    QString dataFile(const QString &name) const { return m_home->home() + "/pelmo/" + name; }
    // The socket path comes from the program folder through DataFolder; senderWithoutProgram
    // checks that this same path is gone once the window closes.
    QString socketFile() const { return DataFolder::socketPath(m_home->options.programFolder); }

    std::unique_ptr<Form1> start() { return m_home->open(); }

    QString dataFolder() const { return m_home->home() + "/pelmo"; }
    // Switches the marker file in the data folder on or off; the "marker missing" row of keys()
    // turns it off and expects nothing taken.
    void setMarker(bool present) { HandoverClient::setMarker(dataFolder(), present); }
    // The picture that taken requests load; broughtToFront expects exactly this 64 x 48 size on
    // the window.
    void writeShared(int width, int height)
    {
        HandoverClient::writeShared(dataFolder(), width, height);
    }

    // Sends raw bytes, framed or not, over the socket; callers compare the returned answer with
    // Handover::answer().
    Exchange exchange(const QByteArray &bytes)
    {
        return HandoverClient::exchange(socketFile(), bytes);
    }

    // pelmo-send; captionAtExit: the caption and the measured picture as it ends.
    int runSender(const QString &text, QString *errorText = nullptr,
                  QString *captionAtExit = nullptr,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        // The lambda records the window's state for the caller as caption, '/', then the size
        // label or "none", for example "Tessilから取り込み/16.9".
        return HandoverClient::runSender(
            text, errorText,
            [&] {
                // Callers that pass no pointer get nothing recorded.
                if (captionAtExit)
                    *captionAtExit =
                        m_window->Label1->text() + u'/' +
                        (m_window->currentPicture().isNull() ? QStringLiteral("none")
                                                             : m_window->LabelPicsize[0]->text());
            },
            env);
    }

  private slots:
    void init()
    {
        m_home = std::make_unique<TestWindow>();
        // The runtime folder is made and limited to its owner before XDG_RUNTIME_DIR points at it,
        // and all of this happens before start(), so the window opened afterwards already sees it.
        QVERIFY(QDir().mkpath(m_home->path("run")));
        QVERIFY(QFile::setPermissions(m_home->path("run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", m_home->path("run").toUtf8());
        m_window = start();
        // Polls, because the server may only exist and listen after the event loop has run.
        QTRY_VERIFY(m_window->handoverServer() && m_window->handoverServer()->isListening());
        writeShared(64, 48);
        setMarker(true);
    }

    void cleanup()
    {
        // The desktop's texts are read first because the desktop belongs to m_home, which is
        // released two lines below.
        const QStringList messages = m_home->desktop.texts();
        m_window.reset();
        m_home.reset();
        // Hand-overs never ask the user anything.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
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
        // QByteArrayLiteral keeps the leading NUL; built from a plain string literal, the field
        // would stop at that NUL and lose its name.
        const QByteArray field = QByteArrayLiteral("\0XDG_ACTIVATION_TOKEN=");
        // clang-format off
        QTest::newRow("as siblings send it")  << QByteArray("123_1")                                       << true  << QByteArray();
        // The explicit length of 6 keeps the trailing NUL inside the payload.
        QTest::newRow("with a NUL")           << QByteArray("122_1\0", 6)                                  << true  << QByteArray();
        QTest::newRow("with a token")         << Handover::makePayload("123_1", gnome)                     << true  << gnome;
        QTest::newRow("token among fields")   << "121_1" + field + QByteArrayLiteral("a1b2\0other=x\0")<< true  << QByteArray("a1b2");
        QTest::newRow("unknown field")        << QByteArray("123_1\0other=x\0", 14)                       << true  << QByteArray();
        // Each row from here to "empty token" carries a bad token: the request is still taken, but
        // the platform is handed an empty token.
        QTest::newRow("token too long")       << QByteArray("123_1" + field + QByteArray(513, 'a'))        << true  << QByteArray();
        QTest::newRow("token with a blank")   << QByteArray("123_1" + field + "a b")                       << true  << QByteArray();
        QTest::newRow("token with a newline") << QByteArray("123_1" + field + "ab\ncd")                    << true  << QByteArray();
        QTest::newRow("token not ASCII")      << QByteArray("123_1" + field + "\xe3\x83\x88")              << true  << QByteArray();
        QTest::newRow("empty token")          << QByteArray("123_1" + field)                               << true  << QByteArray();
        // Answered like any other payload, yet neither taken nor raised to the front.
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

        // Every payload here gets the same answer, whether or not it is taken.
        QCOMPARE(exchange(Handover::frame(payload)).answer, Handover::answer());
        const QList<FakeDesktop::Front> &fronts = m_home->desktop.broughtToFront;
        // When nothing is taken, the other window must stay active and no picture is loaded.
        if (!taken) {
            QVERIFY(fronts.isEmpty());
            QVERIFY(m_window->currentPicture().isNull());
            QCOMPARE(QApplication::activeWindow(), &other);
            return;
        }
        QCOMPARE(fronts.size(), 1);
        QCOMPARE(fronts[0].window, m_window.get());
        QCOMPARE(fronts[0].activationToken, token);
        // Polls, because the platform changes the active window after the request has been
        // answered.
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
        // The runner's own variable is removed first, so that only the row decides; a null row
        // leaves the variable unset, which differs from set but empty.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_ACTIVATION_TOKEN");
        if (!variable.isNull())
            env.insert("XDG_ACTIVATION_TOKEN", QString::fromLatin1(variable));
        QString captionAtExit;
        QCOMPARE(runSender("123_1", nullptr, &captionAtExit, env), 0);
        // The caption and size seen as the sender ends show that the request was handled
        // completely before the sender finished.
        QCOMPARE(captionAtExit, QStringLiteral("Tessilから取り込み/16.9"));
        const QList<FakeDesktop::Front> &fronts = m_home->desktop.broughtToFront;
        QCOMPARE(fronts.size(), 1);
        QCOMPARE(fronts[0].activationToken, token);
    }

    void senderWithoutProgram()
    {
        // Closing the window through the same path a user would take.
        m_window->queryUnload(); // closing removes the socket
        QVERIFY(!QFile::exists(socketFile()));
        QString error;
        const int code = runSender("123_1", &error);
        // Any positive exit code counts as failure here; the text must say the program is not
        // running.
        QVERIFY(code > 0);
        QVERIFY2(error.contains(QStringLiteral("起動していません")), qPrintable(error));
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
        // Only Shift plus F10, F11 or F12, with the marker present, takes a picture; every other
        // row expects an empty caption and no picture.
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
        // Without a text box, the key goes to the window itself.
        QWidget *target = m_window.get();
        KeyEater eater;
        if (onBox) {
            target = m_window->TextImg1Ichi[0];
            // A control that takes every key: only the window's preview sees it first.
            target->installEventFilter(&eater);
            // The window is activated first so that the box can actually take the focus.
            m_window->activateWindow();
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
        }
        const QString before = m_window->TextImg1Ichi[0]->text();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_window->Label1->text(), caption);
        // A picture is loaded exactly when a caption is expected.
        QCOMPARE(m_window->currentPicture().isNull(), caption.isEmpty());
        // The hand-over key must never type into or change the focused box.
        QCOMPARE(m_window->TextImg1Ichi[0]->text(), before);
    }
};

// A full QApplication is needed, because these tests show widgets and read the active window.
QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
