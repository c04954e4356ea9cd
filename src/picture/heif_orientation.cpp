#include "picture/heif_orientation.h"

#include <QByteArrayView>
#include <QTransform>
#include <QtEndian>

#include <optional>

namespace HeifOrientation {

namespace {

// One ISO base media file format box: its type and the bytes after its header.
struct Box
{
    QByteArrayView type;
    QByteArrayView body;
};

// The boxes laid one after another in bytes; stops at the first that does not fit.
QList<Box> boxesIn(QByteArrayView bytes)
{
    // Files hold a few dozen boxes a level; anything far beyond that is damage.
    constexpr int MaxBoxes = 4096;
    QList<Box> boxes;
    qint64 at = 0;
    while (at + 8 <= bytes.size() && boxes.size() < MaxBoxes) {
        const uchar *p = reinterpret_cast<const uchar *>(bytes.data()) + at;
        quint64 size = qFromBigEndian<quint32>(p);
        qint64 header = 8;
        if (size == 1) { // a 64-bit size follows the type
            if (at + 16 > bytes.size())
                break;
            size = qFromBigEndian<quint64>(p + 8);
            header = 16;
        } else if (size == 0) { // runs to the end
            size = quint64(bytes.size() - at);
        }
        if (size < quint64(header) || size > quint64(bytes.size() - at))
            break;
        boxes.append({bytes.sliced(at + 4, 4), bytes.sliced(at + header, qint64(size) - header)});
        at += qint64(size);
    }
    return boxes;
}

std::optional<QByteArrayView> child(QByteArrayView bytes, const char *type)
{
    for (const Box &box : boxesIn(bytes)) {
        if (box.type == QByteArrayView(type, 4))
            return box.body;
    }
    return std::nullopt;
}

// Reads big-endian numbers from the front of a box body, failing past its end.
class Reader
{
  public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<quint32> read(int size)
    {
        if (m_at + size > m_bytes.size())
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | uchar(m_bytes[m_at + i]);
        m_at += size;
        return value;
    }

  private:
    QByteArrayView m_bytes;
    qint64 m_at = 0;
};

// The 1-based indexes into the property container that the association boxes give the
// item, in their order.
QList<quint32> propertyIndexes(QByteArrayView properties, quint32 itemId)
{
    QList<quint32> indexes;
    for (const Box &box : boxesIn(properties)) {
        if (box.type != QByteArrayView("ipma", 4))
            continue;
        Reader reader(box.body);
        const std::optional<quint32> versionAndFlags = reader.read(4);
        const std::optional<quint32> entries = reader.read(4);
        if (!versionAndFlags || !entries)
            return {};
        const int idSize = (*versionAndFlags >> 24) < 1 ? 2 : 4;
        const int indexSize = (*versionAndFlags & 1) ? 2 : 1;
        const quint32 indexMask = indexSize == 2 ? 0x7fff : 0x7f; // the top bit: essential
        for (quint32 entry = 0; entry < *entries; ++entry) {
            const std::optional<quint32> item = reader.read(idSize);
            const std::optional<quint32> count = reader.read(1);
            if (!item || !count)
                return {};
            for (quint32 i = 0; i < *count; ++i) {
                const std::optional<quint32> index = reader.read(indexSize);
                if (!index)
                    return {};
                if (*item == itemId && (*index & indexMask) != 0)
                    indexes.append(*index & indexMask);
            }
        }
    }
    return indexes;
}

} // namespace

QList<Step> stepsOf(const QByteArray &file, quint32 itemId)
{
    const std::optional<QByteArrayView> meta = child(file, "meta");
    // The meta box is a full box: version and flags come before its children.
    if (!meta || meta->size() < 4)
        return {};
    const std::optional<QByteArrayView> iprp = child(meta->sliced(4), "iprp");
    if (!iprp)
        return {};
    const std::optional<QByteArrayView> ipco = child(*iprp, "ipco");
    if (!ipco)
        return {};
    const QList<Box> properties = boxesIn(*ipco);
    QList<Step> steps;
    for (const quint32 index : propertyIndexes(*iprp, itemId)) {
        if (index > quint32(properties.size()))
            return {};
        const Box &property = properties[index - 1];
        if (property.body.isEmpty())
            continue;
        const uchar value = uchar(property.body[0]);
        if (property.type == QByteArrayView("irot", 4)) {
            // Anticlockwise, in quarter turns.
            switch (value & 3) {
            case 1:
                steps.append(Step::TurnAnticlockwise90);
                break;
            case 2:
                steps.append(Step::Turn180);
                break;
            case 3:
                steps.append(Step::TurnAnticlockwise270);
                break;
            default:
                break;
            }
        } else if (property.type == QByteArrayView("imir", 4)) {
            // As amended, and as phones and libheif read it: 0 exchanges top and bottom,
            // 1 left and right.
            steps.append((value & 1) ? Step::MirrorLeftRight : Step::MirrorTopBottom);
        }
    }
    return steps;
}

QImage apply(QImage picture, const QList<Step> &steps)
{
    for (const Step step : steps) {
        if (picture.isNull())
            break;
        switch (step) {
        case Step::TurnAnticlockwise90:
            picture = picture.transformed(QTransform().rotate(270));
            break;
        case Step::Turn180:
            picture = std::move(picture).mirrored(true, true);
            break;
        case Step::TurnAnticlockwise270:
            picture = picture.transformed(QTransform().rotate(90));
            break;
        case Step::MirrorLeftRight:
            picture = std::move(picture).mirrored(true, false);
            break;
        case Step::MirrorTopBottom:
            picture = std::move(picture).mirrored(false, true);
            break;
        }
    }
    return picture;
}

} // namespace HeifOrientation
