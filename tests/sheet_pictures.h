#pragma once

// Scans and phone photos of the program's own test sheet, made here: the sheet painted
// on a paper where a printer with a known error would put it, then seen by a scanner (a
// turn on the glass, a motor's scale error, blur, noise) or a camera (perspective, roll,
// a lens that bends lines, uneven light, JPEG).
#include "print/calibration_chart.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace SheetPictures {

// Where the printer put the sheet: the chart's point p lands on the paper at
// shift + (scaleX p.x, scaleY p.y) mm.
struct Print
{
    QSizeF paperMm; // the paper it came out on
    QPointF shiftMm;
    double scaleX = 1;
    double scaleY = 1;
    bool upsideDown = false;
};

// The printed paper, white, at dotsPerMm.
inline QImage printedPaper(const CalibrationChart::Chart &chart, const Print &print,
                           double dotsPerMm)
{
    QImage paper(int(std::lround(print.paperMm.width() * dotsPerMm)),
                 int(std::lround(print.paperMm.height() * dotsPerMm)), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.scale(dotsPerMm, dotsPerMm);
    if (print.upsideDown) {
        painter.translate(print.paperMm.width(), print.paperMm.height());
        painter.rotate(180);
    }
    painter.translate(print.shiftMm);
    painter.scale(print.scaleX, print.scaleY);
    CalibrationChart::paint(painter, chart);
    return paper;
}

// What a camera or scanner looks at: the paper lying on a ground of its own brightness.
struct Scene
{
    QImage paper; // from printedPaper()
    QSizeF paperMm;
    double paperWhite = 235; // brightness of the bare paper and of the ground, lit fully
    double ground = 35;
    double ink = 20;
};

struct Finish
{
    double blurPx = 0.7;  // the optics' blur, standard deviation
    double noise = 2;     // sensor noise, standard deviation in levels
    double lightFall = 0; // light at the far corner, less by this fraction
    int jpegQuality = 0;  // 0: kept exact
    quint32 seed = 1;
};

namespace Internal {

inline std::vector<float> gaussianBlurred(std::vector<float> v, int w, int h, double sigma)
{
    if (sigma <= 0)
        return v;
    const int r = int(std::ceil(3 * sigma));
    std::vector<float> kernel(2 * r + 1);
    float total = 0;
    for (int i = -r; i <= r; ++i)
        total += kernel[i + r] = float(std::exp(-i * i / (2 * sigma * sigma)));
    for (float &k : kernel)
        k /= total;
    std::vector<float> tmp(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int i = -r; i <= r; ++i)
                s += kernel[i + r] * v[size_t(y) * w + std::clamp(x + i, 0, w - 1)];
            tmp[size_t(y) * w + x] = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            for (int i = -r; i <= r; ++i)
                s += kernel[i + r] * tmp[size_t(std::clamp(y + i, 0, h - 1)) * w + x];
            v[size_t(y) * w + x] = s;
        }
    return v;
}

// toPaper maps a picture pixel's centre to paper mm; pixelsPerMm sets how sharp the
// paper's edge is drawn (one pixel wide, before the blur).
template <typename ToPaper>
QImage render(QSize size, const Scene &scene, ToPaper toPaper, double pixelsPerMm,
              const Finish &finish)
{
    const int w = size.width(), h = size.height();
    const double dpmm = scene.paper.width() / scene.paperMm.width();
    const double W = scene.paperMm.width(), H = scene.paperMm.height();
    std::vector<float> v(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QPointF p = toPaper(QPointF(x, y));
            const double inside = std::min({p.x(), p.y(), W - p.x(), H - p.y()});
            const double cover = std::clamp(0.5 + inside * pixelsPerMm, 0.0, 1.0);
            double value = scene.ground;
            if (cover > 0) {
                const double px = std::clamp(p.x() * dpmm - 0.5, 0.0, scene.paper.width() - 1.001);
                const double py = std::clamp(p.y() * dpmm - 0.5, 0.0, scene.paper.height() - 1.001);
                const int x0 = int(px), y0 = int(py);
                const double fx = px - x0, fy = py - y0;
                const auto at = [&](int xx, int yy) {
                    return double(qGreen(
                               reinterpret_cast<const QRgb *>(scene.paper.constScanLine(yy))[xx])) /
                           255;
                };
                const double t = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
                const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
                const double lightness = t + (b - t) * fy;
                const double paper = scene.ink + (scene.paperWhite - scene.ink) * lightness;
                value = cover * paper + (1 - cover) * scene.ground;
            }
            const double light = 1 - finish.lightFall * (double(x) / w + double(y) / h) / 2;
            v[size_t(y) * w + x] = float(value * light);
        }
    }
    v = gaussianBlurred(std::move(v), w, h, finish.blurPx);
    QRandomGenerator random(finish.seed);
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Box-Muller: noise of the given deviation.
            const double u1 = std::max(random.generateDouble(), 1e-12),
                         u2 = random.generateDouble();
            const double n = std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
            const int g =
                std::clamp(int(std::lround(v[size_t(y) * w + x] + finish.noise * n)), 0, 255);
            line[x] = qRgb(g, g, std::max(0, g - 4));
        }
    }
    if (finish.jpegQuality > 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        out.save(&buffer, "JPEG", finish.jpegQuality);
        out = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
    }
    return out;
}

} // namespace Internal

