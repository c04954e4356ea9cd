#include "widgets/window_activation.h"

#include <QWidget>

namespace {

// X11, and every platform where a program may raise its own window. With a window
// manager, Qt's activation asks it to activate the window (_NET_ACTIVE_WINDOW), which
// raises and focuses it as far as its focus-stealing rules allow; without one, Qt sets
// the input focus itself and only the raise puts the window above the others.
class X11WindowActivation : public WindowActivation
{
  public:
    explicit X11WindowActivation(Request request) : m_request(std::move(request)) {}

    void bringToFront(QWidget &window, const QByteArray &) override
    {
        if (window.isMinimized())
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.raise();
        m_request(window);
    }

  private:
    Request m_request;
};

} // namespace

std::unique_ptr<WindowActivation> makeX11WindowActivation(WindowActivation::Request request)
{
    return std::make_unique<X11WindowActivation>(std::move(request));
}
