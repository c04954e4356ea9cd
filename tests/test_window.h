#pragma once

// The main window as tests drive it: a temporary home that is the data home (the data
// folder is home/pelmo), a program folder in it, and a fake desktop that answers the
// window's questions.
#include "app/main_window.h"
#include "fake_desktop.h"
#include "layout/layout.h"
#include "picture_files.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The row of the paper list whose record starts with name ("Ａ４"), or -1.
inline int paperIndex(const Form1 &w, const QString &name)
{
    for (int i = 0; i < w.ComboP->count(); ++i) {
        if (w.ComboP->itemText(i).startsWith(name))
            return i;
    }
    return -1;
}

class TestWindow
{
    std::unique_ptr<QTemporaryDir> m_dir; // first made, last removed
    QString m_home;

  public:
    // A new temporary home; or, for a process started by the test, the given one.
    explicit TestWindow(const QString &argument = QString(), const QString &home = QString())
    {
        if (home.isEmpty()) {
            m_dir = std::make_unique<QTemporaryDir>();
            m_home = m_dir->path();
        } else {
            m_home = home;
        }
        qputenv("XDG_DATA_HOME", m_home.toUtf8());
        options.programFolder = m_home + QStringLiteral("/prog/pelmo");
        options.argument = argument;
    }

    // A window on this home and desktop, not yet started.
    std::unique_ptr<Form1> make() { return std::make_unique<Form1>(options, desktop); }

    // A window started and shown: a second program, or the next run after a restart.
    std::unique_ptr<Form1> open()
    {
        std::unique_ptr<Form1> started = make();
        started->load();
        started->show();
        return started;
    }

    // Starts `window`; a window from before is dropped first, without its shutdown.
    Form1 &start()
    {
        window.reset();
        window = open();
        return *window;
    }

    QString home() const { return m_home; }
    QString path(const QString &name) const { return m_home + u'/' + name; }
    // The data folder, made now so that a test can put files there before the start.
    QString dataFolder() const
    {
        const QString folder = path(QStringLiteral("pelmo"));
        QDir().mkpath(folder);
        return folder;
    }

    // Writes a picture file into the home; format as QImage::save names it.
    QString write(const QString &name, const QImage &picture, const char *format = "PNG") const
    {
        const QString file = path(name);
        PictureFiles::writeBytes(file, PictureFiles::encode(picture, format));
        return file;
    }

    FakeDesktop desktop;
    StartOptions options;
    std::unique_ptr<Form1> window;
};
