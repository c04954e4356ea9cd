// Settings carried between runs, the hand-over from sibling programs and launching
// the siblings, the manual and the home page.
#include "app/app_texts.h"
#include "app/layout_state.h"
#include "app/main_window.h"
#include "app/saved_files.h"
#include "app/settings_file.h"
#include "base/data_folder.h"
#include "base/file_replace.h"
#include "base/number_rules.h"
#include "base/regular_file.h"
#include "paper/adjust_panel.h"
#include "paper/paper_feed_file.h"
#include "paper/settings_panel.h"
#include "picture/picture_service.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "widgets/desktop.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

// The window sees key presses before its focused control does: hand-over keys
// pressed anywhere in it reach the key handler once and go no further.
class KeyPreview : public QObject
{
  public:
    KeyPreview(QWidget *window, std::function<void(QKeyEvent *)> handler)
        : QObject(window), m_window(window), m_handler(std::move(handler))
    {
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A key event travels up from the focused widget; only its first stop counts,
        // and the window's own presses reach its keyPressEvent anyway.
        QWidget *first = QApplication::focusWidget();
        if (widget == m_window || widget->window() != m_window || (first && widget != first))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The window's handler ignores keys it does not take; left so, a Tab that the
        // control then handles would travel on to the window and move the focus twice.
        const bool accepted = key->isAccepted();
        m_handler(key);
        key->setAccepted(accepted);
        const Handover::KeyPress press = Handover::keyPressOf(key->key(), key->modifiers());
        return Handover::captionForKey(press.keyCode, press.shift).has_value();
    }

  private:
    QWidget *m_window;
    std::function<void(QKeyEvent *)> m_handler;
};

} // namespace

QString Form1::dataFile(const QString &name) const
{
    return m_dataFolder + u'/' + name;
}

void Form1::HookMainWindow()
{
    m_keyPreview = new KeyPreview(this, [this](QKeyEvent *event) { keyPressEvent(event); });
    qApp->installEventFilter(m_keyPreview);

    m_handover = new HandoverServer(
        QString(),
        [this](const QByteArray &payload) { setLabelSend(Handover::payloadText(payload)); }, this);
    // The data folder is formed only after this step; the server starts after the
    // first paint, before any request can be handled.
}

void Form1::startHandoverServer()
{
    if (!m_handover || m_unloaded || !dataFolderUsable() || m_dataFolder.isEmpty())
        return;
    const QString socket = DataFolder::socketPath(programFolder());
    if (!DataFolder::prepareSocketFolder(socket, programFolder()))
        return;
    m_handover->setSocketPath(socket);
    m_handover->start();
}

void Form1::UnhookMainWindow()
{
    if (m_keyPreview) {
        qApp->removeEventFilter(m_keyPreview);
        delete m_keyPreview;
        m_keyPreview = nullptr;
    }
    if (m_handover) {
        // Closing removes the socket file, so no sender waits on a program that ends.
        m_handover->stop();
        delete m_handover;
        m_handover = nullptr;
    }
}

void Form1::LoadSettings()
{
    if (!dataFolderUsable())
        return;
    LoadPaperFeed();
    // A sound file is a few hundred bytes; whatever lies beyond this is damage.
    constexpr qint64 MaxSettingsBytes = 1 << 20;
    const std::optional<QByteArray> bytes =
        RegularFile::readPrefix(dataFile(SettingsFile::FileName), MaxSettingsBytes);
    if (!bytes)
        return;
    const int papers = adjustedPaperCount();
    applySettings(SettingsFile::read(*bytes, papers));

    // A caption that names a picture file keeps naming it, but the picture comes
    // from the program's own saved copy, so a quarter turn made before the exit
    // survives. Only an absolute path counts: a description is no file, whatever the
    // current folder holds.
    const QFileInfo source(Label1->text());
    const bool namesFile = source.isAbsolute() && source.isFile();
    if (!namesFile) {
        if (!QFileInfo::exists(dataFile(Handover::SuiteMarker)))
            return;
        Label1->setText(QStringLiteral("前回終了時画像"));
    }
    // Read once the start argument is handled: a picture it brings in takes this one's
    // place, which is then never read.
    m_lastPictureDue = true;
}

void Form1::restoreLastPicture()
{
    m_lastPictureDue = false;
    // A missing or unreadable last picture keeps the current one; the fit runs anyway.
    if (!LoadIntoPreview(dataFile(Handover::SharedFile), false))
        FitPreview();
}

void Form1::LoadPaperFeed()
{
    // A few bytes a paper; whatever lies beyond is no part of it.
    constexpr qint64 MaxFeedBytes = 4096;
    const std::optional<QByteArray> bytes =
        RegularFile::readPrefix(dataFile(PaperFeedFile::FileName), MaxFeedBytes);
    if (!bytes)
        return;
    const PaperFeedFile::UpsideDown upsideDown = PaperFeedFile::read(*bytes);
    for (int paper = 0; paper < PaperFeedFile::Papers; ++paper)
        m_corrections.setUpsideDown(paper, upsideDown[paper]);
}

