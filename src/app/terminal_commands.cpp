/*
 * Carries out --print, --test-sheet and --calibrate from a terminal with no window. parse turns
 * the arguments into a Request. run then builds an offscreen QApplication and a Session that
 * restores the last run. It picks the printer and paper row with chooseForTerminal, just as the
 * print dialog would open, and prints through a PrintCommand over a TerminalDesktop. --calibrate
 * instead measures a picture of a printed sheet and saves the result as that printer's
 * corrections. run returns nothing when the first argument is none of the three commands, and
 * otherwise an exit code: 2 for a wrong line or an unusable picture, 1 for a folder, printer, file
 * or save failure, 0 on success.
 */
#include "app/terminal_commands.h"

#include "app/app_texts.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "app/terminal_desktop.h"
#include "base/qt_catalogue.h"
#include "calibration/sheet_picture.h"
#include "layout/layout.h"
#include "layout/sheet_calibration.h"
#include "paper/paper_catalogue.h"
#include "picture/picture_document.h"
#include "print/print_choice_file.h"
#include "print/print_device.h"
#include "print/printer_identity.h"
#include "session/session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// Which command the first argument named.
enum class Command
{
    Print,
    TestSheet,
    Calibrate,
};

struct Request
{
    // The default only matters for a Request built by hand. parse always sets it from the first
    // argument.
    Command command = Command::Print;
    QString picture; // --calibrate's IMAGE, --print's PICTURE
    std::optional<int> paper;
    // Unset means one copy.
    std::optional<int> copies;
    QString printer;
    QString pdfFile;
};

// The copies box of the print dialog takes three digits.
constexpr int MaxCopies = 999;

// Messages go to the error output, keeping standard output for calibrate's values.
void say(const QString &text)
{
    std::fprintf(stderr, "pelmo: %s\n", text.toUtf8().constData());
}

std::optional<Command> commandOf(const QString &argument)
{
    if (argument == QLatin1String("--print"))
        return Command::Print;
    if (argument == QLatin1String("--test-sheet"))
        return Command::TestSheet;
    if (argument == QLatin1String("--calibrate"))
        return Command::Calibrate;
    return std::nullopt;
}

// Both bounds are inclusive. Text that is not a whole number, such as "2.5" or an empty argument,
// gives nothing, as does a value outside the range.
std::optional<int> wholeIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

// Nothing when the command line is not one of these commands; a message when it is one
// that cannot be done.
std::optional<Request> parse(const QStringList &arguments, QString &error)
{
    const std::optional<Command> command =
        arguments.isEmpty() ? std::nullopt : commandOf(arguments.first());
    if (!command)
        return std::nullopt;
    Request request;
    request.command = *command;
    qsizetype i = 1;
    if (request.command == Command::Calibrate) {
        // IMAGE must come right after --calibrate. An option in its place counts as a missing
        // image.
        if (arguments.size() < 2 || arguments[1].startsWith(QLatin1String("--"))) {
            error = QStringLiteral("--calibrate には読み取る画像ファイルを指定してください。");
            return request;
        }
        request.picture = arguments[1];
        i = 2;
    }
    bool optionsEnded = false;
    for (; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        // An option in last place with no value after it falls through to the unknown-option
        // message.
        const bool hasValue = i + 1 < arguments.size();
        // A second picture, or any picture given to --test-sheet or --calibrate, is an error.
        if (optionsEnded || !option.startsWith(QLatin1String("--"))) {
            // --print's one picture; "--" before it lets its name start with "--".
            if (request.command != Command::Print || !request.picture.isEmpty()) {
                error = QStringLiteral("わからない指定です: %1").arg(option);
                return request;
            }
            // Made absolute against the directory the command was started in.
            request.picture = QFileInfo(option).absoluteFilePath();
        } else if (option == QLatin1String("--") && request.command == Command::Print) {
            // -- ends the options only for --print. For the other commands it is an unknown
            // option.
            optionsEnded = true;
        } else if (option == QLatin1String("--paper") && hasValue) {
            // The papers of the catalogue: the sixteen and the further ones.
            const int papers = PaperCatalogue::Count + int(PaperCatalogue::furtherPapers().size());
            // Example: with 16 catalogue papers and 4 further ones, 0 to 19 are accepted, and "20"
            // gets the message below.
            request.paper = wholeIn(arguments[++i], 0, papers - 1);
            if (!request.paper) {
                error =
                    QStringLiteral("--paper には 0 から %1 までの用紙の番号を指定してください。")
                        .arg(papers - 1);
                return request;
            }
        } else if (option == QLatin1String("--copies") && hasValue &&
                   request.command == Command::Print) {
            // Example: "0" or "1000" is refused, and "3" prints three copies.
            request.copies = wholeIn(arguments[++i], 1, MaxCopies);
            if (!request.copies) {
                error = QStringLiteral("--copies には 1 から %1 までの部数を指定してください。")
                            .arg(MaxCopies);
                return request;
            }
        } else if (option == QLatin1String("--printer") && hasValue) {
            request.printer = arguments[++i];
        } else if (option == QLatin1String("--pdf") && hasValue &&
                   request.command != Command::Calibrate) {
            // Accepted for --print and --test-sheet only.
            request.pdfFile = QFileInfo(arguments[++i]).absoluteFilePath();
        } else {
            error = QStringLiteral("わからない指定です: %1").arg(option);
            return request;
        }
    }
    // Checked after the loop, so both orders are refused. run reports the error.
    if (!request.printer.isEmpty() && !request.pdfFile.isEmpty())
        error = QStringLiteral("--printer と --pdf は一緒に指定できません。");
    return request;
}

