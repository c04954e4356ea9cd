#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Bringing a window to the front when another program hands it something, in the way
// the windowing system allows: one implementation per platform, each in its own file.
class WindowActivation
{
  public:
    // The toolkit's request to activate the window; a test gives its own to see what
    // the platform was told at that moment.
    using Request = std::function<void(QWidget &window)>;

    virtual ~WindowActivation() = default;

    // token: the activation token of the program that asked, already checked; empty
    // when it gave none.
    virtual void bringToFront(QWidget &window, const QByteArray &token) = 0;

    // The implementation for Qt's platform plug-in of that name ("xcb", "wayland",
    // "offscreen"...).
    static std::unique_ptr<WindowActivation> forPlatform(const QString &platformName,
                                                         Request request = {});
};

std::unique_ptr<WindowActivation> makeX11WindowActivation(WindowActivation::Request request);
std::unique_ptr<WindowActivation> makeWaylandWindowActivation(WindowActivation::Request request);
