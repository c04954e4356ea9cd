#pragma once

#include <QByteArray>
#include <QString>

class Layout;

// "pelmo-papers.ini" beside the settings file: what the settings file cannot hold, as its
// readers know the sixteen papers only. The paper chosen when it is one after the
// sixteen, the user's own papers, and the corrections of every paper after the sixteen,
// shared and per printer. UTF-8, CR LF, tab-separated fields, each text percent-encoded:
//   Pelmora papers 1
//   chosen<TAB>key
//   user<TAB>name<TAB>width<TAB>height<TAB>flap<TAB>0 or 1 (landscape)
//   shared<TAB>key<TAB>vertical<TAB>horizontal<TAB>sender<TAB>scale across<TAB>scale down<TAB>0 or
//   1 printer<TAB>identity<TAB>key<TAB>vertical<TAB>horizontal<TAB>sender<TAB>scale across<TAB>...
namespace PapersFile {

inline const QString FileName = QStringLiteral("pelmo-papers.ini");

// Adds the user's papers and takes the corrections into the layout; the paper to choose
// once the settings file has been read goes to chosenKey. A file that is damaged anywhere
// changes nothing and gives false. Rows of a paper this program does not know are passed
// over.
bool read(const QByteArray &bytes, Layout &layout, QString *chosenKey);

QByteArray write(const Layout &layout);

// Whether the layout holds anything of the file's: a user paper, a paper after the
// sixteen chosen, a correction that is not the default.
bool worthKeeping(const Layout &layout);

} // namespace PapersFile
