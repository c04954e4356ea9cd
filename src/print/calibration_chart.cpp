#include "print/calibration_chart.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

namespace CalibrationChart {

namespace {

constexpr double LineWidth = 0.2;
constexpr double MarkRadius = 2.5;
// Text is laid out in tenths of a millimetre: font sizes are whole units.
constexpr double TextUnitsPerMm = 10;

QFont chartFont(int tenthsOfMm)
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(tenthsOfMm);
    // The same layout at every resolution: the preview and the printer wrap alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void drawMark(QPainter &painter, QPointF centre)
{
    painter.drawLine(
        QLineF(centre.x() - ArmLength, centre.y(), centre.x() + ArmLength, centre.y()));
    painter.drawLine(
        QLineF(centre.x(), centre.y() - ArmLength, centre.x(), centre.y() + ArmLength));
    painter.drawEllipse(centre, MarkRadius, MarkRadius);
}

// Text at a point given in mm, in a box of `width` x `height` mm centred on it.
void drawLabel(QPainter &painter, QPointF centre, const QString &text)
{
    painter.save();
    painter.scale(1 / TextUnitsPerMm, 1 / TextUnitsPerMm);
    painter.setFont(chartFont(20));
    const QPointF c = centre * TextUnitsPerMm;
    painter.drawText(QRectF(c.x() - 60, c.y() - 15, 120, 30), Qt::AlignCenter, text);
    painter.restore();
}

// Ticks every millimetre between two marks, longer every 5 and numbered every 10 with the
// distance from the paper's edge. `along` 0 runs right along the top, 1 down the left.
void drawScale(QPainter &painter, double from, double to, int along)
{
    const auto point = [along](double position, double across) {
        return along == 0 ? QPointF(position, MarkInset + across)
                          : QPointF(MarkInset + across, position);
    };
    painter.drawLine(QLineF(point(from, 0), point(to, 0)));
    for (int mm = int(std::ceil(from)); mm <= int(std::floor(to)); ++mm) {
        const double length = mm % 10 == 0 ? 3 : mm % 5 == 0 ? 2 : 1;
        painter.drawLine(QLineF(point(mm, 0), point(mm, length)));
        // Numbers stay clear of the marks at both ends, and of the disc before the far end.
        if (mm % 10 == 0 && mm - from > ArmLength && to - mm > DiscInset - MarkInset + 4)
            drawLabel(painter, point(mm, 5.5), QString::number(mm));
    }
}

} // namespace

QList<QPointF> discCentres(QSizeF paperMm)
{
    const double right = paperMm.width() - DiscInset;
    const double bottom = paperMm.height() - DiscInset;
    if (right - DiscInset < 2 * ArmLength || bottom - DiscInset < 2 * ArmLength)
        return {};
    return {QPointF(DiscInset, DiscInset), QPointF(right, DiscInset), QPointF(right, bottom),
            QPointF(DiscInset, bottom)};
}

QString instruction(const Chart &chart)
{
    const QString inset = QString::number(MarkInset);
    QStringList lines;
    lines << QStringLiteral("テスト印刷：%1（調節値　縦 %2 mm・横 %3 mm）")
                 .arg(chart.paperName.trimmed(), chart.adjustV, chart.adjustH);
    if (!chart.printerName.isEmpty())
        lines << QStringLiteral("プリンタ：%1").arg(chart.printerName);
    lines << QStringLiteral("十字の印の中心は、用紙の上端と左端からそれぞれ%1mmの所に"
                            "印刷されるはずです。目盛りの数字は用紙の端からの距離(mm)です。")
                 .arg(inset);
    if (chart.verticalSense == 0 && chart.horizontalSense == 0) {
        lines << QStringLiteral("この用紙と用紙指定の組み合わせでは、調節値は使われません。");
        return lines.join(u'\n');
    }
    lines << QStringLiteral("定規で、用紙の端から印の中心までの長さを測ってください。");
    const auto rule = [&](const QString &column, const QString &edge, int sense) {
        if (sense > 0)
            return QStringLiteral("「%1」の新しい値 ＝ 今の値 ＋ %2 － %3から印までの長さ")
                .arg(column, inset, edge);
        return QStringLiteral("「%1」の新しい値 ＝ 今の値 － %2 ＋ %3から印までの長さ")
            .arg(column, inset, edge);
    };
    if (chart.verticalSense != 0)
        lines << rule(QStringLiteral("全体（縦方向）"), QStringLiteral("上端"),
                      chart.verticalSense);
    if (chart.horizontalSense != 0)
        lines << rule(QStringLiteral("全体（横方向）"), QStringLiteral("左端"),
                      chart.horizontalSense);
    lines << QStringLiteral("新しい値を「各用紙の印刷位置調節」のこの用紙の行に入力し、"
                            "もう一度テスト印刷して確かめてください。");
    lines << QStringLiteral("「▲ 上」の印が用紙の下の端に出たときは、この用紙の「上下反転」を"
                            "選んでください。");
    return lines.join(u'\n');
}

void paint(QPainter &painter, const Chart &chart)
{
    const double width = chart.paperMm.width();
    const double height = chart.paperMm.height();
    const double right = width - MarkInset;
    const double bottom = height - MarkInset;
    if (right <= MarkInset || bottom <= MarkInset)
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, LineWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    for (const QPointF &centre : {QPointF(MarkInset, MarkInset), QPointF(right, MarkInset),
                                  QPointF(MarkInset, bottom), QPointF(right, bottom)})
        drawMark(painter, centre);
    drawScale(painter, MarkInset, right, 0);
    drawScale(painter, MarkInset, bottom, 1);
    // Above the top scale and inside the marks' arms, so the marks stay the outermost ink.
    constexpr double TopRow = MarkInset - 3;
    drawLabel(painter, QPointF(width / 2, TopRow), QStringLiteral("▲ 上"));
    if (chart.stampCorner)
        drawLabel(painter, QPointF(MarkInset + 12, TopRow), QStringLiteral("◤切手"));

    const QList<QPointF> discs = discCentres(chart.paperMm);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (qsizetype i = 0; i < discs.size(); ++i) {
        const double radius = i == 0 ? OrientationDiscRadius : DiscRadius;
        painter.drawEllipse(discs[i], radius, radius);
    }
    painter.restore();

    // The instruction fills the space inside the scales, as large as it fits, and ends
    // above the bottom discs.
    const QRectF box((MarkInset + 10) * TextUnitsPerMm, (MarkInset + 10) * TextUnitsPerMm,
                     (right - MarkInset - 15) * TextUnitsPerMm,
                     (bottom - MarkInset - 20) * TextUnitsPerMm);
    const QString text = instruction(chart);
    painter.scale(1 / TextUnitsPerMm, 1 / TextUnitsPerMm);
    for (int size = 32; size >= 8; size -= 2) {
        painter.setFont(chartFont(size));
        const QRectF needed = painter.boundingRect(box, Qt::TextWordWrap, text);
        if (size == 8 || (needed.width() <= box.width() && needed.height() <= box.height()))
            break;
    }
    // A text too long for a small paper is cut rather than laid over the discs.
    if (box.width() > 0 && box.height() > 0) {
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, Qt::TextWordWrap, text);
    }
    painter.restore();
}

} // namespace CalibrationChart
