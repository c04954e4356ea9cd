/*
 * Measures where a printed test sheet landed on its paper. Discs found on a reduced copy fix a
 * homography from layout millimetres to ideal picture points, which guides the tracing of the
 * paper's four edges at full resolution. A golden-section search over one lens-bending coefficient
 * keeps the bending that makes those edges straightest, and a denser final tracing gives fitted
 * edge lines whose crossings are the paper's corners in sheet millimetres. The paper's seen size
 * then yields scale and shift, and each failed check returns a refusal carrying its Japanese
 * message instead.
 */
#include "calibration/sheet_reader.h"

#include "calibration/edge_fit.h"
#include "calibration/gray_image.h"
#include "calibration/homography.h"
#include "calibration/lens_model.h"
#include "calibration/paper_edges.h"
#include "calibration/sheet_discs.h"

#include <array>
#include <cmath>

namespace SheetReader {

namespace {

using PaperEdges::Side;

// The reduced copy the discs are looked for on: about this many pixels on its long side.
constexpr int CoarseSide = 1400;
// Pictures beyond this are not read: 120 MP is more than any phone or a 1200 dpi A4 scan.
constexpr qint64 MaxPixels = 120'000'000;
// Below this a pixel spans more than the 0.2 mm a reading must hold.
constexpr double MinPixelsPerMm = 5;
// The widest of the four sides' median edge widths may not exceed this, or the picture counts as
// blurred.
constexpr double MaxEdgeWidthMm = 1.0;
// Limit for the four edge fits' rms taken together (root of their mean square).
constexpr double MaxResidualMm = 0.2;
// Each seen side may differ from the chosen paper's side by this much before the paper counts as
// another.
constexpr double PaperToleranceMm = 4;
// A phone's lens, after its own correction, bends less than this.
constexpr double MaxLensBending = 0.15;
// Lines traced per side while the bending is searched; the final reading uses more, and each needs
// half of them (8 or 24) to find the edge.
constexpr int SearchLines = 16;
constexpr int FinalLines = 48;

// Order counts: the traced lines are read back by index as left, top, right, bottom.
constexpr std::array<Side, 4> Sides{Side::Left, Side::Top, Side::Right, Side::Bottom};

// Only WrongPaper uses `seen`, rounding it to whole millimetres beside the chosen paper's name and
// size.
QString message(Refusal refusal, const CalibrationChart::Chart &chart, QSizeF seen)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NoPicture:
        return QStringLiteral("画像を読めませんでした。");
    case Refusal::ChartTooSmall:
        return QStringLiteral("この用紙は小さすぎて、テスト用紙を読み取れません。");
    case Refusal::NoMarks:
        return QStringLiteral("テスト用紙の印（四隅の黒い丸）が見つかりません。テスト用紙の全体が"
                              "写るように、明るい所で読み直してください。");
    case Refusal::MarkMissing:
        return QStringLiteral("テスト用紙の四隅の黒い丸のうち、見つからないもの、隠れているもの、"
                              "または汚れているものがあります。丸がすべてはっきり写るように"
                              "読み直してください。");
    case Refusal::UpsideDown:
        return QStringLiteral("テスト用紙が上下逆に写っています。用紙の向きを確かめて読み直して"
                              "ください。正しく置いても逆になる（プリンタが用紙を逆向きに送る）"
                              "場合は、この用紙の「上下反転」を使ってください。");
    case Refusal::TooSmall:
        return QStringLiteral("テスト用紙が小さく写っています。用紙が画面いっぱいに写るように"
                              "撮るか、300 dpi 以上でスキャンしてください。");
    case Refusal::NoPaperEdge:
        return QStringLiteral("用紙の端が見つかりません。用紙の周りが白いと端が読めません。"
                              "スキャナはふたを開けたまま（または用紙の後ろに黒い紙を置いて）、"
                              "写真は暗い色の机などの上で撮ってください。");
    case Refusal::Blurred:
        return QStringLiteral("画像がぼやけていて、用紙の端を正確に読み取れません。ピントを"
                              "合わせて撮り直してください。");
    case Refusal::NotStraight:
        return QStringLiteral("用紙の端がまっすぐに写っていないため、0.2 mm の精度で測れません。"
                              "用紙を平らにして、影が掛からないように読み直してください。");
    case Refusal::WrongPaper:
        return QStringLiteral("写っている用紙（約 %1 × %2 mm）は、選んだ用紙「%3」（%4 × %5 mm）"
                              "と大きさが違います。用紙の選択を確かめてください。")
            .arg(qRound(seen.width()))
            .arg(qRound(seen.height()))
            .arg(chart.paperName.trimmed())
            .arg(chart.paperMm.width())
            .arg(chart.paperMm.height());
    }
    return {};
}

