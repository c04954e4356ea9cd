// The start-up reference with text: the same minimal window showing one Japanese
// label, so that the reference too loads a font that holds Japanese glyphs.
#include "app/startup_probe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("用紙に画像を配置して印刷します"));
    window.setFixedSize(730, 516); // 10950 x 7740 twips
    StartupProbe::watch(&window);
    window.show();
    return app.exec();
}
