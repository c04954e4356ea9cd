#pragma once

#include "paper/paper_corrections.h"

#include <QByteArray>
#include <QString>
#include <optional>

class PrinterCorrections;

// "pelmo-printers.ini" beside the settings file: which papers the shared set feeds upside
// down, and the sets of the printers that have their own. The settings file keeps the
// shared corrections in the line layout the other programs of the suite and the Windows
// version read, so everything newer lives here. UTF-8, CR LF, tab-separated fields, each
// text percent-encoded:
//   Pelmora printer corrections 1
//   shared<TAB>0010000000000000              one "0" or "1" per paper: upside down
//   printer<TAB>identity<TAB>queue name
//   paper<TAB>0<TAB>vertical<TAB>horizontal<TAB>scale across<TAB>scale down<TAB>0 or 1
//   ... one paper line for each paper of the catalogue, after each printer line
namespace PrinterCorrectionsFile {

inline const QString FileName = QStringLiteral("pelmo-printers.ini");

// Reads the whole file into the shared set's upside-down papers and the printers' sets,
// replacing theirs. A file that is damaged anywhere changes nothing and gives false:
// half a printer's corrections would print worse than the shared ones.
bool read(const QByteArray &bytes, PaperCorrections &shared, PrinterCorrections &printers);

QByteArray write(const PaperCorrections &shared, const PrinterCorrections &printers);

} // namespace PrinterCorrectionsFile