// The measurement stays empty, so a caller tells refusal from success by it.
Result refused(Refusal refusal, const CalibrationChart::Chart &chart, QSizeF seen = {})
{
    Result result;
    result.refusal = refusal;
    result.reason = message(refusal, chart, seen);
    return result;
}

// The sheet as the picture shows it, for one guess of the lens's bending.
struct View
{
    // Maps straight (ideal) points to the picture's bent pixels and back.
    LensModel lens;
    Homography sheetToIdeal;

    // Sheet millimetres go first through the homography to where a straight lens would put them,
    // then through the lens bending into picture pixels.
    QPointF toPicture(QPointF sheetMm) const { return lens.bend(sheetToIdeal.map(sheetMm)); }
};

// Straightens the seen disc centres with this lens guess and fits the homography from the four
// layout centres to them; empty when Homography::fit gives none.
std::optional<View> viewFor(const LensModel &lens, const std::array<QPointF, 4> &discsSeen,
                            const QList<QPointF> &layout)
{
    QList<QPointF> ideal;
    for (const QPointF &p : discsSeen)
        ideal << lens.straighten(p);
    const std::optional<Homography> h = Homography::fit(layout, ideal);
    if (!h)
        return std::nullopt;
    return View{lens, *h};
}

struct Edges
{
    // A side's entry stays empty when its points were too few for EdgeFit.
    std::array<std::optional<EdgeFit::Line>, 4> lines;
    // The largest of the four sides' median edge widths.
    double widthMm = 0;
    bool complete() const
    {
        return std::all_of(lines.begin(), lines.end(), [](const auto &l) { return l.has_value(); });
    }
    // Only for complete edges: every line is dereferenced.
    double squaredResidual() const
    {
        double sum = 0;
        for (const auto &l : lines)
            sum += l->rms * l->rms;
        return sum;
    }
};

// Traces each side in Sides order through `view`, fits a line per side and keeps the widest median
// edge width.
Edges traceEdges(const GrayImage &gray, const View &view, QSizeF paperMm, int lines,
                 double pixelsPerMm)
{
    Edges edges;
    std::vector<double> widths;
    const auto toPicture = [&view](QPointF p) { return view.toPicture(p); };
    for (size_t i = 0; i < Sides.size(); ++i) {
        const PaperEdges::Traced traced =
            PaperEdges::trace(gray, toPicture, paperMm, Sides[i], lines, pixelsPerMm);
        // Half the lines must find the edge: fewer means the ground is as light as
        // the paper, or the paper is not where the sheet says.
        edges.lines[i] = EdgeFit::fit(traced.points, std::max(4, lines / 2));
        widths.push_back(traced.medianWidthMm);
    }
    // Sides always gives four widths, so max_element never meets an empty vector.
    edges.widthMm = *std::max_element(widths.begin(), widths.end());
    return edges;
}

