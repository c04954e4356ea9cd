#pragma once

// The main window as the picture tests drive it: a data folder of its own, message
// boxes and the file-open dialog answered by the test.
#include "app/main_window.h"
#include "picture_files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

struct ShownMessage
{
    QMessageBox::Icon icon;
    QString text;
    QString title;
};

class PictureWindow
{
    QTemporaryDir m_dir; // first made, last removed

  public:
    explicit PictureWindow(const QString &argument = QString())
    {
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
        StartOptions options;
        options.programFolder = m_dir.path() + QStringLiteral("/prog/pelmo");
        options.argument = argument;
        window = std::make_unique<Form1>(options);
        window->messageHandler = [this](QMessageBox::Icon icon, const QString &text,
                                        const QString &title) {
            messages.append({icon, text, title});
            return QMessageBox::Ok;
        };
        window->openFileDialog = [this] { return dialogAnswer; };
        QDir().mkpath(dataFolder());
    }

    void start()
    {
        window->load();
        window->show();
    }

    QString dataFolder() const { return m_dir.path() + QStringLiteral("/pelmo"); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a picture file; format as QImage::save names it.
    QString write(const QString &name, const QImage &picture, const char *format = "PNG") const
    {
        const QString file = path(name);
        PictureFiles::writeBytes(file, PictureFiles::encode(picture, format));
        return file;
    }

    std::unique_ptr<Form1> window;
    QList<ShownMessage> messages;
    QString dialogAnswer;
};
