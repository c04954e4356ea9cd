#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Qt's Wayland plug-in ends the process the moment the compositor goes away ("The
// Wayland connection broke"): with _exit, which runs no exit handler. Its warning comes
// just before, and is the program's last chance to save. (On X11 Qt returns through
// exit(), whose handlers still run.)
namespace DisplayLoss {

// Whether a message of Qt's says the display connection is lost for good.
bool isLossMessage(QtMsgType type, const QString &message);

// Runs lost() once, on the application's thread, when the loss is reported: from another
// thread, that thread waits until lost() has returned. Watching again replaces the
// function.
void watch(std::function<void()> lost);

} // namespace DisplayLoss