// Crossing of a line x = f(y) and a line y = g(x).
QPointF corner(const EdgeFit::Line &vertical, const EdgeFit::Line &horizontal)
{
    // With x = a + b·y and y = c + d·x, substituting gives x = (a + b·c) / (1 − b·d); for a = 10,
    // b = 0.01, c = 5, d = 0.02 that is 10.05 / 0.9998 ≈ 10.052.
    const double x = (vertical.offset + vertical.slope * horizontal.offset) /
                     (1 - vertical.slope * horizontal.slope);
    return {x, horizontal.at(x)};
}

} // namespace

Result read(const QImage &picture, const CalibrationChart::Chart &chart)
{
    // The rest relies on exactly four layout centres, one per disc, in the discs' order.
    const QList<QPointF> layout = CalibrationChart::discCentres(chart.paperMm);
    if (layout.size() != 4)
        return refused(Refusal::ChartTooSmall, chart);
    // The product is taken in 64 bits so that large width × height cannot overflow int.
    if (picture.isNull() || qint64(picture.width()) * picture.height() > MaxPixels)
        return refused(Refusal::NoPicture, chart);
    const GrayImage gray = GrayImage::fromImage(picture);
    if (gray.isEmpty())
        return refused(Refusal::NoPicture, chart);

    // Example: a 6000 × 4000 picture gives ceil(6000 / 1400) = 5, a 1200 × 800 coarse copy;
    // pictures up to 1400 px keep factor 1.
    const int factor =
        std::max(1, int(std::ceil(double(std::max(gray.width(), gray.height())) / CoarseSide)));
    SheetDiscs::Outcome outcome;
    const std::optional<SheetDiscs::Found> discs =
        SheetDiscs::find(gray, gray.reduced(factor), factor, chart.paperMm, &outcome);
    // `outcome` is read only here, when nothing was found: NoneSeen means no marks at all, any
    // other outcome means one is missing.
    if (!discs)
        return refused(outcome == SheetDiscs::Outcome::NoneSeen ? Refusal::NoMarks
                                                                : Refusal::MarkMissing,
                       chart);
    // Half a turn is refused; quarter turns either way (1 or 3) go on.
    if (discs->quarterTurns == 2)
        return refused(Refusal::UpsideDown, chart);

    // The lens starts with its default bending, centred on the picture's middle pixel.
    LensModel lens;
    lens.centre = QPointF(gray.width() - 1, gray.height() - 1) / 2;
    lens.halfDiagonal = std::hypot(gray.width(), gray.height()) / 2;
    std::optional<View> view = viewFor(lens, discs->centres, layout);
    if (!view)
        return refused(Refusal::MarkMissing, chart);
    const QPointF middle(chart.paperMm.width() / 2, chart.paperMm.height() / 2);
    // The homography's scale at the paper's middle; 5 px/mm is about 127 dpi.
    const double pixelsPerMm = view->sheetToIdeal.localScale(middle);
    if (pixelsPerMm < MinPixelsPerMm)
        return refused(Refusal::TooSmall, chart);

    // A first tracing with the unbent lens makes sure all four edges can be found before the
    // costlier search.
    Edges edges = traceEdges(gray, *view, chart.paperMm, SearchLines, pixelsPerMm);
    if (!edges.complete())
        return refused(Refusal::NoPaperEdge, chart);

    // The lens's bending: the one that makes the paper's four edges straightest. A
    // golden-section search, as the straightness has a single best value.
    const auto crookedness = [&](double k) {
        // Any guess whose fit or edges fail scores 1e9, so the search moves away from it.
        LensModel bent = lens;
        bent.k = k;
        const std::optional<View> v = viewFor(bent, discs->centres, layout);
        if (!v)
            return 1e9;
        const Edges e = traceEdges(gray, *v, chart.paperMm, SearchLines, pixelsPerMm);
        return e.complete() ? e.squaredResidual() : 1e9;
    };
    // About 0.618: each step keeps that share of the interval; from ±0.15 after 18 steps about
    // 0.00005 is left, for 20 evaluations in all.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double lo = -MaxLensBending, hi = MaxLensBending;
    double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
    double fa = crookedness(a), fb = crookedness(b);
    for (int i = 0; i < 18; ++i) {
        if (fa < fb) {
            // fa < fb puts the best in [lo, b]: b becomes the new hi, a the new b, and only a new
            // a is evaluated.
            hi = b, b = a, fb = fa;
            a = hi - ratio * (hi - lo);
            fa = crookedness(a);
        } else {
            // Otherwise the best is in [a, hi]: a becomes lo, b the new a, and only a new b is
            // evaluated.
            lo = a, a = b, fa = fb;
            b = lo + ratio * (hi - lo);
            fb = crookedness(b);
        }
    }
    // A straight picture (a scan) stays unbent unless bending clearly helps.
    const double k = (lo + hi) / 2;
    // The found bending is kept only when it lowers the summed squared residual by at least a
    // fifth against none.
    lens.k = crookedness(k) < 0.8 * crookedness(0) ? k : 0;
    view = viewFor(lens, discs->centres, layout);
    if (!view)
        return refused(Refusal::MarkMissing, chart);
    // The final reading traces 48 lines per side with the chosen lens.
    edges = traceEdges(gray, *view, chart.paperMm, FinalLines, pixelsPerMm);
    if (!edges.complete())
        return refused(Refusal::NoPaperEdge, chart);
    if (edges.widthMm > MaxEdgeWidthMm)
        return refused(Refusal::Blurred, chart);

    // Indices follow Sides: 0 left, 1 top, 2 right, 3 bottom.
    const EdgeFit::Line &left = *edges.lines[0], &top = *edges.lines[1];
    const EdgeFit::Line &right = *edges.lines[2], &bottom = *edges.lines[3];
    // Corners in sheet millimetres, in the order top-left, top-right, bottom-right, bottom-left.
    const std::array<QPointF, 4> corners{corner(left, top), corner(right, top),
                                         corner(right, bottom), corner(left, bottom)};
    // The width is measured across at the left corners' mean height and the height down at the top
    // corners' mean x; e.g. A4 seen 212.5 mm wide is 2.5 mm off and passes.
    const double midY = (corners[0].y() + corners[3].y()) / 2;
    const double midX = (corners[0].x() + corners[1].x()) / 2;
    const QSizeF seen(right.at(midY) - left.at(midY), bottom.at(midX) - top.at(midX));
    if (std::abs(seen.width() - chart.paperMm.width()) > PaperToleranceMm ||
        std::abs(seen.height() - chart.paperMm.height()) > PaperToleranceMm)
        return refused(Refusal::WrongPaper, chart, seen);
    // Each side weighs equally: rms values 0.1, 0.1, 0.2, 0.2 give √0.025 ≈ 0.158 mm, within 0.2.
    double residual = 0;
    for (const auto &line : edges.lines)
        residual += line->rms * line->rms / 4;
    residual = std::sqrt(residual);
    if (residual > MaxResidualMm)
        return refused(Refusal::NotStraight, chart);

    Measurement m;
    // E.g. 210 mm paper seen 212 mm wide in print millimetres gives 210 / 212 ≈ 0.9906.
    m.scaleX = chart.paperMm.width() / seen.width();
    m.scaleY = chart.paperMm.height() / seen.height();
    // The paper's top-left corner at (−1.5, 2.0) sheet mm with scales 1 gives shift (1.5, −2.0):
    // the print origin lies 1.5 mm right and 2 mm up of the paper's corner.
    m.shiftMm = QPointF(-m.scaleX * corners[0].x(), -m.scaleY * corners[0].y());
    m.residualMm = residual;
    m.paperSeenMm = seen;
    m.quarterTurns = discs->quarterTurns;
    m.pixelsPerMm = pixelsPerMm;
    for (const QPointF &c : corners)
        m.paperCorners << view->toPicture(c);
    for (const QPointF &c : discs->centres)
        m.discs << c;
    // Refusal stays None and the reason empty alongside the measurement.
    Result result;
    result.measurement = m;
    return result;
}

} // namespace SheetReader