// A flatbed scan: the paper laid on the glass turned by `degrees` (plus quarter turns
// clockwise), with a margin of glass around it; the scanner's motor moves
// `scaleError` more per line than it should.
struct Scan
{
    double dpi = 300;
    double degrees = 0;
    int quarterTurns = 0;
    double scaleError = 0;
    double marginMm = 12;
};

inline QImage scan(const Scene &scene, const Scan &how, const Finish &finish)
{
    const double angle = (how.degrees + 90.0 * how.quarterTurns) * M_PI / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    const double W = scene.paperMm.width(), H = scene.paperMm.height();
    const double spanX = std::abs(W * c) + std::abs(H * s) + 2 * how.marginMm;
    const double spanY = std::abs(W * s) + std::abs(H * c) + 2 * how.marginMm;
    const double ppmX = how.dpi / 25.4, ppmY = how.dpi / 25.4 * (1 + how.scaleError);
    const QSize size(int(spanX * ppmX), int(spanY * ppmY));
    const auto toPaper = [&](QPointF px) {
        const double gx = (px.x() + 0.5) / ppmX - spanX / 2;
        const double gy = (px.y() + 0.5) / ppmY - spanY / 2;
        // The paper's centre in the middle of the picture, turned by angle.
        return QPointF(W / 2 + c * gx + s * gy, H / 2 - s * gx + c * gy);
    };
    return Internal::render(size, scene, toPaper, ppmX, finish);
}

// A phone photo: the paper's centre in the middle of the picture, filling `fill` of its
// long side, the phone tilted about the picture's axes and turned about its own; the lens
// shows a point at distance r from the centre at r (1 + lens r^2 / R^2), R the half
// diagonal.
struct Photo
{
    QSize size{3000, 4000};
    double fill = 0.8;
    double tiltXDegrees = 0;
    double tiltYDegrees = 0;
    double rollDegrees = 0;
    double lens = 0;
};

inline QImage photo(const Scene &scene, const Photo &how, const Finish &finish)
{
    const double W = scene.paperMm.width(), H = scene.paperMm.height();
    const double distance = 300;
    const double longSide = std::max(how.size.width(), how.size.height());
    const double focal = how.fill * longSide * distance / std::max(W, H);
    const double cx = (how.size.width() - 1) / 2.0, cy = (how.size.height() - 1) / 2.0;
    const double R = std::hypot(how.size.width(), how.size.height()) / 2;
    const auto rad = [](double d) { return d * M_PI / 180; };
    const double ax = rad(how.tiltXDegrees), ay = rad(how.tiltYDegrees), az = rad(how.rollDegrees);
    // rotation = Rz * Ry * Rx, row-major
    const double Rx[9] = {1, 0, 0, 0, std::cos(ax), -std::sin(ax), 0, std::sin(ax), std::cos(ax)};
    const double Ry[9] = {std::cos(ay), 0, std::sin(ay), 0, 1, 0, -std::sin(ay), 0, std::cos(ay)};
    const double Rz[9] = {std::cos(az), -std::sin(az), 0, std::sin(az), std::cos(az), 0, 0, 0, 1};
    const auto mul = [](const double *a, const double *b, double *m) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                m[r * 3 + c] = 0;
                for (int k = 0; k < 3; ++k)
                    m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
            }
    };
    double Ryx[9], Rm[9];
    mul(Ry, Rx, Ryx);
    mul(Rz, Ryx, Rm);
    const double n[3] = {Rm[2], Rm[5], Rm[8]}; // the paper's normal in the camera's frame
    const auto toPaper = [&](QPointF seen) {
        // The ideal point seen here, the lens undone by fixed-point steps.
        const double dx = seen.x() - cx, dy = seen.y() - cy;
        double ix = dx, iy = dy;
        for (int i = 0; i < 10; ++i) {
            const double f = 1 + how.lens * (ix * ix + iy * iy) / (R * R);
            ix = dx / f, iy = dy / f;
        }
        const double d[3] = {ix / focal, iy / focal, 1};
        const double t = n[2] * distance / (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]);
        const double p[3] = {t * d[0], t * d[1], t * d[2] - distance};
        // Back to the paper's frame: the transpose.
        const double X = Rm[0] * p[0] + Rm[3] * p[1] + Rm[6] * p[2];
        const double Y = Rm[1] * p[0] + Rm[4] * p[1] + Rm[7] * p[2];
        return QPointF(X + W / 2, Y + H / 2);
    };
    return Internal::render(how.size, scene, toPaper, focal / distance, finish);
}

} // namespace SheetPictures
