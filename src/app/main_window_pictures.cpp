// Bringing a picture in, reading a large photo's full pixels behind its first look,
// fitting it into the preview and turning it.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "layout/layout.h"
#include "paper/paper_view.h"
#include "picture/background_read.h"
#include "picture/dialog_filter.h"
#include "picture/picture_service.h"
#include "picture/preview_area.h"
#include "picture/preview_fit.h"
#include "picture/preview_image.h"
#include "picture/quarter_turn.h"
#include "suite/handover_request.h"
#include "suite/sibling_programs.h"
#include "widgets/desktop.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <memory>

namespace {

// Pictures larger than this show the turn's progress line while they are turned.
constexpr qint64 ProgressPixels = 1'000'000;
constexpr int ProgressSteps = 64;

int smallIconSize(const QWidget *widget)
{
    return widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
}

} // namespace

void Form1::handleStartArgument()
{
    QString path;
    PictureService::Failure failure = PictureService::Failure::None;
    // Files the sibling programs leave in the data folder for a start with an argument.
    if (const SiblingPrograms::Program *sibling =
            SiblingPrograms::forStartArgument(m_options.argument)) {
        const QString file = QString::fromUtf16(sibling->startFile);
        path = dataFile(file);
        failure = LoadHandoverFile(file, QString::fromUtf16(sibling->startCaption));
    } else if (const QFileInfo file(m_options.argument);
               !m_options.argument.isEmpty() && file.isFile()) {
        // "Open with" from a file manager: the picture comes in as a dropped one would.
        path = m_lastDropPath = file.absoluteFilePath();
        failure = loadPictureAs(path, path, true);
    }
    // The last picture is read only now, when no picture took its place, and before a
    // warning, which the window then shows over it as it always did.
    if (m_lastPictureDue)
        restoreLastPicture();
    warnLoadFailure(failure, path);
}

void Form1::restoreLastPicture()
{
    m_lastPictureDue = false;
    // A missing or unreadable last picture keeps the current one; the fit runs anyway.
    if (!LoadIntoPreview(dataFile(Handover::SharedFile), false))
        FitPreview();
}

void Form1::FitPreview()
{
    PreviewImage *source = Picture1->imageSource();
    source->setPicture(m_picture);
    const int w = m_pictureSize.width();
    const int h = m_pictureSize.height();

    m_layout->setPictureSize(QSize(w, h));

    const PreviewFit::Fit fit =
        PreviewFit::fit(w, h, Picture1->innerWidth(), Picture1->innerHeight());
    source->setStretch(true);
    Labelqqq->setText(fit.caption);
    m_previewZoom = fit.zoom;
    source->setRectPx(fit.left, fit.top, fit.width, fit.height);
    source->show();

    Picture2->image1()->setPicture(m_picture);
}

void Form1::setCurrentPicture(QImage picture, QSize trueSize)
{
    PreviewImage *source = Picture1->imageSource();
    source->hide();
    source->setStretch(false);
    dropFullRead();
    m_lastPictureDue = false; // a picture came in in its place
    m_picture = std::move(picture);
    m_pictureSize = trueSize.isValid() ? trueSize : m_picture.size();
    m_savedCopy.reset();
    FitPreview();
}

void Form1::dropFullRead()
{
    delete m_fullRead; // a read still running is cancelled
    m_fullRead = nullptr;
}

PictureService::Failure Form1::showPreviewThenRead(const QString &path, bool iconChoices,
                                                   PictureService::LargePhoto photo,
                                                   std::optional<FileStamp> before)
{
    // The full read starts first, so that it runs beside the reduced one.
    auto fullRead = std::make_unique<BackgroundRead>(path, photo.data, before,
                                                     iconChoices ? smallIconSize(this) : 0, this);
    if (m_firstFramePainted)
        fullRead->start();
    // The camera's own thumbnail when it has one, else a reduced decode.
    QImage reduced = PictureService::embeddedThumbnail(photo);
    if (reduced.isNull())
        reduced = PictureService::reducedPicture(photo);
    if (reduced.isNull())
        return PictureService::Failure::Unreadable; // damaged past its header
    // A photo that replaces one still being read falls back, if need be, to what was
    // there before both.
    if (!m_fullRead)
        m_beforeRead = {m_picture, m_savedCopy, m_layout->caption(), m_picturePath,
                        m_lastPictureDue};
    setCurrentPicture(std::move(reduced), photo.fullSize);
    m_picturePath = path;
    m_fullReadOfLastPicture = !iconChoices && path == dataFile(Handover::SharedFile);
    m_fullRead = fullRead.release();
    connect(m_fullRead, &BackgroundRead::finished, this, &Form1::fullPictureRead);
    return PictureService::Failure::None;
}

void Form1::fullPictureRead()
{
    BackgroundRead *read = m_fullRead;
    m_fullRead = nullptr;
    read->deleteLater(); // it is still emitting
    PictureService::Read result = read->result().read;
    if (result.failure != PictureService::Failure::None) {
        // Refused after all: the window shows what it showed before.
        BeforeRead before = std::move(m_beforeRead);
        const bool quiet = m_fullReadOfLastPicture;
        setCurrentPicture(std::move(before.picture));
        m_savedCopy = before.savedCopy;
        m_layout->setCaption(before.caption);
        m_picturePath = before.path;
        // The picture of the start argument did not replace the last picture after all.
        if (before.lastPictureDue)
            restoreLastPicture();
        // The last-picture file is read without a word when it cannot be, as always.
        if (!quiet)
            warnLoadFailure(result.failure, read->path());
        return;
    }
    m_beforeRead = {};
    if (result.picture.size() != m_pictureSize) {
        setCurrentPicture(std::move(result.picture)); // the file changed since its first look
    } else {
        m_picture = std::move(result.picture);
        Picture1->imageSource()->setFinerPicture(m_picture);
        Picture2->image1()->setPicture(m_picture);
    }
    if (m_fullReadOfLastPicture && read->result().unchangedStamp)
        m_savedCopy = read->result().unchangedStamp;
}

