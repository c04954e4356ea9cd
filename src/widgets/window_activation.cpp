#include "widgets/window_activation.h"

#include <QWidget>

std::unique_ptr<WindowActivation> WindowActivation::forPlatform(const QString &platformName,
                                                                Request request)
{
    if (!request)
        request = [](QWidget &window) { window.activateWindow(); };
    // "wayland" and "wayland-egl" alike; everything else may raise its own window.
    if (platformName.startsWith(QLatin1String("wayland")))
        return makeWaylandWindowActivation(std::move(request));
    return makeX11WindowActivation(std::move(request));
}
