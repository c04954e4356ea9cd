/*
 * Runs the test sheet and calibration from a terminal with no window. The arguments are parsed
 * into a Request first. run then sets up an offscreen QApplication, the data folder, the saved
 * layout and a print dialog that is never shown, in that order, and either prints the sheet or
 * measures a picture of it. parse separates three cases: a line that is not these commands
 * (nothing), a wrong line (a message) and a valid request. run turns every outcome into an exit
 * code, and calibrate saves the measured corrections in the data folder and writes them to
 * standard output.
 */
#include "app/sheet_commands.h"

#include "app/main_window.h"
#include "app/print_command.h"
#include "app/terminal_desktop.h"
#include "base/data_folder.h"
#include "base/qt_catalogue.h"
#include "calibration/sheet_picture.h"
#include "layout/layout.h"
#include "layout/saved_layout.h"
#include "layout/sheet_calibration.h"
#include "paper/paper_catalogue.h"
#include "print/form_prt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// What the command line asked for. When testSheet is false the command is --calibrate, and picture
// is the image to measure.
struct Request
{
    bool testSheet = false;
    QString picture; // --calibrate
    // Unset keeps the saved layout's paper.
    std::optional<int> paper;
    QString printer;
    // Absolute path. Only --test-sheet accepts --pdf.
    QString pdfFile;
};

// Messages go to the error output with the program's name in front, so standard output carries
// only calibrate's values.
void say(const QString &text)
{
    std::fprintf(stderr, "pelmo: %s\n", text.toUtf8().constData());
}

// Nothing when the command line is not one of these commands; a message when it is one
// that cannot be done.
std::optional<Request> parse(const QStringList &arguments, QString &error)
{
    // Any other first argument, or none, makes run return nothing.
    if (arguments.isEmpty() || (arguments.first() != QLatin1String("--test-sheet") &&
                                arguments.first() != QLatin1String("--calibrate")))
        return std::nullopt;
    Request request;
    qsizetype i = 1;
    request.testSheet = arguments.first() == QLatin1String("--test-sheet");
    if (!request.testSheet) {
        // IMAGE must come right after --calibrate. A following option counts as a missing image,
        // so an image whose name starts with -- cannot be given.
        if (arguments.size() < 2 || arguments[1].startsWith(QLatin1String("--"))) {
            error = QStringLiteral("--calibrate には読み取る画像ファイルを指定してください。");
            return request;
        }
        request.picture = arguments[1];
        i = 2;
    }
    for (; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        // An option in last place with no value after it falls through to the unknown-option
        // message.
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("--paper") && hasValue) {
            bool ok = false;
            const int paper = arguments[++i].toInt(&ok);
            // The papers of the catalogue: the sixteen and the further ones.
            const int papers = PaperCatalogue::Count + int(PaperCatalogue::furtherPapers().size());
            // Example: with 16 catalogue papers and 4 further ones, papers is 20 and 0 to 19 are
            // accepted. Text such as "3a" fails toInt and gets the same message.
            if (!ok || paper < 0 || paper >= papers) {
                error =
                    QStringLiteral("--paper には 0 から %1 までの用紙の番号を指定してください。")
                        .arg(papers - 1);
                return request;
            }
            request.paper = paper;
        } else if (option == QLatin1String("--printer") && hasValue) {
            request.printer = arguments[++i];
        } else if (option == QLatin1String("--pdf") && hasValue && request.testSheet) {
            // Made absolute against the directory the command was started in.
            request.pdfFile = QFileInfo(arguments[++i]).absoluteFilePath();
        } else {
            error = QStringLiteral("わからない指定です: %1").arg(option);
            return request;
        }
    }
    // Checked after the loop, so both orders are refused. The request is still returned and run
    // reports the error.
    if (!request.printer.isEmpty() && !request.pdfFile.isEmpty())
        error = QStringLiteral("--printer と --pdf は一緒に指定できません。");
    return request;
}

