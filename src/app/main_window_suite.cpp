// Settings carried between runs, the hand-over from sibling programs and launching
// the siblings, the manual and the home page.
#include "app/main_window.h"

#include <QKeyEvent>

void Form1::HookMainWindow() {}

void Form1::UnhookMainWindow() {}

void Form1::LoadSettings() {}

void Form1::SaveSettings() {}

void Form1::LaunchSibling(int) {}

void Form1::OpenManual() {}

void Form1::OpenHomePage() {}

void Form1::handleHandoverKey(int, int) {}

void Form1::setLabelSend(const QString &) {}

void Form1::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}
