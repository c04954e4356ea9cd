#include "session/session.h"

#include "base/data_folder.h"
#include "layout/layout.h"
#include "layout/layout_rules.h"
#include "layout/saved_files.h"
#include "layout/saved_layout.h"
#include "picture/picture_document.h"
#include "picture/quarter_turn.h"
#include "suite/handover_request.h"
#include "suite/handover_server.h"
#include "suite/sibling_programs.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

Session::Session(QObject *parent)
    : QObject(parent), m_layout(new Layout(this)), m_picture(new PictureDocument(this))
{
    connect(m_picture, &PictureDocument::changed, this, [this] {
        m_lastPictureDue = false; // a picture came in in its place
        pushPictureSize();
    });
    connect(m_picture, &PictureDocument::standingIn, this, [this] {
        m_beforeRead = {m_layout->caption(), m_lastPictureDue};
    });
    connect(m_picture, &PictureDocument::fullReadFailed, this,
            [this](PictureService::Failure failure, const QString &path, bool quietly) {
                // What was there before comes back, caption and all.
                const BeforeRead before = std::exchange(m_beforeRead, {});
                m_layout->setCaption(before.caption);
                // The picture of the start argument did not replace the last picture
                // after all.
                if (before.lastPictureDue)
                    restoreLastPicture();
                emit loadFailed(failure, path, quietly);
            });
}

Session::~Session()
{
    stopHandover();
}

void Session::prepareHandover()
{
    if (m_handover)
        return;
    m_handover = new HandoverServer(
        QString(),
        [this](const QByteArray &payload) {
            const Handover::Payload request = Handover::readPayload(payload);
            emit handoverRequested(request.text, request.activationToken);
        },
        this);
}

bool Session::startHandover(const QString &programFolder)
{
    if (!m_handover || !m_dataFolderUsable || m_dataFolder.isEmpty())
        return false;
    const QString socket = DataFolder::socketPath(programFolder);
    if (!DataFolder::prepareSocketFolder(socket, programFolder))
        return false;
    m_handover->setSocketPath(socket);
    return m_handover->start();
}

void Session::stopHandover()
{
    if (!m_handover)
        return;
    m_handover->stop();
    delete m_handover;
    m_handover = nullptr;
}

QString Session::openDataFolder(const QString &programFolder)
{
    const QString folder = DataFolder::forProgramFolder(programFolder);
    const QFileInfo info(folder);
    // On Linux the data location itself may not exist yet on a fresh account.
    setDataFolder(folder, info.isDir() || (!info.exists() && QDir().mkpath(folder)));
    if (m_dataFolderUsable)
        return QString();
    return QStringLiteral("データフォルダを作成できません。\n%1\n\n設定を保存せずに起動します。")
        .arg(QDir::toNativeSeparators(folder));
}

void Session::finishStart(const QString &programFolder)
{
    m_picture->startFullReads();
    startHandover(programFolder);
    if (m_dataFolderUsable)
        SavedFiles::removeLeftovers(m_dataFolder, m_startedAt);
}

void Session::setDataFolder(const QString &folder, bool usable)
{
    m_dataFolder = folder;
    m_dataFolderUsable = usable;
}

QString Session::dataFile(const QString &name) const
{
    return m_dataFolder + u'/' + name;
}

void Session::restoreSavedLayout(QString *warning)
{
    if (!m_dataFolderUsable)
        return;
    if (!SavedLayout::load(m_dataFolder, *m_layout, warning))
        return;
    // A caption that names a picture file keeps naming it, but the picture comes from the
    // program's own saved copy, so a quarter turn made before the exit survives. Only an
    // absolute path counts: a description is no file, whatever the current folder holds.
    const QFileInfo source(m_layout->caption());
    if (!(source.isAbsolute() && source.isFile())) {
        if (!QFileInfo::exists(dataFile(Handover::SuiteMarker)))
            return;
        m_layout->setCaption(QStringLiteral("前回終了時画像"));
    }
    m_lastPictureDue = true;
}

void Session::restoreLastRun(QString *warning)
{
    m_layout->selectMagnification(LayoutRules::DefaultMagnificationItem);
    choosePaper(0);
    restoreSavedLayout(warning);
}

bool Session::restoreLastPicture()
{
    m_lastPictureDue = false;
    if (loadPicture(dataFile(Handover::SharedFile), 0) == PictureService::Failure::None)
        return true;
    // The current picture stays, measured as it is.
    pushPictureSize();
    return false;
}

