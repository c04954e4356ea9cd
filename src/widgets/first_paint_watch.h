#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs a step once, when the window is first painted or when fire() comes first.
// Removes itself afterwards.
class FirstPaintWatch : public QObject
{
    Q_OBJECT

  public:
    // How long start-up waits for a paint that may never come.
    static constexpr int FallbackMs = 1000;

    FirstPaintWatch(QWidget *window, std::function<void()> step);
    void fire();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    std::function<void()> m_step;
};
