#pragma once

#include <QString>

// The per-user data folder that the program, its sender and the sibling programs
// share: the desktop's data location followed by the last component of the program's
// own folder ("~/.local/share/pelmo" for a program in ".../lib/pelmo").
namespace DataFolder {

QString forProgramFolder(const QString &programFolder);

// A local socket's path holds at most this many bytes.
constexpr int MaxSocketPathBytes = 107;

// Where the running program listens for hand-overs, for the program and its sender
// alike: "pelmo.sock" in a private folder of the session's runtime folder
// ($XDG_RUNTIME_DIR/pelmo), else in the data folder when that path fits, else in a
// private folder of /tmp named after the user. Empty when none fits.
QString socketPath(const QString &programFolder);

// Makes the folder of a socket path ready: a private folder it makes (mode 0700) and
// finds owned by this user alone; the data folder as it is. False when the folder is
// not fit to hold the socket.
bool prepareSocketFolder(const QString &socketPath, const QString &programFolder);

} // namespace DataFolder
