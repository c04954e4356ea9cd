#include "app/main_window.h"
#include "app/startup_probe.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pelmora.pelmora"));
    StartOptions options = StartOptions::fromApplication();

    // For installers and packagers: where the program found its manual and data folder.
    if (options.argument == QLatin1String("--self-check")) {
        options.argument.clear();
        Form1 window(options);
        window.messageHandler = [](QMessageBox::Icon, const QString &, const QString &) {
            return QMessageBox::Ok;
        };
        window.load();
        const QString manual = options.programFolder + QStringLiteral("/pelmo.htm");
        std::printf("manual=%s\ndatafolder=%s\n",
                    QFileInfo::exists(manual) ? qPrintable(manual) : "",
                    qPrintable(window.dataFolder()));
        return 0;
    }

    Form1 window(options);
    window.load();
    StartupProbe::watch(&window); // bench/ only: PELMO_BENCH_EXIT_WHEN_IDLE=1
    window.show();
    return app.exec();
}