PictureService::Failure Session::openPictureFile(const QString &path, int iconSize)
{
    return loadAs(path, path, iconSize);
}

PictureService::Failure Session::openSiblingFile(const QString &fileName, const QString &caption,
                                                 int iconSize)
{
    return loadAs(dataFile(fileName), caption, iconSize);
}

Session::Tried Session::openStartArgument(const QString &argument, int iconSize)
{
    Tried tried;
    // Files the sibling programs leave in the data folder for a start with an argument.
    if (const SiblingPrograms::Program *sibling = SiblingPrograms::forStartArgument(argument)) {
        const QString file = QString::fromUtf16(sibling->startFile);
        tried.path = dataFile(file);
        tried.failure = openSiblingFile(file, QString::fromUtf16(sibling->startCaption), iconSize);
    } else if (const QFileInfo file(argument); !argument.isEmpty() && file.isFile()) {
        // "Open with" from a file manager: the picture comes in as a dropped one would.
        tried.path = file.absoluteFilePath();
        tried.failure = openPictureFile(tried.path, iconSize);
    }
    return tried;
}

Session::StartPicture Session::openStartPicture(const QString &argument, int iconSize)
{
    StartPicture start;
    static_cast<Tried &>(start) = openStartArgument(argument, iconSize);
    if (m_lastPictureDue)
        start.lastPictureMissing = !restoreLastPicture();
    return start;
}

std::optional<QString> Session::handoverCaption(int keyCode, int shift) const
{
    if (!m_dataFolderUsable || !QFileInfo::exists(dataFile(Handover::SuiteMarker)))
        return std::nullopt;
    return Handover::captionForKey(keyCode, shift);
}

std::optional<QString> Session::handoverCaption(const QString &request) const
{
    // The idle text and anything out of shape are no request.
    const std::optional<Handover::KeyPress> press = Handover::parseRequest(request);
    if (!press)
        return std::nullopt;
    return handoverCaption(press->keyCode, press->shift);
}

PictureService::Failure Session::takeHandover(const QString &caption)
{
    // A missing or unreadable file keeps the picture and caption the user had.
    const PictureService::Failure failure = loadAs(dataFile(Handover::SharedFile), caption, 0);
    m_picture->waitForFullPicture();
    return failure;
}

void Session::choosePaper(int index)
{
    m_layout->setPaper(index);
}

Session::Turned Session::turnPicture(int band, const std::function<void(int column)> &progress)
{
    m_picture->waitForFullPicture();
    const QImage &picture = m_picture->picture();
    if (picture.isNull())
        return Turned::NoPicture;
    const QImage turned = QuarterTurn::turnClockwise(picture, band, progress);
    if (turned.isNull())
        return Turned::OutOfMemory;
    m_picture->replace(turned);
    return Turned::Done;
}

std::optional<PrintJob::Description> Session::print(PrintTarget &target)
{
    m_picture->waitForFullPicture();
    m_layout->ApplyPaperAdjust();
    const std::optional<PrintJob::Description> job =
        target.print(*m_layout, m_printChoice, m_picture->picture(), m_picture->path());
    if (job)
        m_layout->keepPrintedPaperSize(*job);
    return job;
}

void Session::preview(PrintTarget &target)
{
    m_picture->waitForFullPicture();
    m_layout->ApplyPaperAdjust();
    target.preview(*m_layout, m_printChoice, m_picture->picture());
}

bool Session::printCalibration(PrintTarget &target)
{
    m_layout->ApplyPaperAdjust();
    return target.printCalibration(*m_layout, m_printChoice);
}

QString Session::save()
{
    if (!m_dataFolderUsable)
        return QString(); // said at the start
    m_picture->waitForFullPicture();
    return SavedLayout::save(m_dataFolder, *m_layout, m_picture->picture(), m_picture->savedCopy());
}

QString Session::savePrinterCorrections()
{
    return SavedLayout::savePrinterCorrections(m_dataFolder, *m_layout);
}

PictureService::Failure Session::loadPicture(const QString &path, int iconSize)
{
    // The program's own last picture, read unasked.
    const bool lastPicture = iconSize == 0 && path == dataFile(Handover::SharedFile);
    return m_picture->load(path, iconSize, lastPicture);
}

PictureService::Failure Session::loadAs(const QString &path, const QString &caption, int iconSize)
{
    const PictureService::Failure failure = loadPicture(path, iconSize);
    if (failure == PictureService::Failure::None)
        m_layout->setCaption(caption);
    return failure;
}

void Session::pushPictureSize()
{
    m_layout->setPictureSize(m_picture->trueSize());
}
