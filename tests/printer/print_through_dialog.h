#pragma once

// Printing as a user does from the main window: "印刷", the printer and the paper row
// chosen in the print dialog, then "印刷開始" (or whatever `then` does with the dialog).
#include "app/main_window.h"
#include "print/form_prt.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace PrintThroughDialog {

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
