#pragma once

// Printing through the main window as a user does, for the tests that read back what a
// queue received: a black test picture on a paper, then the print dialog with a printer
// and a paper row chosen.
#include "../test_window.h"
#include "print/form_prt.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace WindowPrinting {

// Opens the black test picture (true size 40.0 x 27.0 mm) on a paper, at left, top.
inline std::unique_ptr<Form1> windowWithPicture(TestWindow &home, int paper,
                                                const QString &left = QStringLiteral("10"),
                                                const QString &top = QStringLiteral("20"))
{
    auto w = home.open();
    const QString path = home.path(QStringLiteral("black.png"));
    PictureFiles::writeBytes(
        path, PictureFiles::encode(PictureFiles::filled(151, 102, Qt::black), "PNG"));
    if (!w->LoadIntoPreview(path, false))
        return nullptr;
    w->selectPaper(paper);
    w->TextImg1Ichi[0]->setText(left);
    w->TextImg1Ichi[1]->setText(top);
    return w;
}

// In the print dialog: chooses the printer and the first row starting with rowStart, then
// runs `then` (by default "印刷開始"). False when the printer or the row was not there.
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

} // namespace WindowPrinting