// The print dialog's choice as it would open, never shown: the printer chosen last (the
// first of the list when it is gone) and its paper row, or the printer the command names,
// which starts at Auto-1 as choosing another printer in the dialog does. The device is
// made current for it. Nothing, with the message said, when the named printer is not
// there.
std::optional<PrintChoice> chooseForTerminal(const QString &dataFolder, const Request &request,
                                             PrintDevice &device)
{
    const PrintChoiceFile::Choice remembered =
        PrintChoiceFile::read(PrintChoiceFile::pathIn(dataFolder));
    // The PDF destination always ends the list, so printers is never empty and first() has an
    // entry.
    const QStringList printers =
        PrintDevice::installedPrinters() + QStringList{PrintDevice::pdfDestination()};
    QString name = remembered.printer.value_or(QString());
    // A remembered printer that is gone, or none at all, falls back to the first installed
    // printer, or to the PDF destination when none is installed.
    if (!printers.contains(name))
        name = printers.first();
    QString row = remembered.paperRow.value_or(QString());
    const QString wanted =
        !request.pdfFile.isEmpty() ? PrintDevice::pdfDestination() : request.printer;
    // Naming the printer that is already chosen keeps its remembered row. Naming another one
    // clears the row.
    if (!wanted.isEmpty() && wanted != name) {
        if (!printers.contains(wanted)) {
            say(QStringLiteral("プリンタ「%1」が見つかりません。").arg(wanted));
            return std::nullopt;
        }
        name = wanted;
        row.clear();
    }
    // Must come before device.papers() is read below, since the rows belong to the current
    // printer.
    device.makeCurrent(name);

    // The three fixed Auto and NoSetting entries come before the printer's own rows, so index 0 is
    // Auto-1.
    const QStringList rows = QStringList{QStringLiteral("000 Auto-1"), QStringLiteral("000 Auto-2"),
                                         QStringLiteral("000 NoSetting")} +
                             device.papers().rows();
    PrintChoice choice;
    choice.printer = name;
    // An empty row gives 0. A remembered row missing from rows gives indexOf -1, which is raised
    // to 0, so it also starts at Auto-1.
    choice.paperRow = row.isEmpty() ? 0 : qMax(0, int(rows.indexOf(row)));
    choice.paperRowText = rows.value(choice.paperRow);
    choice.postcardPaper = device.papers().postcardNumber;
    // The copies from --copies, else 1.
    choice.copies = request.copies.value_or(1);
    return choice;
}

