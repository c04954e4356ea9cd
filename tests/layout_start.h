#pragma once

// What the tests of the layout below the window share: a layout as the window lays it out
// at start, with a picture of 40 x 27 mm at 10, 20 on the paper, and the files beside it.

#include "base/units.h"
#include "layout/layout.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

namespace LayoutStart {

inline void start(Layout &layout, int paper)
{
    layout.setPreviewArea(Units::pixelsToMm(7740 / Units::TwipsPerPixel),
                          Units::twipsToScreenMm(5520));
    layout.startPlacedPicture(10, 10);
    layout.selectMagnification(8);
    layout.setPaper(paper);
    layout.setPictureSize({472, 319});
    layout.setTextImg1Ichi(0, QStringLiteral("10"));
    layout.setTextImg1Ichi(1, QStringLiteral("20"));
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace LayoutStart
