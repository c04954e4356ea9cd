#pragma once

#include <optional>

// The test sheet from a terminal, with no window and no display:
//   pelmo --test-sheet [--paper N] [--printer QUEUE | --pdf FILE]
//   pelmo --calibrate IMAGE [--paper N] [--printer QUEUE]
// The saved layout's paper (or paper N of the list) on the print dialog's last printer
// (or QUEUE), with the corrections in force there. --calibrate stores what the picture of
// the printed sheet shows as that printer's own corrections, as "適用" does.
namespace SheetCommands {

// The exit code when the command line asks for one of them, else nothing. 0: printed,
// written or stored; 1: the printer or file failed; 2: a wrong command line, or a picture
// that could not be measured (the reason on the error output).
std::optional<int> run(int argc, char *argv[]);

} // namespace SheetCommands
