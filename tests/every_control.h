#pragma once

// Everything a user can see at once, for the checks that walk every control: the window
// with a picture and both its panels open, and the print dialog.
#include "print/form_prt.h"
#include "test_window.h"

#include <QTemporaryDir>

// Starts the fixture's window showing a red picture of `pixels`, with the settings and
// adjustment panels open; false when the picture does not load.
inline bool startWithEveryPanel(TestWindow &fixture, QSize pixels)
{
    Form1 &w = fixture.start();
    const QString picture = fixture.write(
        QStringLiteral("p.png"), PictureFiles::filled(pixels.width(), pixels.height(), Qt::red));
    if (!w.LoadIntoPreview(picture, false))
        return false;
    w.CommandOption_Click(0);
    w.CommandAdjust_Click();
    return true;
}

// The print dialog, shown, on a data folder of its own.
class ShownPrintDialog
{
    QTemporaryDir m_folder; // outlives the dialog

  public:
    explicit ShownPrintDialog(Desktop &desktop, QWidget *parent = nullptr) : dialog(desktop, parent)
    {
        dialog.load(m_folder.path());
        dialog.show();
    }

    FormPrt dialog;
};
