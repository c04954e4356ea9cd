#pragma once

#include "paper/paper_catalogue.h"

#include <QByteArray>
#include <QString>
#include <array>

// "pelmo-feed.ini" beside the settings file: which papers the printer feeds upside down.
// The settings file keeps the layout that the other programs of the suite and the Windows
// version read, line for line, so this lives apart: one line per catalogue paper, "1"
// for upside down and "0" for the usual way, CR LF after every line.
namespace PaperFeedFile {

inline const QString FileName = QStringLiteral("pelmo-feed.ini");
constexpr int Papers = PaperCatalogue::Count;

using UpsideDown = std::array<bool, Papers>;

// A missing, short or damaged file reads as the usual way for the papers it does not give.
// Only read: the printers' corrections file has taken its place.
UpsideDown read(const QByteArray &bytes);

} // namespace PaperFeedFile
