#pragma once

// The desktop as tests see it: message boxes and the file-open dialog answered by the
// test and recorded, addresses recorded instead of opened. Programs really start (the
// tests give stand-ins) and are recorded too.
#include "widgets/system_desktop.h"

#include <QList>
#include <QUrl>

class FakeDesktop : public SystemDesktop
{
  public:
    struct Message
    {
        QMessageBox::Icon icon;
        QString text;
        QString title;
        QMessageBox::StandardButtons buttons;
    };
    struct Front
    {
        QWidget *window;
        QByteArray activationToken;
    };
    struct Start
    {
        QString program;
        QStringList arguments;
        QString folder;
    };

    QMessageBox::StandardButton ask(QWidget *, QMessageBox::Icon icon, const QString &text,
                                    const QString &title,
                                    QMessageBox::StandardButtons buttons) override
    {
        messages.append({icon, text, title, buttons});
        return answer;
    }

    QString chooseFileToOpen(QWidget *, const QStringList &filters) override
    {
        fileFilters = filters;
        return chosenFile;
    }

    QString chooseFileToSave(QWidget *, const QString &, const QString &suggested,
                             const QStringList &) override
    {
        suggestedSaves.append(suggested);
        return savedFile;
    }

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return opensAddresses;
    }

    bool startProgram(const QString &program, const QStringList &arguments,
                      const QString &folder) override
    {
        started.append({program, arguments, folder});
        return SystemDesktop::startProgram(program, arguments, folder);
    }

    // Really brings the window to the front: a test sees the platform's activation.
    void bringToFront(QWidget *window, const QByteArray &activationToken) override
    {
        broughtToFront.append({window, activationToken});
        SystemDesktop::bringToFront(window, activationToken);
    }

    // The texts of the messages shown so far.
    QStringList texts() const
    {
        QStringList result;
        for (const Message &message : messages)
            result << message.text;
        return result;
    }

    QMessageBox::StandardButton answer = QMessageBox::Ok; // to every message box
    QString chosenFile;                                   // "" cancels the file-open dialog
    QString savedFile;                                    // "" cancels the file-save dialog
    bool opensAddresses = true; // false: a desktop with no handler (no xdg-open)

    QList<Message> messages;
    QStringList fileFilters;    // of the last file-open dialog
    QStringList suggestedSaves; // what each file-save dialog offered
    QList<QUrl> opened;         // every address asked for, opened or not
    QList<Start> started;
    QList<Front> broughtToFront;
};
