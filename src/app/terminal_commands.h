#pragma once

#include <optional>

// What the program does from a terminal, with no window and no display:
//   pelmo --print [--printer QUEUE | --pdf FILE] [--copies N] [--paper N] [PICTURE]
//   pelmo --test-sheet [--paper N] [--printer QUEUE | --pdf FILE]
//   pelmo --calibrate IMAGE [--paper N] [--printer QUEUE]
// Each starts from the saved layout (or paper N of the list) and the print dialog's last
// printer and paper mode (or QUEUE, or the PDF file, in Auto-1 unless it is the printer
// chosen last), with the corrections in force for that printer, as the window would; the
// options change this run only. --print prints the last picture (or PICTURE) as laid out;
// --calibrate stores what the picture of the printed sheet shows as that printer's own
// corrections, as "適用" does.
namespace TerminalCommands {

// The exit code when the command line asks for one of them, else nothing. 0: printed,
// written or stored; 1: the printer or file failed (no such printer, no paper for the
// job, refused); 2: a wrong command line, or a picture that could not be read or
// measured (the reason on the error output).
std::optional<int> run(int argc, char *argv[]);

} // namespace TerminalCommands
