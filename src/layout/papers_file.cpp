/*
 * Reads and writes the papers file: the chosen paper after the sixteen, the user's papers and the
 * correction rows of those papers, shared and per printer. parse turns the text into Contents and
 * refuses the whole file on any line it cannot take. read then checks every user paper on a
 * scratch list before it touches the layout, replaces the layout's trailing user papers and fills
 * each row into the shared set or a printer's own set. write emits rows in the field order rowFrom
 * reads, and worthKeeping decides whether the file is needed at all.
 */
#include "layout/papers_file.h"

#include "base/percent_fields.h"
#include "layout/layout.h"

#include <QList>
#include <optional>

namespace PapersFile {

namespace {

const QByteArray Header = "Pelmora papers 1";
constexpr int LongestText = 16; // a correction or a scale as typed

using PercentFields::decoded;
using PercentFields::encoded;

// Only a text that QByteArray::number writes back the same counts: "7" reads, while "07" and "+7"
// are refused.
std::optional<int> whole(const QByteArray &field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok && field == QByteArray::number(value) ? std::optional<int>(value) : std::nullopt;
}

// One paper's corrections, scales and turn as stored; key names the paper in the list.
struct Row
{
    QString printer; // empty: the shared set
    QString key;
    QString texts[PaperCorrections::Columns];
    QString scale[2];
    bool upsideDown = false;
};

struct Contents
{
    std::optional<QString> chosen;
    QList<UserPaper> user;
    QList<Row> rows;
};

// The key and the row's values from field `first` on.
std::optional<Row> rowFrom(const QList<QByteArray> &fields, int first)
{
    // Seven fields: the key, the three corrections, the two scales and the upside-down flag; any
    // other count refuses the line.
    if (fields.size() != first + 7)
        return std::nullopt;
    Row row;
    std::optional<QString> texts[6];
    for (int i = 0; i < 6; ++i) {
        texts[i] = decoded(fields[first + i]);
        // The key may be of any length; the five other texts are refused beyond LongestText
        // characters.
        if (!texts[i] || (i > 0 && texts[i]->size() > LongestText))
            return std::nullopt;
    }
    const std::optional<bool> turned = PercentFields::flag(fields[first + 6]);
    if (!turned)
        return std::nullopt;
    row.key = *texts[0];
    for (int c = 0; c < PaperCorrections::Columns; ++c)
        row.texts[c] = *texts[1 + c];
    row.scale[0] = *texts[4];
    row.scale[1] = *texts[5];
    row.upsideDown = *turned;
    return row;
}

std::optional<Contents> parse(const QByteArray &bytes)
{
    const std::optional<QList<QList<QByteArray>>> lines = PercentFields::lines(bytes, Header);
    if (!lines)
        return std::nullopt;
    Contents contents;
    for (const QList<QByteArray> &fields : *lines) {
        const QByteArray &kind = fields.first();
        // Only the first chosen line is taken; a second one matches no branch and so refuses the
        // file.
        if (kind == "chosen" && fields.size() == 2 && !contents.chosen) {
            contents.chosen = decoded(fields[1]);
            if (!contents.chosen)
                return std::nullopt;
        } else if (kind == "user" && fields.size() == 6) {
            const std::optional<QString> name = decoded(fields[1]);
            const std::optional<int> width = whole(fields[2]);
            const std::optional<int> height = whole(fields[3]);
            const std::optional<int> flap = whole(fields[4]);
            const std::optional<bool> across = PercentFields::flag(fields[5]);
            if (!name || !width || !height || !flap || !across)
                return std::nullopt;
            contents.user.append({*name, *width, *height, *flap, *across});
        } else if (kind == "shared") {
            const std::optional<Row> row = rowFrom(fields, 1);
            if (!row)
                return std::nullopt;
            contents.rows.append(*row);
        } else if (kind == "printer" && fields.size() > 1) {
            const std::optional<QString> printer = decoded(fields[1]);
            std::optional<Row> row = rowFrom(fields, 2);
            if (!printer || printer->isEmpty() || !row)
                return std::nullopt;
            row->printer = *printer;
            contents.rows.append(*row);
        } else {
            // An unknown kind, or a known one with the wrong field count, refuses the whole file.
            return std::nullopt;
        }
    }
    return contents;
}

void setRow(PaperCorrections &set, int index, const Row &row)
{
    for (int c = 0; c < PaperCorrections::Columns; ++c)
        set.setText(index, c, row.texts[c]);
    set.setScale(index, PaperCorrections::Across, row.scale[0]);
    set.setScale(index, PaperCorrections::Down, row.scale[1]);
    set.setUpsideDown(index, row.upsideDown);
}

// The fields in the order rowFrom reads them, so a written row reads back whole.
QByteArray rowText(const PaperCorrections &set, int index, const QString &key)
{
    QByteArray text = encoded(key);
    for (int c = 0; c < PaperCorrections::Columns; ++c)
        text += '\t' + encoded(set.text(index, c));
    text += '\t' + encoded(set.scale(index, PaperCorrections::Across)) + '\t' +
            encoded(set.scale(index, PaperCorrections::Down)) + '\t' +
            (set.upsideDown(index) ? '1' : '0');
    return text;
}

// Compares texts, so a correction typed as "0.0" or a scale of "100.0" counts as changed.
bool isDefault(const PaperCorrections &set, int index)
{
    for (int c = 0; c < PaperCorrections::Columns; ++c) {
        if (set.text(index, c) != QLatin1String("0"))
            return false;
    }
    return set.scale(index, PaperCorrections::Across) == QLatin1String("100") &&
           set.scale(index, PaperCorrections::Down) == QLatin1String("100") &&
           !set.upsideDown(index);
}

} // namespace

bool read(const QByteArray &bytes, Layout &layout, QString *chosenKey)
{
    const std::optional<Contents> contents = parse(bytes);
    if (!contents)
        return false;
    // Every paper must be one the list would take, before any is added.
    PaperList check;
    for (const UserPaper &paper : contents->user) {
        if (check.addUserPaper(paper) < 0)
            return false;
    }
    PaperList &papers = layout.papers();
    // Takes the user papers off the end of the list before adding the file's, so reading twice
    // does not add them twice.
    while (papers.isUserPaper(papers.count() - 1))
        papers.removeUserPaper(papers.count() - 1);
    for (const UserPaper &paper : contents->user)
        papers.addUserPaper(paper);
    for (const Row &row : contents->rows) {
        const int index = papers.indexOfKey(row.key);
        if (index < 0)
            continue;
        // A printer's row goes into its own set, which makeOwn is given the shared set for.
        PaperCorrections &set =
            row.printer.isEmpty()
                ? layout.corrections()
                : layout.printerCorrections().makeOwn(row.printer, layout.corrections());
        setRow(set, index, row);
    }
    if (chosenKey)
        *chosenKey = contents->chosen.value_or(QString());
    return true;
}

QByteArray write(const Layout &layout)
{
    const PaperList &papers = layout.papers();
    QByteArray text = Header + "\r\n";
    // Papers among the sixteen are kept by the settings file, so only a later one is written.
    if (layout.paperIndex() >= PaperCatalogue::Count)
        text += "chosen\t" + encoded(papers.key(layout.paperIndex())) + "\r\n";
    for (const UserPaper &paper : papers.userPapers())
        text += "user\t" + encoded(paper.name) + '\t' + QByteArray::number(paper.widthMm) + '\t' +
                QByteArray::number(paper.heightMm) + '\t' + QByteArray::number(paper.flapMm) +
                '\t' + (paper.landscape ? '1' : '0') + "\r\n";
    // The sixteen papers' shared rows go to the settings file; here only the rows after them.
    for (int index = PaperCatalogue::Count; index < papers.count(); ++index)
        text += "shared\t" + rowText(layout.corrections(), index, papers.key(index)) + "\r\n";
    const PrinterCorrections &printers = layout.printerCorrections();
    // Each printer with its own set writes one row for every paper after the sixteen, even rows
    // left at their defaults.
    for (const QString &printer : printers.printers()) {
        for (int index = PaperCatalogue::Count; index < papers.count(); ++index)
            text += "printer\t" + encoded(printer) + '\t' +
                    rowText(*printers.own(printer), index, papers.key(index)) + "\r\n";
    }
    return text;
}

bool worthKeeping(const Layout &layout)
{
    const PaperList &papers = layout.papers();
    if (layout.paperIndex() >= PaperCatalogue::Count || !papers.userPapers().isEmpty())
        return true;
    for (int index = PaperCatalogue::Count; index < papers.count(); ++index) {
        if (!isDefault(layout.corrections(), index))
            return true;
    }
    // A printer's own set keeps its rows for the papers after the sixteen here.
    return !layout.printerCorrections().printers().isEmpty();
}

} // namespace PapersFile