// The print dialog, never shown, on the printer the command names or the one last chosen.
bool choosePrinter(FormPrt &dialog, const Request &request)
{
    // With neither option, wanted is empty and the dialog stays on the printer it loaded.
    const QString wanted =
        !request.pdfFile.isEmpty() ? PrintDevice::pdfDestination() : request.printer;
    // The last choice keeps its paper mode; another printer starts at Auto-1.
    if (wanted.isEmpty() || dialog.device().name() == wanted)
        return true;
    // An exact, case-sensitive match against the dialog's list, so a queue name must be written as
    // listed.
    const int index = dialog.ComboPrt->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        say(QStringLiteral("プリンタ「%1」が見つかりません。").arg(wanted));
        return false;
    }
    dialog.selectPrinter(index);
    return true;
}

// Returns 2 when the picture cannot be loaded or measured, 1 when the corrections were measured
// but not saved, and 0 otherwise.
int calibrate(const Request &request, Layout &layout, FormPrt &dialog, const QString &dataFolder)
{
    const SheetPicture::Loaded loaded = SheetPicture::load(request.picture);
    if (loaded.picture.isNull()) {
        say(loaded.error);
        return 2;
    }
    const QString printer = dialog.printerIdentity();
    const SheetCalibration::Reading reading =
        SheetCalibration::read(loaded.picture, layout, printer, dialog.choice());
    if (!reading.measured()) {
        say(reading.result.reason);
        return 2;
    }
    // The corrections go into the layout before they are saved to the data folder.
    SheetCalibration::apply(layout, printer, dialog.device().name(), reading.corrected);
    const QString failed = SavedLayout::savePrinterCorrections(dataFolder, layout);
    // Written even when saving failed: the description, then key=value lines, with one decimal for
    // the shifts and two for the scale percents.
    std::printf("%s\nvertical=%s\nhorizontal=%s\nscale-across=%s\nscale-down=%s\n",
                SheetCalibration::describe(reading).toUtf8().constData(),
                QString::number(reading.corrected.vertical, 'f', 1).toUtf8().constData(),
                QString::number(reading.corrected.horizontal, 'f', 1).toUtf8().constData(),
                QString::number(reading.corrected.scaleXPercent, 'f', 2).toUtf8().constData(),
                QString::number(reading.corrected.scaleYPercent, 'f', 2).toUtf8().constData());
    if (!failed.isEmpty()) {
        say(QStringLiteral("調節値を保存できませんでした: %1").arg(failed));
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> SheetCommands::run(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<Request> request = parse(arguments, error);
    if (!request)
        return std::nullopt;
    if (!error.isEmpty()) {
        say(error);
        return 2;
    }

    // No window is shown: nothing needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    QtCatalogue::install();
    const QString dataFolder =
        DataFolder::forProgramFolder(StartOptions::fromApplication().programFolder);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dataFolder)) {
        say(QStringLiteral("データフォルダを作成できません: %1").arg(dataFolder));
        return 1;
    }

    Layout layout;
    QString damaged;
    SavedLayout::load(dataFolder, layout, &damaged);
    // Damage in the saved layout is reported, but the command goes on with what loaded.
    if (!damaged.isEmpty())
        say(damaged);
    // A paper from the command line overrides the saved one. A layout that loaded with no paper
    // (index below 0) falls back to paper 0.
    if (request->paper)
        layout.setPaper(*request->paper);
    else if (layout.paperIndex() < 0)
        layout.setPaper(0);

    // The --pdf path goes to the desktop that printing talks through.
    TerminalDesktop desktop(request->pdfFile);
    FormPrt dialog(desktop);
    dialog.load(dataFolder);
    // The layout is declared before the dialog, so it outlives the pointer handed over here.
    dialog.setCorrections(&layout.printerCorrections());
    if (!choosePrinter(dialog, *request))
        return 1;

    if (!request->testSheet)
        return calibrate(*request, layout, dialog, dataFolder);
    // A remembered PDF destination with no --pdf name has nowhere to write, so this is a
    // command-line error (2).
    if (dialog.device().isPdf() && request->pdfFile.isEmpty()) {
        say(QStringLiteral(
            "PDFファイルに保存するときは、--pdf でファイルの名前を指定してください。"));
        return 2;
    }
    PrintCommand(desktop, dialog, dataFolder).printCalibration(layout);
    // Any failure message the desktop received makes the exit code 1.
    return desktop.failures() == 0 ? 0 : 1;
}
