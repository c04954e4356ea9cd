#pragma once

#include <optional>

// The options a packager, an installer or a user at a terminal asks for: answered
// before anything opens a display, so that they work on a machine without one.
namespace CommandLine {

// --help, --version and --self-check: prints the answer and returns the exit code.
// Nothing (std::nullopt) for every other command line, which starts the window.
std::optional<int> answer(int argc, char *argv[]);

} // namespace CommandLine
