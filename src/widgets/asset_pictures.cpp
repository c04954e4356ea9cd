/*
 * Reads the program's PNG resources with a reader fixed to PNG, and builds icons whose pictures
 * are read on first use. load takes an "@2x" file for ratios above 1 when one exists.
 * LazyIconEngine holds side and path pairs and picks the nearest side for each size asked. It
 * reads that file once through load, keeps it in m_read, and scales the result when the size asked
 * for differs.
 */
#include "widgets/asset_pictures.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

namespace AssetPictures {

namespace {

QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    // With detection off, a file that is not PNG yields a null image instead of being tried with
    // other formats.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

class LazyIconEngine : public QIconEngine
{
  public:
    explicit LazyIconEngine(QList<std::pair<int, QString>> sidesAndPaths)
        : m_entries(std::move(sidesAndPaths))
    {
    }

    // The copy takes the m_read cache along, so pictures already read carry over to the clone.
    QIconEngine *clone() const override { return new LazyIconEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto &entry : m_entries)
            sizes << QSize(entry.first, entry.first);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = nearest(size).first;
        // For example 40x20 asked with nearest side 48 gives 48x48 fitted into 40x20, which is
        // 20x20.
        return QSize(side, side).scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const std::pair<int, QString> &entry = nearest(size);
        // operator[] inserts a null pixmap the first time a side is asked for, and null means not
        // read yet; a file that fails to read stays null and is read again on the next request.
        QPixmap &cached = m_read[entry.first];
        if (cached.isNull())
            cached = load(entry.second);
        if (cached.size() == size || cached.isNull())
            return cached;
        // A size that is not square gets a square picture that fits inside it, so the result can
        // be smaller than asked.
        return cached.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

  private:
    // The smallest picture at least as large as asked for, else the largest.
    const std::pair<int, QString> &nearest(const QSize &size) const
    {
        const int wanted = qMax(size.width(), size.height());
        // m_entries must not be empty; lazyIcon never builds an engine from an empty list.
        const std::pair<int, QString> *best = &m_entries.first();
        for (const auto &entry : m_entries) {
            const bool fits = entry.first >= wanted;
            const bool bestFits = best->first >= wanted;
            // With sides 16, 32 and 64: asked 24, 16 does not fit, 32 fits and replaces it, and 64
            // fits but is larger, so 32 wins; asked 100, none fits and the largest, 64, wins.
            if ((fits && (!bestFits || entry.first < best->first)) ||
                (!fits && !bestFits && entry.first > best->first))
                best = &entry;
        }
        return *best;
    }

    QList<std::pair<int, QString>> m_entries;
    QHash<int, QPixmap> m_read;
};

} // namespace

QIcon lazyIcon(const QList<std::pair<int, QString>> &sidesAndPaths)
{
    if (sidesAndPaths.isEmpty())
        return QIcon();
    return QIcon(new LazyIconEngine(sidesAndPaths));
}

QPixmap load(const QString &resourcePath, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1) {
        QString doubled = resourcePath;
        doubled.insert(doubled.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(doubled)) {
            QPixmap pixmap = QPixmap::fromImage(readPng(doubled));
            // The ratio is 2 whatever was asked, so 1.5 also gets the doubled picture at ratio 2.
            pixmap.setDevicePixelRatio(2);
            return pixmap;
        }
    }
    // At a ratio of 1 or less, or when there is no doubled file, the plain picture is read at
    // ratio 1.
    return QPixmap::fromImage(readPng(resourcePath));
}

} // namespace AssetPictures
