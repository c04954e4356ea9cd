#include "widgets/window_activation.h"

#include <QWidget>

namespace {

constexpr char TokenVariable[] = "XDG_ACTIVATION_TOKEN";

// Wayland: a window may take the focus only with an activation token from the
// compositor (xdg-activation), which the program that asked got when it was started.
// Qt's Wayland plug-in reads the token from the environment when it asks for the
// activation, and removes it once used. A window cannot raise itself there.
class WaylandWindowActivation : public WindowActivation
{
  public:
    explicit WaylandWindowActivation(Request request) : m_request(std::move(request)) {}

    void bringToFront(QWidget &window, const QByteArray &token) override
    {
        if (!token.isEmpty())
            qputenv(TokenVariable, token);
        m_request(window);
        // A token the compositor could not take (no xdg-activation) is spent all the
        // same: it must not be offered again for a later window.
        qunsetenv(TokenVariable);
    }

  private:
    Request m_request;
};

} // namespace

std::unique_ptr<WindowActivation> makeWaylandWindowActivation(WindowActivation::Request request)
{
    return std::make_unique<WaylandWindowActivation>(std::move(request));
}
