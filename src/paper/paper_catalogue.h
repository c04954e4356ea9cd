#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

// The sixteen papers and envelopes, and the further papers after them. Each record is a
// 31-character text with fixed columns, shown as it is in the paper list; its index is
// the paper's number. The settings file keeps the sixteen only.
namespace PaperCatalogue {

constexpr int Count = 16;

// Papers with rules of their own, by their row.
constexpr int A4 = 0;
constexpr int B5 = 1;
constexpr int Postcard = 2; // the first paper with a stamp corner; envelopes follow it
constexpr int Kaku2 = 13;

const QStringList &records();
int count(); // Count

// The papers the list offers after the sixteen: photo papers, the return postcard, A5,
// A6 and more envelopes. A printer lists each by its PWG name.
struct Further
{
    QString record;
    QString key;   // kept in the papers' file: "l", "oufuku"...
    QString media; // PWG name, "oe_photo-l_3.5x5in"
    bool stampCorner = false;
};
const QList<Further> &furtherPapers();

// The record of a paper of this name and size, as the catalogue writes its own: the name
// padded with full-width blanks to seven characters, sizes up to 999 mm, the flap up to
// 99 mm; landscape papers have "横" after their name. The preview scale is the largest
// tenth that keeps the paper within the preview's room.
QString composeRecord(const QString &name, int widthMm, int heightMm, int flapMm, bool landscape);
QString composeRecord(const QString &name, int widthMm, int heightMm, int flapMm, bool landscape,
                      const QString &scaleText);

// Columns of a record (1-based in the record's layout): name 1-7, width 8-10,
// height 14-16, flap 25-26, preview scale 29-31.
QString nameColumn(const QString &record);
QString widthColumn(const QString &record);
QString heightColumn(const QString &record);
QString flapColumn(const QString &record);
QString scaleColumn(const QString &record);

// The adjustment panel's row name: the first p - 5 characters, p the 1-based
// position of the first "x" after the name.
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
PreviewLayout layoutFor(const QString &record, bool stampCorner, double innerHeightMm,
                        double previewAreaLeftMm);

} // namespace PaperCatalogue
