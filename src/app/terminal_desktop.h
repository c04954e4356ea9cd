#pragma once

#include "widgets/desktop.h"

#include <QUrl>
#include <cstdio>

// The desktop of a command run from a terminal: messages go to the error output, the file
// to save is the one named on the command line, and nothing is opened or started.
class TerminalDesktop : public Desktop
{
  public:
    explicit TerminalDesktop(const QString &fileToSave = QString()) : m_fileToSave(fileToSave) {}

    QMessageBox::StandardButton ask(QWidget *, QMessageBox::Icon icon, const QString &text,
                                    const QString &, QMessageBox::StandardButtons) override
    {
        std::fprintf(stderr, "pelmo: %s\n", text.toUtf8().constData());
        if (icon == QMessageBox::Critical || icon == QMessageBox::Warning)
            ++m_failures;
        return QMessageBox::Ok;
    }
    QString chooseFileToOpen(QWidget *, const QStringList &) override { return QString(); }
    QString chooseFileToSave(QWidget *, const QString &, const QString &,
                             const QStringList &) override
    {
        return m_fileToSave;
    }
    bool openUrl(const QUrl &) override { return false; }
    bool startProgram(const QString &, const QStringList &, const QString &) override
    {
        return false;
    }
    void bringToFront(QWidget *, const QByteArray &) override {}

    // Warnings and errors said so far: a command that met one did not do its job.
    int failures() const { return m_failures; }

  private:
    QString m_fileToSave;
    int m_failures = 0;
};
