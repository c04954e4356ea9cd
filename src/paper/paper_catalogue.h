#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

// The sixteen papers and envelopes. Each record is a 31-character text with fixed
// columns, shown as it is in the paper list; its index is the paper's number.
namespace PaperCatalogue {

constexpr int Count = 16;

// Papers with rules of their own, by their row.
constexpr int A4 = 0;
constexpr int B5 = 1;
constexpr int Postcard = 2; // the first paper with a stamp corner; envelopes follow it
constexpr int Kaku2 = 13;

const QStringList &records();
int count(); // Count

// Columns of a record (1-based in the record's layout): name 1-7, width 8-10,
// height 14-16, flap 25-26, preview scale 29-31.
QString nameColumn(const QString &record);
QString widthColumn(const QString &record);
QString heightColumn(const QString &record);
QString flapColumn(const QString &record);
QString scaleColumn(const QString &record);

// The adjustment panel's row name: the first p - 5 characters, p the 1-based
// position of the first "x".
QString rowName(const QString &record);

// A name without the full-width blanks that pad it to its column: "はがき".
QString unpadded(QString name);

// What a screen reader says for a record: the name and the size, "はがき 100 x 148 mm".
QString spokenName(const QString &record);

bool isLandscape(const QString &record);

// What choosing a paper lays out, in screen millimetres of the main window.
struct PreviewLayout
{
    float paperScale = 0;
    QString widthText;  // paper width, number text ("90")
    QString heightText; // paper height
    QString flapText;   // flap length ("0", "20")
    QRectF paper;       // the preview's outer rectangle
    QRectF shadow;
    QRectF stamp; // inside the preview
    bool stampVisible = false;
};

// innerHeightMm: the main window's inner height; previewAreaLeftMm: left edge of
// the picture preview area, which bounds the strip the paper is centred in.
PreviewLayout layoutFor(int index, double innerHeightMm, double previewAreaLeftMm);

} // namespace PaperCatalogue
