#include "layout/saved_layout.h"

#include "base/file_replace.h"
#include "base/regular_file.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "layout/papers_file.h"
#include "layout/saved_files.h"
#include "layout/settings_file.h"
#include "paper/paper_feed_file.h"
#include "paper/printer_corrections_file.h"
#include "picture/picture_service.h"
#include "suite/handover_request.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace SavedLayout {

namespace {

QString fileIn(const QString &dataFolder, const QString &name)
{
    return dataFolder + u'/' + name;
}

// Before corrections were kept per printer, the papers fed upside down had a file of
// their own; it is read while there is no printers' file yet.
void loadPaperFeed(const QString &dataFolder, PaperCorrections &corrections)
{
    // A few bytes a paper; whatever lies beyond is no part of it.
    constexpr qint64 MaxFeedBytes = 4096;
    const std::optional<QByteArray> bytes =
        RegularFile::readPrefix(fileIn(dataFolder, PaperFeedFile::FileName), MaxFeedBytes);
    if (!bytes)
        return;
    const PaperFeedFile::UpsideDown upsideDown = PaperFeedFile::read(*bytes);
    for (int paper = 0; paper < PaperFeedFile::Papers; ++paper)
        corrections.setUpsideDown(paper, upsideDown[paper]);
}

// A damaged file is kept aside under another name, so the next save neither reads it nor
// loses it; the user is told what it was and where it went.
QString keptAside(const QString &dataFolder, const QString &path, const QString &what)
{
    const QString aside = path + QStringLiteral(".damaged");
    bool kept = false;
    if (const std::unique_ptr<QLockFile> held = SavedFiles::lock(dataFolder, 1000)) {
        QFile::remove(aside);
        kept = QFile::rename(path, aside);
    }
    QString text = what.arg(QDir::toNativeSeparators(path));
    if (kept)
        text += QStringLiteral("\n壊れたファイルは「%1」として残してあります。")
                    .arg(QDir::toNativeSeparators(aside));
    return text;
}

// The printers' corrections, or the older feed file when there are none yet. A damaged
// file is kept aside under another name, so the next save neither reads it nor loses it.
QString loadPrinterCorrections(const QString &dataFolder, Layout &layout)
{
    // A printer's set is a few hundred bytes; thousands of printers are damage.
    constexpr qint64 MaxPrintersBytes = 4 << 20;
    const QString path = fileIn(dataFolder, PrinterCorrectionsFile::FileName);
    const std::optional<QByteArray> bytes = RegularFile::readPrefix(path, MaxPrintersBytes);
    if (!bytes) {
        loadPaperFeed(dataFolder, layout.corrections());
        return QString();
    }
    if (bytes->size() < MaxPrintersBytes &&
        PrinterCorrectionsFile::read(*bytes, layout.corrections(), layout.printerCorrections()))
        return QString();
    return keptAside(dataFolder, path,
                     QStringLiteral("プリンタごとの印刷位置調節のファイル「%1」が壊れているため、"
                                    "読み込めませんでした。\nどのプリンタにも、プリンタ共通の調節"
                                    "で印刷します。"));
}

// The user's papers and the corrections of the papers after the sixteen. The paper to
// choose once the settings file is read goes to chosenKey.
QString loadPapers(const QString &dataFolder, Layout &layout, QString &chosenKey)
{
    // A paper's line is a few dozen bytes.
    constexpr qint64 MaxPapersBytes = 4 << 20;
    const QString path = fileIn(dataFolder, PapersFile::FileName);
    const std::optional<QByteArray> bytes = RegularFile::readPrefix(path, MaxPapersBytes);
    if (!bytes || (bytes->size() < MaxPapersBytes && PapersFile::read(*bytes, layout, &chosenKey)))
        return QString();
    return keptAside(dataFolder, path,
                     QStringLiteral("追加した用紙のファイル「%1」が壊れているため、読み込めません"
                                    "でした。\n追加した用紙と、16種類より後の用紙の印刷位置調節は"
                                    "使えません。"));
}

// Whether the file is a plain file, not a link, that holds these bytes and no more.
bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).isSymLink())
        return false; // replaced by a file of our own at every save
    const std::optional<QByteArray> held = RegularFile::readWhole(path, bytes.size() + 1);
    return held && *held == bytes;
}

// Written aside and renamed over the old file: an exit cut short by a crash or a full
// disk leaves the previous file whole.
bool replaceWith(const QString &path, const QByteArray &bytes, QString *error)
{
    return FileReplace::write(
        path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); }, error);
}

} // namespace

