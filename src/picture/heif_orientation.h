#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The rotation ('irot') and mirroring ('imir') a HEIF or AVIF file stores for one of its
// pictures, read from the file's own boxes. libheif applies them when it decodes that
// picture, but phones store them for the primary picture only, and its thumbnails, which
// hold pixels laid out as the primary's, come out sideways without them.
namespace HeifOrientation {

enum class Step
{
    TurnAnticlockwise90,
    Turn180,
    TurnAnticlockwise270,
    MirrorLeftRight,
    MirrorTopBottom,
};

// The steps stored for the item, in the order the file associates them with it (the
// order they are applied in); none when the file's boxes do not hold together.
QList<Step> stepsOf(const QByteArray &file, quint32 itemId);

// The picture with the steps applied in turn; a null picture when memory runs out.
QImage apply(QImage picture, const QList<Step> &steps);

} // namespace HeifOrientation
