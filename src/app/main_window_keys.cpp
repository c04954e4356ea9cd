// Keyboard ways to the toolbar's main actions.
#include "app/main_window.h"

#include <QKeySequence>
#include <QShortcut>

void Form1::buildKeyboard()
{
    // The hand-over keys are Shift+F10 to F12; these stay clear of them.
    struct Binding
    {
        QKeySequence keys;
        void (Form1::*action)(int);
        int index;
    };
    const Binding bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), &Form1::CommandOption_Click, 3},
        {QKeySequence(Qt::CTRL | Qt::Key_P), &Form1::CommandOption_Click, 4},
        {QKeySequence(Qt::CTRL | Qt::Key_R), &Form1::Command1_Click, 0},
        {QKeySequence(Qt::Key_F1), &Form1::CommandOption_Click, 1},
    };
    for (const Binding &binding : bindings) {
        auto *shortcut = new QShortcut(binding.keys, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, binding] { (this->*binding.action)(binding.index); });
    }
}
