#include "print/print_paint.h"

#include "print/calibration_chart.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace PrintPaint {

void paintCopy(QPainter &painter, double dotsPerMm, const PrintJob::Description &job, int copy,
               const QImage &picture)
{
    if (copy < 0 || copy >= job.pages.size())
        return;
    // Millimetres stay in floating point until the painter: whole device dots would move
    // the picture by up to a dot.
    const QRectF mm = job.pages[copy];
    const QRectF dots(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm);
    if (job.chart) {
        painter.save();
        painter.translate(dots.topLeft());
        painter.scale(dotsPerMm, dotsPerMm);
        CalibrationChart::paint(painter, *job.chart);
        painter.restore();
        return;
    }
    if (!picture.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(dots, picture);
        painter.restore();
    }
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
    // Only what lies inside the printable area reaches the paper.
    painter.save();
    painter.setClipRect(printable);
    painter.translate(printable.topLeft());
    paintCopy(painter, dotsPerMm, job, copy, picture);
    painter.restore();
    if (printable.size() != QSizeF(pixels)) {
        painter.setPen(QPen(QColor(120, 170, 230), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(printable.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return image;
}

} // namespace PrintPaint
