#pragma once

#include <QString>

// The per-user data folder that the program, its sender and the sibling programs
// share: the desktop's data location followed by the last component of the program's
// own folder ("~/.local/share/pelmo" for a program in ".../lib/pelmo").
namespace DataFolder {

QString forProgramFolder(const QString &programFolder);

} // namespace DataFolder
