// The hand-over: pictures that sibling programs send while the program runs, by a local
// socket or by the keys they press in the window.
#include "app/main_window.h"
#include "session/session.h"
#include "suite/handover_request.h"
#include "widgets/desktop.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

// The window sees key presses before its focused control does: hand-over keys
// pressed anywhere in it reach the key handler once and go no further.
class KeyPreview : public QObject
{
  public:
    KeyPreview(QWidget *window, std::function<void(QKeyEvent *)> handler)
        : QObject(window), m_window(window), m_handler(std::move(handler))
    {
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A key event travels up from the focused widget; only its first stop counts,
        // and the window's own presses reach its keyPressEvent anyway.
        QWidget *first = QApplication::focusWidget();
        if (widget == m_window || widget->window() != m_window || (first && widget != first))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The window's handler ignores keys it does not take; left so, a Tab that the
        // control then handles would travel on to the window and move the focus twice.
        const bool accepted = key->isAccepted();
        m_handler(key);
        key->setAccepted(accepted);
        const Handover::KeyPress press = Handover::keyPressOf(key->key(), key->modifiers());
        return Handover::captionForKey(press.keyCode, press.shift).has_value();
    }

  private:
    QWidget *m_window;
    std::function<void(QKeyEvent *)> m_handler;
};

} // namespace

void Form1::HookMainWindow()
{
    m_keyPreview = new KeyPreview(this, [this](QKeyEvent *event) { keyPressEvent(event); });
    qApp->installEventFilter(m_keyPreview);

    // The data folder is formed only after this step; the server starts after the
    // first paint, before any request can be handled.
    m_session->prepareHandover();
    connect(m_session, &Session::handoverRequested, this, &Form1::setLabelSend);
}

void Form1::UnhookMainWindow()
{
    if (m_keyPreview) {
        qApp->removeEventFilter(m_keyPreview);
        delete m_keyPreview;
        m_keyPreview = nullptr;
    }
    m_session->stopHandover();
}

void Form1::setLabelSend(const QString &text, const QByteArray &activationToken)
{
    if (const std::optional<QString> caption = m_session->handoverCaption(text)) {
        // The picture arrives where the user sees it, even when the window lay under the
        // sender's.
        m_desktop.bringToFront(this, activationToken);
        m_session->takeHandover(*caption);
    }
}

void Form1::handleHandoverKey(int keyCode, int shift)
{
    if (const std::optional<QString> caption = m_session->handoverCaption(keyCode, shift))
        m_session->takeHandover(*caption);
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    const Handover::KeyPress press = Handover::keyPressOf(event->key(), event->modifiers());
    handleHandoverKey(press.keyCode, press.shift);
    QWidget::keyPressEvent(event);
}

HandoverServer *Form1::handoverServer() const
{
    return m_session->handoverServer();
}
