// The data folder's files as other programs and people may leave them: a pipe or a
// link in a file's place, a folder in the way, a folder the program may not write. (The
// temporary files of a run killed while saving: tested below the window.)
#include "layout/settings_file.h"
#include "ordinary_user.h"
#include "picture_files.h"
#include "print/form_prt.h"
#include "print/print_choice_file.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace PictureFiles;

namespace {

// Watches a pipe from another thread: whenever somebody has it open to read, or writes
// into it, that is noted, and the blocked party is released (an end of file for a
// reader, a closed pipe for a writer) so that a faulty program fails here rather than
// hanging the test.
class PipeWatch
{
  public:
    explicit PipeWatch(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool opened() const { return m_opened; }

  private:
    void run()
    {
        while (!m_stop) {
            // Succeeds only while somebody holds the pipe open to read.
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                m_opened = m_opened || isPipe(writer);
                ::close(writer);
            }
            // Lets a writer blocked in open() through, and sees what it writes.
            const int reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
            if (reader >= 0 && !isPipe(reader)) {
                ::close(reader); // replaced by a file, as it may be
            } else if (reader >= 0) {
                char buffer[256];
                for (int i = 0; i < 5; ++i) {
                    if (::read(reader, buffer, sizeof buffer) > 0)
                        m_opened = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(4));
                }
                ::close(reader);
            }
        }
    }

    static bool isPipe(int fd)
    {
        struct stat info
        {
        };
        return ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool isPlainFile(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

class DataFolderFilesTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<TestWindow> m_home;

    QString data(const QString &name = QString()) const
    {
        return m_home->dataFolder() + (name.isEmpty() ? "" : "/" + name);
    }

    std::unique_ptr<Form1> start(const QString &argument = QString())
    {
        m_home->options.argument = argument;
        return m_home->open();
    }

    QStringList messages() const { return m_home->desktop.texts(); }

    // "印刷": the dialog reads the last choice and, once closed, writes it.
    void printDialogOpenedAndClosed()
    {
        FormPrt dialog(m_home->desktop);
        dialog.load(data());
        dialog.show();
        dialog.CommandPrt[1]->click();
    }

    // A window that shows the picture of qhollin.sys, so that both files are written.
    std::unique_ptr<Form1> startWithPicture()
    {
        writeBytes(data("qhollin.sys"), encode(filled(80, 60, Qt::darkCyan), "PNG"));
        auto window = start(QStringLiteral("qhollin"));
        return window;
    }

  private slots:
    void init()
    {
        m_home = std::make_unique<TestWindow>();
        QVERIFY(QFileInfo(data()).isDir());
        std::signal(SIGPIPE, SIG_IGN);
    }

    // A pipe in place of a file is no file: never opened, so nothing waits on it.
    void pipeInPlaceOfAFile_data()
    {
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("settings")           << "pelmo.ini";
        QTest::newRow("print choice")       << "qsprtpelmo";
        QTest::newRow("last picture")       << "pelmo.sys";
        QTest::newRow("start-up hand-over") << "qhollin.sys";
        // clang-format on
    }

    void pipeInPlaceOfAFile()
    {
        QFETCH(QString, name);
        writeBytes(data("qapp5m.sys"), QByteArray());
        // Settings that send the start to the last picture.
        if (name != "pelmo.ini")
            QVERIFY(writeBytes(data("pelmo.ini"), SettingsFile::write({}, 16)));
        QCOMPARE(::mkfifo(QFile::encodeName(data(name)).constData(), 0600), 0);
        PipeWatch watch(data(name));
        {
            auto window = start(name == "qhollin.sys" ? "qhollin" : "");
            QVERIFY(window->isVisible());
            printDialogOpenedAndClosed();
            QVERIFY(window->currentPicture().isNull());
        }
        QVERIFY(!watch.opened());
    }

    // The print dialog's choice replaces a link in its file's place; the file the link
    // points to keeps its content. (The session's own files: tested below the window.)
    void linkInPlaceOfThePrintChoice()
    {
        const QString name = QStringLiteral("qsprtpelmo");
        const QString elsewhere = m_home->path("precious.txt");
        QVERIFY(writeBytes(elsewhere, "keep me\r\n"));
        QVERIFY(QFile::link(elsewhere, data(name)));
        printDialogOpenedAndClosed();
        QCOMPARE(contentOf(elsewhere), QByteArray("keep me\r\n"));
        QVERIFY(isPlainFile(data(name)));
        QVERIFY(contentOf(data(name)) != QByteArray("keep me\r\n"));
    }

    // Whatever keeps the files from being written, the user hears of it once as the
    // program ends, and the files of the last good save stay whole.
    void saveFailure_data()
    {
        QTest::addColumn<QStringList>("folders"); // made in the files' places
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("named"); // what the message names
        // clang-format off
        QTest::newRow("folder in place of the settings") << QStringList{"pelmo.ini"}              << false << QStringList{"pelmo.ini"};
        QTest::newRow("folder in place of the picture")  << QStringList{"pelmo.sys"}              << false << QStringList{"pelmo.sys"};
        QTest::newRow("both")                            << QStringList{"pelmo.ini", "pelmo.sys"} << false << QStringList{"pelmo.ini", "pelmo.sys"};
        QTest::newRow("read-only folder")                << QStringList{}                         << true  << QStringList{"pelmo.ini", "pelmo.sys"};
        // clang-format on
    }

    void saveFailure()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, named);
        // The last good save.
        {
            auto window = startWithPicture();
            window->TextImg1Ichi[0]->setText("11");
            window->queryUnload();
        }
        QCOMPARE(messages(), QStringList());
        const QByteArray goodSettings = contentOf(data("pelmo.ini"));
        const QByteArray goodPicture = contentOf(data("pelmo.sys"));
        for (const QString &name : folders) {
            QVERIFY(QFile::remove(data(name)));
            QVERIFY(QDir().mkpath(data(name) + "/inside"));
        }

        auto window = startWithPicture();
        window->TextImg1Ichi[0]->setText("22");
        if (readOnly)
            QVERIFY(QFile::setPermissions(data(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
        {
            AsOrdinaryUser user(readOnly);
            window->queryUnload();
        }
        QVERIFY(
            QFile::setPermissions(data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(messages().size(), 1);
        const QString said = messages()[0];
        QVERIFY2(said.startsWith(QStringLiteral("設定を保存できませんでした: ")), qPrintable(said));
        for (const QString &name : {QStringLiteral("pelmo.ini"), QStringLiteral("pelmo.sys")}) {
            QCOMPARE(said.contains(name), named.contains(name));
            if (folders.contains(name))
                QVERIFY(QFileInfo(data(name)).isDir());
            else if (named.contains(name))
                QCOMPARE(contentOf(data(name)), name == "pelmo.ini" ? goodSettings : goodPicture);
        }
        // Nothing half-written is left beside them.
        const QStringList entries = QDir(data()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : entries)
            QVERIFY2(!entry.contains(QRegularExpression("\\.[A-Za-z0-9]{6}$")), qPrintable(entry));
    }
};

QTEST_MAIN(DataFolderFilesTest)
#include "tst_data_folder_files.moc"
