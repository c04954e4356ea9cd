#include "print/print_paint.h"

#include "print/calibration_chart.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace PrintPaint {

QTransform turnOntoSheet(const Turn &turn, QSizeF sizeMm, const QRectF &printableMm)
{
    QTransform onto;
    if (turn.landscape) {
        // The page's printable area is the sheet's turned: its left margin is the sheet's
        // bottom one and its top the sheet's left, so (x, y) lands at (y, height - x).
        onto = QTransform(0, -1, 1, 0, 0, printableMm.height());
    }
    if (turn.upsideDown) {
        // Half a turn about the sheet's centre, in the printable area's coordinates.
        const QPointF centre =
            QPointF(sizeMm.width() / 2, sizeMm.height() / 2) - printableMm.topLeft();
        onto *= QTransform::fromTranslate(-centre.x(), -centre.y()) *
                QTransform(-1, 0, 0, -1, 0, 0) * QTransform::fromTranslate(centre.x(), centre.y());
    }
    return onto;
}

void paintCopy(QPainter &painter, double dotsPerMm, const PrintJob::Description &job, int copy,
               const QImage &picture, const QTransform &pageToSheet)
{
    if (copy < 0 || copy >= job.pages.size())
        return;
    // Millimetres stay in floating point until the painter: whole device dots would move
    // the picture by up to a dot.
    const QRectF mm = job.pages[copy];
    painter.save();
    painter.scale(dotsPerMm, dotsPerMm);
    painter.setTransform(pageToSheet, true);
    if (job.chart) {
        painter.translate(mm.topLeft());
        CalibrationChart::paint(painter, *job.chart);
    } else if (!picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(mm, picture);
    }
    painter.restore();
}

bool reachesIntoMargin(const Sheet &sheet, const PrintJob::Description &job)
{
    // Less than this is rounding, not a picture reaching over the edge: well under a dot.
    constexpr double EdgeToleranceMm = 0.001;
    if (!sheet.isValid() || job.chart)
        return false;
    // In the printable area's coordinates, where the job's pages are laid.
    const QRectF printable(QPointF(0, 0), sheet.printableMm.size());
    const QRectF paper(-sheet.printableMm.topLeft(), sheet.sizeMm);
    const QRectF inside =
        printable.adjusted(-EdgeToleranceMm, -EdgeToleranceMm, EdgeToleranceMm, EdgeToleranceMm);
    for (const QRectF &page : job.pages) {
        const QRectF onPaper = sheet.pageToSheet.mapRect(page.normalized()).intersected(paper);
        if (!onPaper.isEmpty() && !inside.contains(onPaper))
            return true;
    }
    return false;
}

QImage renderSheet(const Sheet &sheet, double dotsPerMm, const PrintJob::Description &job, int copy,
                   const QImage &picture)
{
    const QSize pixels(qMax(1, int(std::ceil(sheet.sizeMm.width() * dotsPerMm))),
                       qMax(1, int(std::ceil(sheet.sizeMm.height() * dotsPerMm))));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF printable(sheet.printableMm.topLeft() * dotsPerMm,
                           sheet.printableMm.size() * dotsPerMm);
    if (reachesIntoMargin(sheet, job)) {
        // What lies in the margin: pale, hatched over, so it reads as what will not print.
        QPainterPath margin;
        margin.addRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
        QPainterPath printableArea;
        printableArea.addRect(printable);
        painter.save();
        painter.setClipPath(margin.subtracted(printableArea));
        painter.translate(printable.topLeft());
        painter.setOpacity(0.3);
        paintCopy(painter, dotsPerMm, job, copy, picture, sheet.pageToSheet);
        painter.setOpacity(1);
        // In pixels: a hatch drawn in mm would be as thick as a millimetre.
        const QTransform toPixels = sheet.pageToSheet * QTransform::fromScale(dotsPerMm, dotsPerMm);
        painter.fillRect(toPixels.mapRect(job.pages.value(copy)),
                         QBrush(QColor(235, 80, 80), Qt::BDiagPattern));
        painter.restore();
    }
    // Only what lies inside the printable area reaches the paper.
    painter.save();
    painter.setClipRect(printable);
    painter.translate(printable.topLeft());
    paintCopy(painter, dotsPerMm, job, copy, picture, sheet.pageToSheet);
    painter.restore();
    if (printable.size() != QSizeF(pixels)) {
        painter.setPen(QPen(QColor(120, 170, 230), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(printable.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return image;
}

} // namespace PrintPaint
