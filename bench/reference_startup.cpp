// The start-up reference: a minimal Widgets program that shows one empty window of
// the main window's size and reports through the same probe as the program.
#include "app/startup_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(730, 516); // 10950 x 7740 twips
    StartupProbe::watch(&window);
    window.show();
    return app.exec();
}
