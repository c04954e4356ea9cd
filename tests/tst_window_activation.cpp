// Bringing the window to the front, each platform in its own way: what the toolkit is
// asked, and what it finds in the environment at that moment.
#include "widgets/window_activation.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class WindowActivationTest : public QObject
{
    Q_OBJECT

  private:
    struct Asked
    {
        QWidget *window = nullptr;
        QByteArray tokenInEnvironment; // null when the variable was not set
    };

    // The toolkit's request, recorded with the token Qt's Wayland plug-in would read,
    // then made for real.
    static WindowActivation::Request recording(QList<Asked> &asked)
    {
        return [&asked](QWidget &window) {
            asked.append({&window, qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN")
                                       ? qgetenv("XDG_ACTIVATION_TOKEN")
                                       : QByteArray()});
            window.activateWindow();
        };
    }

  private slots:
    void init() { qunsetenv("XDG_ACTIVATION_TOKEN"); }

    // On Wayland the token is in the environment while the window asks to be
    // activated, and gone afterwards: a token is good once, and one the compositor
    // could not take must not be offered for a later window.
    void waylandToken_data()
    {
        QTest::addColumn<QByteArray>("before"); // the variable before; null: not set
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QByteArray>("seen");
        // clang-format off
        QTest::newRow("token")                << QByteArray()        << QByteArray("abc/1_TIME2") << QByteArray("abc/1_TIME2");
        QTest::newRow("none")                 << QByteArray()        << QByteArray()              << QByteArray();
        QTest::newRow("replaces a spent one") << QByteArray("spent") << QByteArray("fresh")       << QByteArray("fresh");
        // clang-format on
    }

    void waylandToken()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, seen);
        if (!before.isNull())
            qputenv("XDG_ACTIVATION_TOKEN", before);
        QWidget window;
        window.show();
        QList<Asked> asked;
        auto activation =
            WindowActivation::forPlatform(QStringLiteral("wayland"), recording(asked));
        activation->bringToFront(window, token);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].window, &window);
        QCOMPARE(asked[0].tokenInEnvironment, seen);
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }

    // X11 and the other platforms: the window is shown again if minimised, raised and
    // activated; a token means nothing there and is left alone.
    void raisedElsewhere_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("minimised");
        // clang-format off
        QTest::newRow("xcb")                << "xcb"       << false;
        QTest::newRow("xcb, minimised")     << "xcb"       << true;
        QTest::newRow("offscreen")          << "offscreen" << false;
        // clang-format on
    }

    void raisedElsewhere()
    {
        QFETCH(QString, platform);
        QFETCH(bool, minimised);
        // The raise puts a widget above the siblings that covered it.
        QWidget parent;
        auto *window = new QWidget(&parent);
        auto *above = new QWidget(&parent);
        parent.resize(200, 200);
        window->setGeometry(0, 0, 100, 100);
        above->setGeometry(50, 50, 100, 100);
        parent.show();
        QCOMPARE(parent.childAt(60, 60), above);

        QWidget topLevel;
        if (minimised)
            topLevel.showMinimized();
        else
            topLevel.show();
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);

        QList<Asked> asked;
        auto activation = WindowActivation::forPlatform(platform, recording(asked));
        activation->bringToFront(*window, "unused");
        QCOMPARE(parent.childAt(60, 60), window);
        activation->bringToFront(topLevel, "unused");
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[1].tokenInEnvironment.isNull());
        QVERIFY(!topLevel.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), &topLevel);
    }
};

QTEST_MAIN(WindowActivationTest)
#include "tst_window_activation.moc"
