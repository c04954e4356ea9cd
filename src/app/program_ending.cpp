#include "app/program_ending.h"

#include "app/display_loss.h"
#include "app/main_window.h"
#include "base/stop_signals.h"

#include <QGuiApplication>
#include <cstdlib>

namespace ProgramEnding {

namespace {

Form1 *watched = nullptr;

// Runs in exit(), or as Qt's Wayland plug-in warns before it ends the process: reached
// without the event loop when the display connection is lost.
void saveOnExit()
{
    if (watched && !watched->unloaded())
        watched->queryUnload(Form1::Ending::FromOutside);
}

} // namespace

void watch(Form1 &window)
{
    auto endFromOutside = [&window] { window.queryUnload(Form1::Ending::FromOutside); };
    auto *stops = new StopSignals(&window);
    QObject::connect(stops, &StopSignals::stopRequested, &window, endFromOutside);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, endFromOutside);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, endFromOutside);

    static bool registered = false;
    if (!registered)
        registered = std::atexit(saveOnExit) == 0;
    // The Wayland plug-in skips the exit handlers: its last warning saves instead.
    DisplayLoss::watch(saveOnExit);
    watched = &window;
    QObject::connect(&window, &QObject::destroyed, [] { watched = nullptr; });
}

} // namespace ProgramEnding
