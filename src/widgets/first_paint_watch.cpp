/*
 * Filters the parent window's events and runs a step once, at its first paint or at an earlier
 * fire(), then deletes itself.
 */
#include "widgets/first_paint_watch.h"

#include <QEvent>
#include <QWidget>

FirstPaintWatch::FirstPaintWatch(QWidget *window, std::function<void()> step)
    : QObject(window), m_step(std::move(step))
{
    window->installEventFilter(this);
}

void FirstPaintWatch::fire()
{
    if (parent())
        parent()->removeEventFilter(this);
    // Emptied before the step runs, so a later paint or a second fire() runs nothing.
    std::function<void()> step = std::move(m_step);
    m_step = nullptr;
    deleteLater();
    if (step)
        step();
}

bool FirstPaintWatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_step)
        fire();
    return false;
}