bool load(const QString &dataFolder, Layout &layout, QString *warning)
{
    QStringList damaged{loadPrinterCorrections(dataFolder, layout)};
    QString chosenKey;
    damaged << loadPapers(dataFolder, layout, chosenKey);
    damaged.removeAll(QString());
    if (warning)
        *warning = damaged.join(u'\n');
    // A sound file is a few hundred bytes; whatever lies beyond this is damage.
    constexpr qint64 MaxSettingsBytes = 1 << 20;
    const std::optional<QByteArray> bytes =
        RegularFile::readPrefix(fileIn(dataFolder, SettingsFile::FileName), MaxSettingsBytes);
    const SettingsFile::Values values =
        bytes ? SettingsFile::read(*bytes, PaperCatalogue::Count) : SettingsFile::Values();
    LayoutSettings::apply(values, layout);
    // The settings file holds the last of the sixteen; a paper after them comes on top, and
    // the picture's place, kept as it was on that paper, is put back on it.
    if (const int chosen = layout.papers().indexOfKey(chosenKey); chosen >= 0) {
        layout.setPaper(chosen);
        if (values.pictureLeft)
            layout.setTextImg1Ichi(0, *values.pictureLeft);
        if (values.pictureTop)
            layout.setTextImg1Ichi(1, *values.pictureTop);
    }
    return bytes.has_value();
}

QString save(const QString &dataFolder, const Layout &layout, const QImage &picture,
             std::optional<FileStamp> &savedCopy)
{
    const QByteArray text =
        SettingsFile::write(LayoutSettings::valuesOf(layout), PaperCatalogue::Count);
    const QString settingsPath = fileIn(dataFolder, SettingsFile::FileName);
    // A 6000 x 4000 picture is 72 MB of bitmap, not written again while the file still
    // holds it as we read or wrote it.
    const QString lastPicture = fileIn(dataFolder, Handover::SharedFile);
    const bool settingsChanged = !holdsExactly(settingsPath, text);
    const bool pictureChanged =
        !picture.isNull() && !(savedCopy && savedCopy == FileStamp::of(lastPicture));
    // The printers' file is made once a printer has its own set or a paper is turned, and
    // kept in step from then on.
    bool anyTurned = false;
    for (int paper = 0; paper < PaperCorrections::Rows; ++paper)
        anyTurned = anyTurned || layout.corrections().upsideDown(paper);
    const QByteArray feedText =
        PrinterCorrectionsFile::write(layout.corrections(), layout.printerCorrections());
    const QString feedPath = fileIn(dataFolder, PrinterCorrectionsFile::FileName);
    const bool anyOwn = !layout.printerCorrections().printers().isEmpty();
    const bool feedChanged =
        (anyTurned || anyOwn || QFileInfo::exists(feedPath)) && !holdsExactly(feedPath, feedText);
    const QByteArray papersText = PapersFile::write(layout);
    const QString papersPath = fileIn(dataFolder, PapersFile::FileName);
    const bool papersChanged =
        (PapersFile::worthKeeping(layout) || QFileInfo::exists(papersPath)) &&
        !holdsExactly(papersPath, papersText);
    if (!settingsChanged && !pictureChanged && !feedChanged && !papersChanged)
        return QString();
    // Another program ending at the same time writes its files before or after this
    // one, never between. One that holds the lock for too long is not waited for.
    constexpr int LockWaitMs = 10000;
    const std::unique_ptr<QLockFile> lock = SavedFiles::lock(dataFolder, LockWaitMs);
    QStringList failures;
    auto check = [&failures](bool saved, const QString &path, const QString &error) {
        if (!saved)
            failures << QDir::toNativeSeparators(path) + QStringLiteral(" (") + error + u')';
    };
    QString error;
    if (settingsChanged)
        check(replaceWith(settingsPath, text, &error), settingsPath, error);
    if (feedChanged) {
        error.clear();
        check(replaceWith(feedPath, feedText, &error), feedPath, error);
    }
    if (papersChanged) {
        error.clear();
        check(replaceWith(papersPath, papersText, &error), papersPath, error);
    }
    if (pictureChanged) {
        savedCopy.reset();
        error.clear();
        const bool saved = PictureService::savePicture(picture, lastPicture, &error);
        if (saved)
            savedCopy = FileStamp::of(lastPicture);
        check(saved, lastPicture, error);
    }
    return failures.join(QStringLiteral(", "));
}

QString savePrinterCorrections(const QString &dataFolder, const Layout &layout)
{
    const QByteArray text =
        PrinterCorrectionsFile::write(layout.corrections(), layout.printerCorrections());
    const QString path = fileIn(dataFolder, PrinterCorrectionsFile::FileName);
    if (holdsExactly(path, text))
        return QString();
    constexpr int LockWaitMs = 10000;
    const std::unique_ptr<QLockFile> lock = SavedFiles::lock(dataFolder, LockWaitMs);
    QString error;
    if (replaceWith(path, text, &error))
        return QString();
    return QDir::toNativeSeparators(path) + QStringLiteral(" (") + error + u')';
}

} // namespace SavedLayout
