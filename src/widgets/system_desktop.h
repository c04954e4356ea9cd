#pragma once

#include "widgets/desktop.h"
#include "widgets/window_activation.h"

#include <memory>

// The desktop itself: Qt's message box and file dialog, the desktop's default handler,
// a detached process, the platform's window activation.
class SystemDesktop : public Desktop
{
  public:
    QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    const QString &title,
                                    QMessageBox::StandardButtons buttons) override;
    QString chooseFileToOpen(QWidget *parent, const QStringList &filters) override;
    QString chooseFileToSave(QWidget *parent, const QString &title, const QString &suggested,
                             const QStringList &filters) override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &folder) override;
    void bringToFront(QWidget *window, const QByteArray &activationToken) override;

  private:
    std::unique_ptr<WindowActivation> m_activation;
};
