// Bringing a picture in, showing it in the preview and on the paper, and turning it.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "layout/layout.h"
#include "paper/paper_view.h"
#include "picture/dialog_filter.h"
#include "picture/picture_document.h"
#include "picture/picture_service.h"
#include "picture/preview_area.h"
#include "picture/preview_fit.h"
#include "picture/preview_image.h"
#include "session/session.h"
#include "widgets/desktop.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>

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
    const Session::StartPicture start =
        m_session->openStartPicture(m_options.argument, iconSize(true));
    // A missing or unreadable last picture keeps the current one; the fit runs anyway. A
    // warning shows over the last picture, as it always did.
    if (start.lastPictureMissing)
        FitPreview();
    warnLoadFailure(start.failure, start.path);
}

void Form1::connectPicture()
{
    connect(m_picture, &PictureDocument::changed, this, [this] {
        PreviewImage *source = Picture1->imageSource();
        source->hide();
        source->setStretch(false);
        FitPreview();
    });
    connect(m_picture, &PictureDocument::finerPicture, this, [this] {
        Picture1->imageSource()->setFinerPicture(m_picture->picture());
        Picture2->image1()->setPicture(m_picture->picture());
    });
    // The session has put back what the window showed before, caption and all; the
    // last-picture file is read without a word when it cannot be, as always.
    connect(m_session, &Session::loadFailed, this,
            [this](PictureService::Failure failure, const QString &path, bool quietly) {
                if (!quietly)
                    warnLoadFailure(failure, path);
            });
}

void Form1::FitPreview()
{
    const QImage &picture = m_picture->picture();
    PreviewImage *source = Picture1->imageSource();
    source->setPicture(picture);
    // The session has measured it into the layout already.
    const int w = m_picture->trueSize().width();
    const int h = m_picture->trueSize().height();
    const PreviewFit::Fit fit =
        PreviewFit::fit(w, h, Picture1->innerWidth(), Picture1->innerHeight());
    source->setStretch(true);
    Labelqqq->setText(fit.caption);
    source->setRectPx(fit.left, fit.top, fit.width, fit.height);
    source->show();

    Picture2->image1()->setPicture(picture);
}

void Form1::waitForFullPicture()
{
    m_picture->waitForFullPicture();
}

bool Form1::fullPictureReady() const
{
    return m_picture->fullPictureReady();
}

const QImage &Form1::currentPicture() const
{
    m_picture->waitForFullPicture();
    return m_picture->picture();
}

int Form1::iconSize(bool iconChoices) const
{
    return iconChoices ? smallIconSize(this) : 0;
}

bool Form1::LoadIntoPreview(const QString &path, bool iconChoices)
{
    return m_session->loadPicture(path, iconSize(iconChoices)) == PictureService::Failure::None;
}

void Form1::warnLoadFailure(PictureService::Failure failure, const QString &path)
{
    if (failure == PictureService::Failure::None)
        return;
    const QString text = AppTexts::pictureFailureText(failure == PictureService::Failure::TooLarge);
    // The name tells which file it was when several were tried in turn.
    message(QMessageBox::Warning, text + u'\n' + QFileInfo(path).fileName(),
            AppTexts::WindowCaption);
}

void Form1::OpenPictureFile()
{
    const QString path = m_desktop.chooseFileToOpen(
        this, DialogFilter::openFilters(AppTexts::FileFilter, PictureService::readablePatterns()));
    if (path.isEmpty())
        return;
    warnLoadFailure(m_session->openPictureFile(path, iconSize(true)), path);
}

void Form1::Picture1_OLEDragDrop(const QStringList &files)
{
    // A drop without a file list (dragged text) is no request to load anything.
    if (files.isEmpty())
        return;
    const QString &path = files.first();
    warnLoadFailure(m_session->openPictureFile(path, iconSize(true)), path);
}

void Form1::RotatePicture()
{
    waitForFullPicture();
    const QImage &picture = m_picture->picture();
    if (picture.isNull())
        return;
    PreviewImage *source = Picture1->imageSource();
    QWidget *bar = Picture1->shapeBar();
    const int w = picture.width();
    const double shownTop = source->topPx();
    const double shownHeight = source->heightPx();
    // The turn does not yield to other events; on a large picture the line is painted
    // between bands of columns, without taking user input.
    const bool showProgress = qint64(w) * picture.height() >= ProgressPixels;
    const int band = showProgress ? qMax(1, (w + ProgressSteps - 1) / ProgressSteps) : w;

    Picture1->setBarTopPx(float(shownTop));
    bar->show();
    if (showProgress)
        bar->repaint();
    const Session::Turned turned = m_session->turnPicture(band, [&](int column) {
        const QRegion before(bar->geometry());
        Picture1->setBarTopPx(float(double(column) / w * shownHeight + shownTop));
        if (showProgress)
            Picture1->repaint(before + bar->geometry());
    });
    bar->hide();
    if (turned == Session::Turned::OutOfMemory) {
        message(QMessageBox::Warning,
                QStringLiteral("メモリが足りないため、画像を回転できませんでした"),
                AppTexts::WindowCaption);
        return;
    }
    ComboIbai->setFocus(Qt::OtherFocusReason);
}
