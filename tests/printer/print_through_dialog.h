#pragma once

// Printing as a user does from the main window: "印刷", the printer and the paper row
// chosen in the print dialog, then "印刷開始" (or whatever `then` does with the dialog).
#include "../picture_files.h"
#include "../test_window.h"
#include "app/main_window.h"
#include "print/form_prt.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace PrintThroughDialog {

// A window on the test's home with a black picture of 40.0 x 27.0 mm (151 x 102 pixels as
// the program measures them) at 10, 20 mm on the paper; null when it did not load.
inline std::unique_ptr<Form1> windowWithBlackPicture(TestWindow &home, int paper)
{
    auto w = home.open();
    const QString path = home.path(QStringLiteral("black.png"));
    PictureFiles::writeBytes(
        path, PictureFiles::encode(PictureFiles::filled(151, 102, Qt::black), "PNG"));
    if (!w->LoadIntoPreview(path, false))
        return nullptr;
    w->selectPaper(paper);
    w->TextImg1Ichi[0]->setText(QStringLiteral("10"));
    w->TextImg1Ichi[1]->setText(QStringLiteral("20"));
    return w;
}

// Whether the dialog had the printer and a row starting with rowStart; without them it
// is cancelled.
inline bool print(Form1 &w, const QString &printer, const QString &rowStart,
                  const std::function<void(FormPrt &)> &then = {})
{
    bool driven = false;
    QTimer::singleShot(0, &w, [&] {
        FormPrt *dialog = w.formPrt;
        dialog->selectPrinter(dialog->ComboPrt->findText(printer));
        const int row = dialog->ComboPSL->findText(rowStart, Qt::MatchStartsWith);
        dialog->ComboPSL->setCurrentIndex(row);
        driven = dialog->device().name() == printer && row >= 0;
        if (then)
            then(*dialog);
        else
            dialog->CommandPrt[driven ? 0 : 1]->click();
    });
    w.CommandOption[4]->click();
    return driven;
}

} // namespace PrintThroughDialog
