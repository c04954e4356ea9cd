#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_ending.h"
#include "app/startup_probe.h"
#include "app/terminal_commands.h"
#include "base/qt_catalogue.h"
#include "widgets/system_desktop.h"

#include <QApplication>
#include <optional>

int main(int argc, char *argv[])
{
    // --help, --version and --self-check answer without a display.
    if (const std::optional<int> answered = CommandLine::answer(argc, argv))
        return *answered;
    // Printing, the test sheet printed or read back: no window, no display.
    if (const std::optional<int> done = TerminalCommands::run(argc, argv))
        return *done;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pelmora.pelmora"));
    QtCatalogue::install();
    StartOptions options = StartOptions::fromApplication();

    SystemDesktop desktop;
    options.showBeforeBuilding = true;
    Form1 window(options, desktop);
    // From the start: a stop that comes while a start-up message is open ends the
    // program as closing its window would.
    ProgramEnding::watch(window);
    window.load();
    if (window.unloaded())
        return 0;
    StartupProbe::watch(&window); // bench/ only: PELMO_BENCH_EXIT_WHEN_IDLE=1
    window.show();
    return app.exec();
}
