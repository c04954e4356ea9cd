#pragma once

#include "base/file_stamp.h"

#include <QImage>
#include <QString>
#include <optional>

class Layout;

// The layout kept between runs in the data folder: the settings file, the printers'
// corrections (with the papers that go through upside down), and the last picture.
namespace SavedLayout {

// Reads the printers' corrections and then the settings file into the layout, raising
// its changes as a user's choices would. False when there was no settings file to read.
// warning: what the user is told of a printers' file that could not be read, or empty.
bool load(const QString &dataFolder, Layout &layout, QString *warning = nullptr);

// Writes what differs from the files as they are: an exit that changed nothing writes
// nothing. savedCopy: the last-picture file as it was when it last held exactly this
// picture; kept up to date. Returns which files could not be written and why, or an
// empty text; a file that could not be written keeps its older whole content.
QString save(const QString &dataFolder, const Layout &layout, const QImage &picture,
             std::optional<FileStamp> &savedCopy);

} // namespace SavedLayout