// The picture the window would show at its start with PICTURE as its argument, its full
// pixels read. Nothing, with the reason said, when PICTURE cannot be read.
bool bringPictureIn(Session &session, const Request &request)
{
    // Set either by openPictureFile's return value or by a loadFailed report for PICTURE while
    // this function runs, including during the wait below.
    std::optional<PictureService::Failure> failed;
    QObject::connect(
        &session, &Session::loadFailed,
        [&failed, &request](PictureService::Failure failure, const QString &path, bool) {
            if (path == request.picture)
                failed = failure;
        });
    if (!request.picture.isEmpty())
        failed = session.openPictureFile(request.picture, 0);
    // Failure::None is success, so it is cleared rather than reported.
    if (failed == PictureService::Failure::None)
        failed.reset();
    // When nothing failed, the last run's picture comes back if the session says it is due, as at
    // the window's start.
    if (!failed && session.lastPictureDue())
        session.restoreLastPicture();
    session.picture().startFullReads();
    // Blocks until the full picture is read, so the print works from all its pixels.
    session.picture().waitForFullPicture();
    // Checked only after the wait, so a failure reported during the full read is caught too.
    if (failed) {
        say(QDir::toNativeSeparators(request.picture) + QStringLiteral(": ") +
            AppTexts::pictureFailureText(*failed == PictureService::Failure::TooLarge));
        return false;
    }
    return true;
}

// Returns 2 when the picture cannot be loaded or measured, 1 when the corrections were measured
// but not saved, and 0 otherwise.
int calibrate(const Request &request, Session &session, PrintDevice &device,
              const PrintChoice &choice)
{
    const SheetPicture::Loaded loaded = SheetPicture::load(request.picture);
    if (loaded.picture.isNull()) {
        say(loaded.error);
        return 2;
    }
    Layout &layout = session.layout();
    // The corrections are kept per printer identity, taken from the device made current for the
    // choice.
    const QString printer = PrinterIdentity::of(device.name());
    const SheetCalibration::Reading reading =
        SheetCalibration::read(loaded.picture, layout, printer, device.jobChoice(choice));
    if (!reading.measured()) {
        say(reading.result.reason);
        return 2;
    }
    SheetCalibration::apply(layout, printer, device.name(), reading.corrected);
    // Only the printer corrections are written to the data folder. Nothing else of this run is
    // saved.
    const QString failed = session.savePrinterCorrections();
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

std::optional<int> TerminalCommands::run(int argc, char *argv[])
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
    // The layout as the window starts with it; nothing of this run is saved, but for the
    // corrections a calibration stores.
    Session session;
    session.openDataFolder(StartOptions::fromApplication().programFolder);
    const QString dataFolder = session.dataFolder();
    // A data folder that cannot be made or used ends the command with 1.
    if (!session.dataFolderUsable()) {
        say(QStringLiteral("データフォルダを作成できません: %1").arg(dataFolder));
        return 1;
    }
    QString damaged;
    // Damage in the saved state is reported, but the command goes on with what was restored.
    session.restoreLastRun(&damaged);
    if (!damaged.isEmpty())
        say(damaged);
    // A paper from the command line overrides the restored one.
    if (request->paper)
        session.choosePaper(*request->paper);

    PrintDevice device;
    const std::optional<PrintChoice> choice = chooseForTerminal(dataFolder, *request, device);
    // The named printer is missing, and chooseForTerminal has already said so.
    if (!choice)
        return 1;
    // Set before calibrating or printing, so both use the chosen printer, paper row and copies.
    session.setPrintChoice(*choice);
    if (request->command == Command::Calibrate)
        return calibrate(*request, session, device, *choice);
    // A remembered PDF destination with no --pdf name has nowhere to write, so this is a
    // command-line error (2).
    if (device.isPdf() && request->pdfFile.isEmpty()) {
        say(QStringLiteral(
            "PDFファイルに保存するときは、--pdf でファイルの名前を指定してください。"));
        return 2;
    }

    TerminalDesktop desktop(request->pdfFile);
    PrintCommand command(desktop, device, dataFolder);
    // The test sheet needs no picture. Success needs both a sent job and no failure message on the
    // desktop.
    if (request->command == Command::TestSheet)
        return session.printCalibration(command) && desktop.failures() == 0 ? 0 : 1;
    // An unreadable PICTURE is a command-line error (2), and its reason has already been said.
    if (!bringPictureIn(session, *request))
        return 2;
    // Without PICTURE and with no last picture restored, there is nothing to print.
    if (session.picture().picture().isNull()) {
        say(QStringLiteral("印刷する画像がありません。画像ファイルを指定してください。"));
        return 2;
    }
    // Exit 1 when the job did not go out or the desktop received any failure message.
    return session.print(command) && desktop.failures() == 0 ? 0 : 1;
}