void Form1::startFullRead()
{
    if (m_fullRead)
        m_fullRead->start();
}

void Form1::waitForFullPicture()
{
    if (!m_fullRead)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Another picture may come in meanwhile (a drop queued before): then that one's.
    // Events are processed one by one rather than in an event loop of our own, which
    // an exit already asked for would end at once.
    while (m_fullRead) {
        m_fullRead->start(); // one held back for the first frame
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
    }
    QApplication::restoreOverrideCursor();
}

const QImage &Form1::currentPicture() const
{
    const_cast<Form1 *>(this)->waitForFullPicture();
    return m_picture;
}

PictureService::Failure Form1::loadPicture(const QString &path, bool iconChoices)
{
    const std::optional<FileStamp> before = FileStamp::of(path);
    // A large photo is on screen at once; its full pixels follow.
    if (std::optional<PictureService::LargePhoto> photo = PictureService::lookAtLargePhoto(path))
        return showPreviewThenRead(path, iconChoices, std::move(*photo), before);
    // Read first: a file that cannot be read leaves the current picture as it is.
    PictureService::Read read =
        PictureService::readPicture(path, iconChoices ? smallIconSize(this) : 0);
    if (read.failure != PictureService::Failure::None)
        return read.failure;
    setCurrentPicture(std::move(read.picture));
    // Read whole and untouched while it was read: the exit need not write it back.
    if (!iconChoices && before && path == dataFile(Handover::SharedFile) &&
        before == FileStamp::of(path))
        m_savedCopy = before;
    m_picturePath = path;
    return PictureService::Failure::None;
}

bool Form1::LoadIntoPreview(const QString &path, bool iconChoices)
{
    return loadPicture(path, iconChoices) == PictureService::Failure::None;
}

void Form1::warnLoadFailure(PictureService::Failure failure, const QString &path)
{
    if (failure == PictureService::Failure::None)
        return;
    const QString text =
        failure == PictureService::Failure::TooLarge
            ? QStringLiteral("画像が大きすぎるため開けません")
            : AppTexts::WindowCaption + QStringLiteral(" では読み込めないファイルです");
    // The name tells which file it was when several were tried in turn.
    message(QMessageBox::Warning, text + u'\n' + QFileInfo(path).fileName(),
            AppTexts::WindowCaption);
}

PictureService::Failure Form1::loadPictureAs(const QString &path, const QString &caption,
                                             bool iconChoices)
{
    // The caption names the picture only once it is in: a file that cannot be read
    // leaves both the picture and the caption the user had.
    const PictureService::Failure failure = loadPicture(path, iconChoices);
    if (failure == PictureService::Failure::None)
        m_layout->setCaption(caption);
    return failure;
}

PictureService::Failure Form1::LoadHandoverFile(const QString &fileName, const QString &caption)
{
    return loadPictureAs(dataFile(fileName), caption, true);
}

void Form1::OpenPictureFile()
{
    const QString path = m_desktop.chooseFileToOpen(
        this, DialogFilter::openFilters(AppTexts::FileFilter, PictureService::readablePatterns()));
    if (path.isEmpty())
        return;
    warnLoadFailure(loadPictureAs(path, path, true), path);
}

void Form1::Picture1_OLEDragDrop(const QStringList &files)
{
    // A drop without a file list (dragged text) is no request to load anything.
    if (files.isEmpty())
        return;
    m_lastDropPath = files.first();
    warnLoadFailure(loadPictureAs(m_lastDropPath, m_lastDropPath, true), m_lastDropPath);
}

void Form1::RotatePicture()
{
    waitForFullPicture();
    if (m_picture.isNull())
        return;
    PreviewImage *source = Picture1->imageSource();
    QWidget *bar = Picture1->shapeBar();
    const int w = m_picture.width();
    const double shownTop = source->topPx();
    const double shownHeight = source->heightPx();
    // The turn does not yield to other events; on a large picture the line is painted
    // between bands of columns, without taking user input.
    const bool showProgress = qint64(w) * m_picture.height() >= ProgressPixels;
    const int band = showProgress ? qMax(1, (w + ProgressSteps - 1) / ProgressSteps) : w;

    Picture1->setBarTopPx(float(shownTop));
    bar->show();
    if (showProgress)
        bar->repaint();
    const QImage turned = QuarterTurn::turnClockwise(m_picture, band, [&](int column) {
        const QRegion before(bar->geometry());
        Picture1->setBarTopPx(float(double(column) / w * shownHeight + shownTop));
        if (showProgress)
            Picture1->repaint(before + bar->geometry());
    });
    bar->hide();
    if (turned.isNull()) {
        message(QMessageBox::Warning,
                QStringLiteral("メモリが足りないため、画像を回転できませんでした"),
                AppTexts::WindowCaption);
        return;
    }
    setCurrentPicture(turned);
    ComboIbai->setFocus(Qt::OtherFocusReason);
}
