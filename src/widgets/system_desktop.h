#pragma once

#include "widgets/desktop.h"

// The desktop itself: Qt's message box and file dialog, the desktop's default handler,
// a detached process.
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
};
