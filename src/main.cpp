#include "app/main_window.h"
#include "app/program_ending.h"
#include "app/startup_probe.h"
#include "base/qt_catalogue.h"
#include "widgets/system_desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// The self-check runs unattended: nothing may wait for an answer.
class UnattendedDesktop : public SystemDesktop
{
  public:
    QMessageBox::StandardButton ask(QWidget *, QMessageBox::Icon, const QString &, const QString &,
                                    QMessageBox::StandardButtons) override
    {
        return QMessageBox::Ok;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.pelmora.pelmora"));
    QtCatalogue::install();
    StartOptions options = StartOptions::fromApplication();

    // For installers and packagers: where the program found its manual and data folder.
    if (options.argument == QLatin1String("--self-check")) {
        options.argument.clear();
        UnattendedDesktop desktop;
        Form1 window(options, desktop);
        window.load();
        const QString manual = options.programFolder + QStringLiteral("/pelmo.htm");
        std::printf("manual=%s\ndatafolder=%s\n",
                    QFileInfo::exists(manual) ? qPrintable(manual) : "",
                    qPrintable(window.dataFolder()));
        return 0;
    }

    SystemDesktop desktop;
    options.showBeforeBuilding = true;
    Form1 window(options, desktop);
    window.load();
    ProgramEnding::watch(window);
    StartupProbe::watch(&window); // bench/ only: PELMO_BENCH_EXIT_WHEN_IDLE=1
    window.show();
    return app.exec();
}
