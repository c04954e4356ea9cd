/*
 * Reads and writes the printers file in two stages. parse checks every line into a Contents value
 * before anything is touched, and read then copies that value into the shared set and the printer
 * sets. The header must match first. After it comes exactly one shared line, then printers, each
 * followed by one paper line for every catalogue paper. Any break in that order, any duplicate and
 * any bad field rejects the whole file. write produces the same layout from the current sets.
 */
#include "paper/printer_corrections_file.h"

#include "base/percent_fields.h"
#include "paper/printer_corrections.h"

#include <QList>
#include <array>

namespace PrinterCorrectionsFile {

namespace {

const QByteArray Header = "Pelmora printer corrections 1";
// Only the fixed catalogue rows are stored. Rows added for the user's papers have no lines here.
constexpr int Papers = PaperCorrections::Rows;

struct PaperLine
{
    QString vertical;
    QString horizontal;
    QString scaleAcross;
    QString scaleDown;
    bool upsideDown = false;
};

struct Printer
{
    QString identity;
    QString name;
    std::array<std::optional<PaperLine>, Papers> papers;
};

using PercentFields::decoded;
using PercentFields::encoded;
using PercentFields::flag;

std::optional<PaperLine> paperLine(const QList<QByteArray> &fields, int &paper)
{
    if (fields.size() != 7)
        return std::nullopt;
    bool ok = false;
    // paper is set before the other fields are checked, so it may hold a valid index even when the
    // line is rejected.
    paper = fields[1].toInt(&ok);
    if (!ok || paper < 0 || paper >= Papers)
        return std::nullopt;
    PaperLine line;
    const std::optional<QString> texts[4] = {decoded(fields[2]), decoded(fields[3]),
                                             decoded(fields[4]), decoded(fields[5])};
    const std::optional<bool> turned = flag(fields[6]);
    for (const auto &text : texts) {
        // Each of the four texts must decode and be no more than 16 characters long.
        if (!text || text->size() > 16)
            return std::nullopt;
    }
    if (!turned)
        return std::nullopt;
    line = {*texts[0], *texts[1], *texts[2], *texts[3], *turned};
    return line;
}

struct Contents
{
    std::array<bool, Papers> sharedUpsideDown{};
    QList<Printer> printers;
};

bool complete(const Printer &printer)
{
    for (const auto &paper : printer.papers) {
        if (!paper)
            return false;
    }
    return true;
}

std::optional<Contents> parse(const QByteArray &bytes)
{
    const std::optional<QList<QList<QByteArray>>> lines = PercentFields::lines(bytes, Header);
    if (!lines)
        return std::nullopt;
    Contents contents;
    bool sharedSeen = false;
    // Lines must come in this order: the shared line once, then each printer line followed by its
    // paper lines.
    for (const QList<QByteArray> &fields : *lines) {
        if (fields.first() == "shared" && fields.size() == 2 && !sharedSeen &&
            fields[1].size() == Papers) {
            for (int paper = 0; paper < Papers; ++paper) {
                const std::optional<bool> turned = flag(fields[1].mid(paper, 1));
                if (!turned)
                    return std::nullopt;
                contents.sharedUpsideDown[paper] = *turned;
            }
            sharedSeen = true;
        } else if (fields.first() == "printer" && fields.size() == 3) {
            // A new printer may begin only when the one before it has all its papers.
            if (!contents.printers.isEmpty() && !complete(contents.printers.last()))
                return std::nullopt;
            const std::optional<QString> identity = decoded(fields[1]);
            const std::optional<QString> name = decoded(fields[2]);
            if (!identity || identity->isEmpty() || !name)
                return std::nullopt;
            for (const Printer &earlier : contents.printers) {
                // Two printers with the same identity reject the file.
                if (earlier.identity == *identity)
                    return std::nullopt;
            }
            contents.printers.append({*identity, *name, {}});
        } else if (fields.first() == "paper" && !contents.printers.isEmpty()) {
            int paper = -1;
            std::optional<PaperLine> parsed = paperLine(fields, paper);
            // The test on parsed comes first, so a rejected line never indexes with its paper
            // value. A paper given twice for one printer rejects the file.
            if (!parsed || contents.printers.last().papers[paper])
                return std::nullopt;
            contents.printers.last().papers[paper] = std::move(parsed);
        } else {
            return std::nullopt;
        }
    }
    // A file without the shared line, or whose last printer is missing papers, is rejected here.
    if (!sharedSeen || (!contents.printers.isEmpty() && !complete(contents.printers.last())))
        return std::nullopt;
    return contents;
}

} // namespace

bool read(const QByteArray &bytes, PaperCorrections &shared, PrinterCorrections &printers)
{
    const std::optional<Contents> contents = parse(bytes);
    if (!contents)
        return false;
    // The shared flags are set before the printer sets are made, so each new set copies these
    // values.
    for (int paper = 0; paper < Papers; ++paper)
        shared.setUpsideDown(paper, contents->sharedUpsideDown[paper]);
    printers.clear();
    for (const Printer &printer : contents->printers) {
        // makeOwn copies the shared set, including any extra rows, and then the file's values
        // replace the fixed rows. Extra rows keep what they copied from the shared set.
        PaperCorrections &set = printers.makeOwn(printer.identity, shared);
        printers.setName(printer.identity, printer.name);
        for (int paper = 0; paper < Papers; ++paper) {
            const PaperLine &line = *printer.papers[paper];
            set.setText(paper, PaperCorrections::Vertical, line.vertical);
            set.setText(paper, PaperCorrections::Horizontal, line.horizontal);
            set.setScale(paper, PaperCorrections::Across, line.scaleAcross);
            set.setScale(paper, PaperCorrections::Down, line.scaleDown);
            set.setUpsideDown(paper, line.upsideDown);
        }
    }
    return true;
}

QByteArray write(const PaperCorrections &shared, const PrinterCorrections &printers)
{
    QByteArray text = Header + "\r\nshared\t";
    for (int paper = 0; paper < Papers; ++paper)
        text += shared.upsideDown(paper) ? '1' : '0';
    text += "\r\n";
    for (const QString &identity : printers.printers()) {
        // Every identity comes from printers(), so own finds a set for each one.
        const PaperCorrections &set = *printers.own(identity);
        text += "printer\t" + encoded(identity) + '\t' + encoded(printers.name(identity)) + "\r\n";
        for (int paper = 0; paper < Papers; ++paper) {
            // Each printer gets one line for every fixed row in index order, which is the
            // completeness that parse requires.
            text += "paper\t" + QByteArray::number(paper) + '\t' +
                    encoded(set.text(paper, PaperCorrections::Vertical)) + '\t' +
                    encoded(set.text(paper, PaperCorrections::Horizontal)) + '\t' +
                    encoded(set.scale(paper, PaperCorrections::Across)) + '\t' +
                    encoded(set.scale(paper, PaperCorrections::Down)) + '\t' +
                    (set.upsideDown(paper) ? '1' : '0') + "\r\n";
        }
    }
    return text;
}

} // namespace PrinterCorrectionsFile
