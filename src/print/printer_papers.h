#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

// The papers a printer offers, numbered as the print dialog shows them and the
// print job sets them: a paper with a real paper id (1 to 255) keeps it (9 A4,
// 43 the postcard...); the others, and a second paper with an id already taken,
// are numbered 257, 258, ... in list order, as a driver numbers its own papers.
// Where a printer offers one size twice, the id and the postcard go to the ordinary
// paper rather than its borderless twin, and to the paper of the id's true size rather
// than a near one: the job's A4, B5 and はがき print with the printer's margins.
namespace PrinterPapers {

constexpr int FirstOwnNumber = 257;

struct Paper
{
    int number = 0;
    QString name;
    QPageSize pageSize;
    bool borderless = false;
};

// A paper as the printer lists it.
struct Offered
{
    QPageSize pageSize;
    bool borderless = false; // printed to the edge: no margins
};

struct List
{
    QList<Paper> papers;
    // Number of the last paper of 100 x 148 mm, 0 when there is none.
    int postcardNumber = 0;

    // "009 A4": the number in "000", one space, the name.
    QStringList rows() const;
    std::optional<QPageSize> pageSizeFor(int number) const;
    // The paper for a paper of this size (portrait, mm) that goes by one of these names
    // (its PWG name, the PPD name standing for it): one of the name first, then one within
    // half a millimetre of the size; the ordinary one before its borderless twin.
    std::optional<int> numberFor(const QSizeF &mm, const QStringList &names) const;
};

// Whole points leave a postcard up to 0.18 mm off its 100 x 148 mm.
bool isPostcard(const QPageSize &size);

// What drivers call their borderless papers: "Postcard.Borderless" (CUPS' driverless
// queues), "A4.FB" and "(Borderless)", "フチなし" in the names shown.
bool namedBorderless(const QPageSize &size);

List number(const QList<Offered> &offered);
// Papers of a printer that says nothing of borders.
List number(const QList<QPageSize> &sizes);

} // namespace PrinterPapers
