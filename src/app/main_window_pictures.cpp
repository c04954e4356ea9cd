// Bringing a picture in, fitting it into the preview, dragging it on the paper and
// turning it.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "base/number_rules.h"
#include "base/units.h"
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
#include <QDrag>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <memory>

using NumberRules::textToNumber;

namespace {

// Pictures larger than this show the turn's progress line while they are turned.
constexpr qint64 ProgressPixels = 1'000'000;
constexpr int ProgressSteps = 64;

int smallIconSize(const QWidget *widget)
{
    return widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
}

} // namespace

void Form1::connectPictureHandlers()
{
    // Handled after the drop event has returned, so that the file manager is not kept
    // waiting while a message box is open.
    connect(Picture1, &PreviewArea::filesDropped, this, &Form1::Picture1_OLEDragDrop,
            Qt::QueuedConnection);

    PlacedPicture *image = Picture2->image1();
    connect(image, &PlacedPicture::pressed, this,
            [this](QPointF posTwips, Qt::MouseButton) { Image1_MouseDown(posTwips); });
    connect(image, &PlacedPicture::dragStartRequested, this, &Form1::Image1_BeginDrag);
    connect(image, &PlacedPicture::draggedOver, this, &Form1::Image1_DragOver);
    connect(image, &PlacedPicture::dropped, this, &Form1::Picture2_DragDrop);
    connect(Picture2, &PaperView::draggedOver, this, &Form1::Picture2_DragOver);
    connect(Picture2, &PaperView::dropped, this, &Form1::Picture2_DragDrop);
    connect(Picture2, &PaperView::droppedOnStamp, this, &Form1::dragEndedElsewhere);
}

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
        failure = loadCaptioned(path, path, true);
    }
    // The last picture is read only now, when no picture took its place, and before a
    // warning, which the window then shows over it as it always did.
    if (m_lastPictureDue)
        restoreLastPicture();
    warnLoadFailure(failure, path);
}

void Form1::FitPreview()
{
    PreviewImage *source = Picture1->imageSource();
    source->setPicture(m_picture);
    const int w = m_pictureSize.width();
    const int h = m_pictureSize.height();

    LabelPicsize[0]->setText(PreviewFit::trueSizeText(w));
    LabelPicsize[1]->setText(PreviewFit::trueSizeText(h));
    // Both read the true size as rounded for display.
    applySizeRule();
    showPrintSize();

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
        m_beforeRead = {m_picture, m_savedCopy, Label1->text(), m_picturePath, m_lastPictureDue};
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
        Label1->setText(before.caption);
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

PictureService::Failure Form1::readIntoPreview(const QString &path, bool iconChoices)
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
    return readIntoPreview(path, iconChoices) == PictureService::Failure::None;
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

PictureService::Failure Form1::loadCaptioned(const QString &path, const QString &caption,
                                             bool iconChoices)
{
    // The caption names the picture only once it is in: a file that cannot be read
    // leaves both the picture and the caption the user had.
    const PictureService::Failure failure = readIntoPreview(path, iconChoices);
    if (failure == PictureService::Failure::None)
        Label1->setText(caption);
    return failure;
}

PictureService::Failure Form1::LoadHandoverFile(const QString &fileName, const QString &caption)
{
    return loadCaptioned(dataFile(fileName), caption, true);
}

void Form1::OpenPictureFile()
{
    const QString path = m_desktop.chooseFileToOpen(
        this, DialogFilter::openFilters(AppTexts::FileFilter, PictureService::readablePatterns()));
    if (path.isEmpty())
        return;
    warnLoadFailure(loadCaptioned(path, path, true), path);
}

void Form1::Picture1_OLEDragDrop(const QStringList &files)
{
    // A drop without a file list (dragged text) is no request to load anything.
    if (files.isEmpty())
        return;
    m_lastDropPath = files.first();
    warnLoadFailure(loadCaptioned(m_lastDropPath, m_lastDropPath, true), m_lastDropPath);
}

void Form1::Image1_MouseDown(QPointF posTwips)
{
    m_grabX = float(posTwips.x());
    m_grabY = float(posTwips.y());
    ReadPlacement();
}

void Form1::Image1_BeginDrag()
{
    PlacedPicture *image = Picture2->image1();
    auto *drag = new QDrag(image);
    drag->setMimeData(PlacedPicture::dragData());
    // The picture stays in place; an outline of its size follows the pointer.
    QPixmap outline(image->size().expandedTo(QSize(2, 2)));
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setPen(QPen(QColor(64, 64, 64), 1, Qt::DotLine));
        painter.drawRect(outline.rect().adjusted(0, 0, -1, -1));
    }
    drag->setPixmap(outline);
    drag->setHotSpot(
        QPoint(int(m_grabX / Units::TwipsPerPixel), int(m_grabY / Units::TwipsPerPixel)));

    const QPointer<Form1> self(this);
    drag->exec(Qt::MoveAction);
    if (self)
        dragEndedElsewhere();
}

void Form1::Picture2_DragOver(QPointF innerMm)
{
    const double scale = m_paperScale;
    m_imagePosX = float((innerMm.x() - Units::dragTwipsToMm(m_grabX)) / scale);
    m_imagePosY = float((innerMm.y() - Units::dragTwipsToMm(m_grabY)) / scale);
    m_dragging = true;
    ShowPlacement();
}

void Form1::Image1_DragOver(QPointF posTwips)
{
    const PlacedPicture *image = Picture2->image1();
    const double scale = m_paperScale;
    m_imagePosX = float((image->leftMm() + Units::dragTwipsToMm(posTwips.x() - m_grabX)) / scale);
    m_imagePosY = float((image->topMm() + Units::dragTwipsToMm(posTwips.y() - m_grabY)) / scale);
    m_dragging = true;
    ShowPlacement();
}

void Form1::Picture2_DragDrop()
{
    PlacedPicture *image = Picture2->image1();
    image->hide();
    m_imagePosX = float(textToNumber(TextImg1Ichi[0]->text()));
    m_imagePosY = float(textToNumber(TextImg1Ichi[1]->text()));
    // Emptied first, so that writing the same texts again still moves the picture.
    TextImg1Ichi[0]->setText(QString());
    TextImg1Ichi[1]->setText(QString());
    m_dragging = false;
    ShowPlacement();
    image->show();
}

void Form1::dragEndedElsewhere()
{
    if (!m_dragging)
        return;
    // Measured while the drag still holds the boxes' changes back, so the picture
    // stays exactly where it is and the boxes agree with it again.
    ReadPlacement();
    m_dragging = false;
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
