/*
 * Shows each copy of a job in a modal dialog as an image from PrintPaint::renderSheet, scaled so a
 * sheet's longer side spans ShownSheetPixels logical pixels. The constructor writes a caption with
 * the sheet size and copy count, adding lines when a picture reaches the margin or a note is
 * given. It then lays the page labels in a scrolling strip above a close button. pageImage renders
 * any copy at any resolution, through the same sheet, job and picture the dialog was given.
 */
#include "print/print_preview.h"

#include "base/number_rules.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The longer side of a sheet on the screen, in logical pixels.
constexpr double ShownSheetPixels = 460;

QString mmText(double mm)
{
    return NumberRules::formatPattern(mm, QStringLiteral("0.0"));
}

} // namespace

PrintPreview::PrintPreview(const PrintPaint::Sheet &sheet, const PrintJob::Description &job,
                           const QImage &picture, QWidget *parent, const QString &note)
    : QDialog(parent), m_sheet(sheet), m_job(job), m_picture(picture)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setModal(true);

    const double longer = qMax(sheet.sizeMm.width(), sheet.sizeMm.height());
    // Example: a 210 × 297 mm sheet shows at 460 / 297, about 1.55 pixels per mm. A sheet of zero
    // size falls back to 1.
    m_shownDotsPerMm = longer > 0 ? ShownSheetPixels / longer : 1;
    const qreal ratio = devicePixelRatioF();

    QString captionText = QStringLiteral("用紙 %1 × %2 mm　%3枚（点線の内側が印刷できる範囲です）")
                              .arg(mmText(sheet.sizeMm.width()), mmText(sheet.sizeMm.height()))
                              .arg(pageCount());
    // The hatching line is added only when renderSheet will actually draw hatching, since both ask
    // reachesIntoMargin.
    if (PrintPaint::reachesIntoMargin(sheet, job))
        captionText += QStringLiteral("\n斜線の部分は印刷できない余白にかかり、印刷されません");
    if (!note.isEmpty())
        captionText += u'\n' + note;
    auto *caption = new QLabel(captionText, this);
    caption->setObjectName(QStringLiteral("PreviewCaption"));
    caption->setWordWrap(true);

    auto *strip = new QWidget;
    auto *pages = new QHBoxLayout(strip);
    pages->setSpacing(16);
    for (int copy = 0; copy < pageCount(); ++copy) {
        // Rendering at the device pixel ratio and tagging the image with it keeps pages sharp on
        // dense screens without changing their logical size.
        QImage image = pageImage(copy, m_shownDotsPerMm * ratio);
        image.setDevicePixelRatio(ratio);
        auto *page = new QLabel;
        page->setObjectName(QStringLiteral("PreviewPage%1").arg(copy + 1));
        page->setAccessibleName(QStringLiteral("%1枚目").arg(copy + 1));
        page->setPixmap(QPixmap::fromImage(image));
        // A thin frame, so a white sheet stands out from the window.
        page->setStyleSheet(QStringLiteral("border: 1px solid rgb(96, 96, 96);"));
        pages->addWidget(page, 0, Qt::AlignTop);
        m_pages.append(page);
    }
    pages->addStretch();

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(strip);
    // The strip keeps its own size, so a wide strip scrolls rather than shrinking the pages.
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Dark);

    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("PreviewClose"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Wide enough for two sheets side by side, within the screen.
    QSize wanted(int(strip->sizeHint().width() + 40), int(ShownSheetPixels + 120));
    // The width is the strip plus 40 and the height is one sheet plus 120 for the caption and
    // button. Both are capped at 90% of the primary screen, and the size is kept at least 360 ×
    // 300.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(wanted.expandedTo(QSize(360, 300)));
}

QImage PrintPreview::pageImage(int copy, double dotsPerMm) const
{
    return PrintPaint::renderSheet(m_sheet, dotsPerMm, m_job, copy, m_picture);
}
