#pragma once

class Form1;

// Everything that ends the program from outside runs the same shutdown as closing its
// window (save, give the hand-over socket up, exit 0): a stop signal, the end of the
// desktop session, and a quit asked of the application. When the display connection
// breaks, the toolkit ends the process at once (X11 and Wayland alike); the settings
// are still saved on the way out.
namespace ProgramEnding {

void watch(Form1 &window);

} // namespace ProgramEnding
