// The window on screens scaled to 100, 125, 150 and 200 %: the pixels as they reach the
// screen (the window's own buffer, partial repaints included) show every edge of the
// paper's outline and of the placed picture's frame, the picture where its millimetres
// put it, and a sharp stamp mark.
#include "base/units.h"
#include "paper/paper_view.h"
#include "paper/stamp_mark.h"
#include "test_window.h"
#include "widgets/limited_line_edit.h"

#include <QApplication>
#include <QBackingStore>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// One offscreen screen per scale, side by side, each scaled by Qt as a desktop's
// scale setting (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) scales it.
struct ScreenScale
{
    const char *name;
    double factor;
};
constexpr ScreenScale Scales[] = {{"s100", 1.0}, {"s125", 1.25}, {"s150", 1.5}, {"s200", 2.0}};

QByteArray screensConfig()
{
    QByteArray screens;
    int x = 0;
    for (const ScreenScale &scale : Scales) {
        if (!screens.isEmpty())
            screens += ',';
        screens += QByteArray(R"({"name": ")") + scale.name + R"(", "x": )" +
                   QByteArray::number(x) +
                   R"(, "y": 0, "width": 2000, "height": 1500, "logicalDpi": 96, "dpr": 1})";
        x += 2000;
    }
    return R"({"synchronousWindowSystemEvents": false, "screens": [)" + screens + "]}";
}

QByteArray screenFactors()
{
    QByteArrayList factors;
    for (const ScreenScale &scale : Scales)
        factors << QByteArray(scale.name) + '=' + QByteArray::number(scale.factor);
    return factors.join(';');
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

class ScreenScalesTest : public QObject
{
    Q_OBJECT

  private:
    std::unique_ptr<TestWindow> m_home;
    std::unique_ptr<Form1> m_window;
    qreal m_ratio = 1;

    // A window on the screen of this scale, with the picture as its start argument.
    void open(double factor, const QImage &picture = QImage())
    {
        m_home = std::make_unique<TestWindow>();
        if (!picture.isNull())
            m_home->options.argument = m_home->write(QStringLiteral("start.png"), picture);
        m_window = m_home->make();
        QScreen *screen = nullptr;
        for (QScreen *candidate : QGuiApplication::screens()) {
            if (qFuzzyCompare(candidate->devicePixelRatio(), factor))
                screen = candidate;
        }
        QVERIFY2(screen, "no offscreen screen of this scale");
        m_window->setScreen(screen);
        m_window->move(screen->geometry().topLeft() + QPoint(40, 30));
        m_window->load();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_ratio = m_window->devicePixelRatioF();
        QVERIFY(qFuzzyCompare(m_ratio, factor));
    }

    // The window's pixels as they went to the screen: its buffer, in device pixels.
    QImage shot() const
    {
        QBackingStore *store = m_window->backingStore();
        const QPaintDevice *device = store ? store->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return QImage();
        return static_cast<const QImage *>(device)->convertToFormat(QImage::Format_RGB32);
    }

    // The device pixels a widget covers in the window's buffer.
    QRect devicePixels(const QWidget *widget) const
    {
        const QRectF logical(widget->mapTo(m_window.get(), QPoint()), widget->size());
        const QPoint topLeft(qRound(logical.left() * m_ratio), qRound(logical.top() * m_ratio));
        const QPoint end(qRound(logical.right() * m_ratio), qRound(logical.bottom() * m_ratio));
        return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    }

    // The edges of the widget whose outline has a gap: along each edge, every device
    // pixel has a black one at the widget's edge or one pixel from it.
    QStringList gapsInOutline(const QImage &image, const QWidget *widget) const
    {
        const QRect r = devicePixels(widget);
        auto blackNear = [&](int x, int y, int dx, int dy) {
            for (int step = -1; step <= 1; ++step) {
                const QPoint p(x + step * dx, y + step * dy);
                if (image.rect().contains(p) && isBlack(image.pixel(p)))
                    return true;
            }
            return false;
        };
        QStringList gaps;
        auto walk = [&](const char *name, bool horizontal, int fixed) {
            const int from = (horizontal ? r.left() : r.top()) + 2;
            const int to = (horizontal ? r.right() : r.bottom()) - 2;
            for (int along = from; along <= to; ++along) {
                const bool found =
                    horizontal ? blackNear(along, fixed, 0, 1) : blackNear(fixed, along, 1, 0);
                if (!found) {
                    gaps << QStringLiteral("%1 at %2").arg(QLatin1String(name)).arg(along);
                    return;
                }
            }
        };
        walk("top", true, r.top());
        walk("bottom", true, r.bottom());
        walk("left", false, r.left());
        walk("right", false, r.right());
        return gaps;
    }

    // Waits until the outline shows whole on the screen, or says which edge stays cut.
    void checkOutline(const QWidget *widget)
    {
        QStringList gaps;
        QTRY_VERIFY2((gaps = gapsInOutline(shot(), widget)).isEmpty(),
                     qPrintable(widget->objectName() + QStringLiteral(": ") + gaps.join(", ")));
    }

  private slots:
    void cleanup()
    {
        m_window.reset();
        m_home.reset();
    }

    void paperOutline_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("paper"); // chosen after the start on Ａ４; "" stays
        for (const ScreenScale &scale : Scales) {
            const QString percent = QString::number(qRound(scale.factor * 100)) + " %";
            QTest::newRow(qPrintable(percent + ", at start")) << scale.factor << QString();
            for (const QString &paper : {QStringLiteral("はがき"), QStringLiteral("長型４号封筒横"),
                                         QStringLiteral("洋型２号封筒横")})
                QTest::newRow(qPrintable(percent + ", " + paper)) << scale.factor << paper;
        }
    }

    void paperOutline()
    {
        QFETCH(double, factor);
        QFETCH(QString, paper);
        open(factor);
        if (QTest::currentTestFailed())
            return;
        if (!paper.isEmpty()) {
            checkOutline(m_window->Picture2);
            m_window->selectPaper(paperIndex(*m_window, paper));
        }
        checkOutline(m_window->Picture2);
    }

    void picturePlace_data()
    {
        QTest::addColumn<double>("factor");
        for (const ScreenScale &scale : Scales)
            QTest::newRow(qPrintable(QString::number(qRound(scale.factor * 100)) + " %"))
                << scale.factor;
    }

    // The picture stands where its millimetres say, within a logical pixel, its frame
    // whole; the boxes keep the millimetres typed.
    void picturePlace()
    {
        QFETCH(double, factor);
        const QColor colour(255, 0, 255);
        open(factor, PictureFiles::filled(120, 90, colour));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!m_window->currentPicture().isNull());
        m_window->selectPaper(paperIndex(*m_window, QStringLiteral("はがき")));
        m_window->TextImg1Ichi[0]->setText(QStringLiteral("30"));
        m_window->TextImg1Ichi[1]->setText(QStringLiteral("40"));
        PlacedPicture *image = m_window->Picture2->image1();
        checkOutline(image);

        // The postcard's scale is 0.6: 30 mm and 40 mm lie 18 and 24 screen mm inside.
        const QPointF canvas = m_window->Picture2->canvas()->mapTo(m_window.get(), QPoint());
        const QPointF expected =
            (canvas + QPointF(Units::mmToPixels(18), Units::mmToPixels(24))) * m_ratio;
        // Searched on the paper alone: the preview area shows the picture too.
        const QImage pixels = shot();
        const QRect paper = devicePixels(m_window->Picture2);
        QRect found;
        for (int y = paper.top(); y <= paper.bottom(); ++y) {
            for (int x = paper.left(); x <= paper.right(); ++x) {
                if (pixels.pixel(x, y) == colour.rgb())
                    found |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!found.isEmpty());
        // The frame takes the outermost device pixels; the colour starts inside it.
        const int frame = qMax(1, int(std::floor(m_ratio)));
        const QPointF topLeft = QPointF(found.topLeft()) - QPointF(frame, frame);
        QVERIFY2(qAbs(topLeft.x() - expected.x()) <= m_ratio + 0.5 &&
                     qAbs(topLeft.y() - expected.y()) <= m_ratio + 0.5,
                 qPrintable(QStringLiteral("picture at %1, %2 device pixels, expected %3, %4")
                                .arg(topLeft.x())
                                .arg(topLeft.y())
                                .arg(expected.x())
                                .arg(expected.y())));
        QCOMPARE(m_window->TextImg1Ichi[0]->text(), QStringLiteral("30"));
        QCOMPARE(m_window->TextImg1Ichi[1]->text(), QStringLiteral("40"));
        QCOMPARE(image->leftMm(), 18.0f);
        QCOMPARE(image->topMm(), 24.0f);
    }

    // At 200 % the mark is drawn from the doubled picture: what reaches the screen is
    // that picture at the mark's size, not the single one blown up.
    void stampSharp()
    {
        open(2.0);
        if (QTest::currentTestFailed())
            return;
        m_window->selectPaper(paperIndex(*m_window, QStringLiteral("はがき")));
        StampMark *stamp = m_window->Picture2->shapeKitte();
        QTRY_VERIFY(stamp->isVisible());
        QImage drawn;
        const QRect r = devicePixels(stamp);
        QTRY_VERIFY((drawn = shot().copy(r)).pixel(r.width() / 2, r.height() / 2) !=
                    qRgb(255, 255, 255));
        auto difference = [&drawn](const QString &resource) {
            const QImage asset =
                QImage(resource)
                    .scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
            double sum = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    // The mark lies on white paper.
                    const QRgb a = asset.pixel(x, y);
                    const int alpha = qAlpha(a);
                    const QRgb d = drawn.pixel(x, y);
                    using Channel = int (*)(QRgb);
                    for (Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)}) {
                        const double onWhite = (channel(a) * alpha + 255.0 * (255 - alpha)) / 255;
                        sum += std::abs(onWhite - channel(d));
                    }
                }
            }
            return sum / (3.0 * drawn.width() * drawn.height());
        };
        const double fromDouble = difference(QStringLiteral(":/stamp@2x.png"));
        const double fromSingle = difference(QStringLiteral(":/stamp.png"));
        QVERIFY2(fromDouble < 3 && fromDouble < fromSingle / 2,
                 qPrintable(QStringLiteral("differs by %1 from the doubled picture, %2 from the "
                                           "single one")
                                .arg(fromDouble)
                                .arg(fromSingle)));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(screensConfig()) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    qputenv("QT_SCREEN_SCALE_FACTORS", screenFactors());
    QApplication app(argc, argv);
    ScreenScalesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_scales.moc"
