#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

// What the program asks of the desktop: a message box, a file to open, an address
// opened with its default handler, a program started, the window brought to the front. The window
// and the print dialog are given one; tests give one that answers and records.
class Desktop
{
  public:
    virtual ~Desktop() = default;

    // A message box over parent (when parent is shown); returns the button pressed.
    virtual QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon,
                                            const QString &text, const QString &title,
                                            QMessageBox::StandardButtons buttons) = 0;
    // The file-open dialog with these name filters; "" when cancelled.
    virtual QString chooseFileToOpen(QWidget *parent, const QStringList &filters) = 0;
    // The file-save dialog, starting at `suggested`, with these name filters; "" when
    // cancelled. An existing file is only chosen once the user agreed to replace it.
    virtual QString chooseFileToSave(QWidget *parent, const QString &title,
                                     const QString &suggested, const QStringList &filters) = 0;
    // Opens a file or address with the desktop's default handler.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program without waiting for it and never through a shell, so the
    // arguments reach it as they are.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &folder) = 0;
    // Brings the window to the front for another program that handed it something;
    // activationToken is the one that program was started with ("" for none).
    virtual void bringToFront(QWidget *window, const QByteArray &activationToken) = 0;
};