namespace {

// Whether the file is a plain file, not a link, that holds these bytes and no more.
bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isSymLink())
        return false; // replaced by a file of our own at every save
    const std::optional<QByteArray> held = RegularFile::readWhole(path, bytes.size() + 1);
    return held && *held == bytes;
}

} // namespace

bool Form1::SaveSettings()
{
    m_saveError.clear();
    if (!dataFolderUsable())
        return true; // already said at start-up
    // Written aside and renamed over the old file: an exit cut short by a crash or a
    // full disk leaves the previous settings whole.
    const QByteArray text = SettingsFile::write(settingsValues(), adjustedPaperCount());
    const QString settingsPath = dataFile(SettingsFile::FileName);
    // An exit that changed nothing writes nothing: a 6000 x 4000 picture is 72 MB of
    // bitmap, not written again while the file still holds it as we read or wrote it.
    waitForFullPicture();
    const QString lastPicture = dataFile(Handover::SharedFile);
    const bool settingsChanged = !holdsExactly(settingsPath, text);
    const bool pictureChanged =
        !m_picture.isNull() && !(m_savedCopy && m_savedCopy == FileStamp::of(lastPicture));
    // The feed file is made only once a paper is turned, and kept in step from then on.
    PaperFeedFile::UpsideDown upsideDown{};
    for (int paper = 0; paper < PaperFeedFile::Papers; ++paper)
        upsideDown[paper] = m_corrections.upsideDown(paper);
    const QByteArray feedText = PaperFeedFile::write(upsideDown);
    const QString feedPath = dataFile(PaperFeedFile::FileName);
    const bool anyTurned =
        std::find(upsideDown.begin(), upsideDown.end(), true) != upsideDown.end();
    const bool feedChanged =
        (anyTurned || QFileInfo::exists(feedPath)) && !holdsExactly(feedPath, feedText);
    if (!settingsChanged && !pictureChanged && !feedChanged)
        return true;
    // Another program ending at the same time writes its pair of files before or after
    // this one, never between. One that holds the lock for too long is not waited for.
    constexpr int LockWaitMs = 10000;
    const std::unique_ptr<QLockFile> lock = SavedFiles::lock(m_dataFolder, LockWaitMs);
    QStringList failures;
    auto check = [&failures](bool saved, const QString &path, const QString &error) {
        if (!saved)
            failures << QDir::toNativeSeparators(path) + QStringLiteral(" (") + error + u')';
    };
    QString error;
    // Written aside and renamed over the old file: an exit cut short by a crash or a
    // full disk leaves the previous settings whole.
    if (settingsChanged) {
        check(FileReplace::write(
                  settingsPath,
                  [&text](QIODevice &file) { return file.write(text) == text.size(); }, &error),
              settingsPath, error);
    }
    if (feedChanged) {
        error.clear();
        check(FileReplace::write(
                  feedPath,
                  [&feedText](QIODevice &file) { return file.write(feedText) == feedText.size(); },
                  &error),
              feedPath, error);
    }
    if (pictureChanged) {
        m_savedCopy.reset();
        error.clear();
        const bool saved = PictureService::savePicture(m_picture, lastPicture, &error);
        if (saved)
            m_savedCopy = FileStamp::of(lastPicture);
        check(saved, lastPicture, error);
    }
    m_saveError = failures.join(QStringLiteral(", "));
    return failures.isEmpty();
}

void Form1::setLabelSend(const QString &text)
{
    if (text == Handover::Idle)
        return;
    LabelSEND->setText(text);
    if (const std::optional<Handover::KeyPress> press = Handover::parseRequest(text))
        handleHandoverKey(press->keyCode, press->shift);
    LabelSEND->setText(Handover::Idle);
}

void Form1::handleHandoverKey(int keyCode, int shift)
{
    if (!dataFolderUsable() || !QFileInfo::exists(dataFile(Handover::SuiteMarker)))
        return;
    const std::optional<QString> caption = Handover::captionForKey(keyCode, shift);
    if (!caption)
        return;
    // A missing or unreadable file keeps the picture and caption the user had.
    loadCaptioned(dataFile(Handover::SharedFile), *caption, false);
    // The sender is released only once the picture is complete.
    waitForFullPicture();
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    const Handover::KeyPress press = Handover::keyPressOf(event->key(), event->modifiers());
    handleHandoverKey(press.keyCode, press.shift);
    QWidget::keyPressEvent(event);
}

void Form1::OpenManual()
{
    m_launcher.openManual();
}

void Form1::OpenHomePage()
{
    m_launcher.openHomePage();
}

void Form1::LaunchSibling(SiblingPrograms::Which which)
{
    m_launcher.launchSibling(which);
}

void Form1::Commandqspps_Click()
{
    m_launcher.startPrinterSettingsTool();
}
