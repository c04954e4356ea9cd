/*
 * Answers the three options that need no window (help, version and self-check) and leaves every
 * other command line to the window start. answer() takes only a command line of exactly one
 * argument and matches it byte for byte against the option names, so an option with anything after
 * it is never answered here. The self-check makes a bare QCoreApplication and no GUI application,
 * so it runs without a display. It prints the manual and data-folder paths and fails with exit
 * code 1 when the data folder cannot be made.
 */
#include "app/command_line.h"

#include "app/app_texts.h"
#include "base/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

// Printed unchanged by --help. It also describes --print, --test-sheet and --calibrate, for which
// answer() returns nothing, since it handles only the three options listed last.
const char *const Usage = R"(使い方: pelmo [画像ファイル | qhollin | qcorvad | qsmavl]
        pelmo --print [--printer プリンタ | --pdf ファイル] [--copies 部数] [--paper N]
                      [画像ファイル]
        pelmo --test-sheet [--paper N] [--printer プリンタ | --pdf ファイル]
        pelmo --calibrate 画像ファイル [--paper N] [--printer プリンタ]
        pelmo --self-check | --help | --version
画像を用紙や封筒の上に配置して、決めた位置に印刷します。
  画像ファイル      その画像を読み込んで起動します。
  qhollin, qcorvad, qsmavl
                    判子作成プログラム、案内図作成プログラム、アルバムから
                    渡された画像を読み込んで起動します。
  --print           前回終了時の配置と画像（または指定の画像ファイル）を、「印刷」と同じ
                    とおりに、印刷画面で前回選んだプリンタ（または --printer のプリンタ、
                    --pdf のPDFファイル）に印刷します。--copies で部数、--paper で用紙を
                    指定できます（その回だけで、設定は変わりません）。
  --test-sheet      用紙（--paper N: 用紙一覧の番号、省略時は前回の用紙）のテスト印刷を、
                    印刷画面で前回選んだプリンタ（または --printer のプリンタ、
                    --pdf のPDFファイル）に、そのプリンタの調節値で印刷します。
  --calibrate 画像ファイル
                    印刷したテスト印刷のスキャン画像や写真を読み取り、ずれを表示して、
                    そのプリンタのその用紙の調節値として保存します。読み取れないときは
                    理由を表示して終了コード 2 で終わります。
                    ウィンドウは開かず、画面がなくても動きます。
  --self-check      説明書とデータフォルダーの場所を表示し、ウィンドウを
                    開かずに終了します。
  --help            この説明を表示して終了します。
  --version         版を表示して終了します。
詳しくは man pelmo をご覧ください。

Usage: pelmo [PICTURE | qhollin | qcorvad | qsmavl]
       pelmo --print [--printer QUEUE | --pdf FILE] [--copies N] [--paper N] [PICTURE]
       pelmo --test-sheet [--paper N] [--printer QUEUE | --pdf FILE]
       pelmo --calibrate IMAGE [--paper N] [--printer QUEUE]
       pelmo --self-check | --help | --version
Place a picture on paper or an envelope and print it at an exact position.
  PICTURE           start with this picture loaded
  qhollin, qcorvad, qsmavl
                    start with the picture handed over by the seal maker, the
                    guide-map maker or the album
  --print           print the saved layout with the last picture (or PICTURE)
                    as the print button would, on the printer the print dialog
                    last chose (or QUEUE, or write FILE as a PDF); --copies and
                    --paper hold for this run only
  --test-sheet      print the test sheet of paper N of the paper list (the saved
                    paper by default) on the printer the print dialog last chose
                    (or QUEUE, or write FILE as a PDF) with that printer's
                    corrections
  --calibrate IMAGE read a scan or photo of the printed test sheet, print what is
                    still off and store it as that printer's corrections for the
                    paper; exit 2 with the reason when it cannot be measured.
                    Neither opens a window or needs a display.
  --self-check      print where the manual and the data folder are, and exit
                    without opening a window
  --help            print this help and exit
  --version         print the version and exit
See pelmo(1) and pelmo-send(1).
)";

int printVersion()
{
    // With MajorVersion 21 and MinorVersion 0 this prints "pelmo (Pelmora) 21.0".
    std::printf("pelmo (Pelmora) %d.%d\n", AppTexts::MajorVersion, AppTexts::MinorVersion);
    return 0;
}

// Where the installed program finds its manual and its data folder, which it makes as
// a start would: a data folder that cannot be made is a failed check.
int selfCheck(int argc, char *argv[])
{
    // applicationDirPath() needs an application object; a core one reads the executable's folder
    // without connecting to any display.
    QCoreApplication app(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString manual = programFolder + QStringLiteral("/pelmo.htm");
    const QString dataFolder = DataFolder::forProgramFolder(programFolder);
    const QFileInfo folder(dataFolder);
    // An existing directory is usable, and a missing path is usable only if mkpath makes it.
    // Something that exists but is not a directory, such as a plain file, fails the check.
    const bool usable = folder.isDir() || (!folder.exists() && QDir().mkpath(dataFolder));
    // Both lines are always printed, even when the check fails. The manual line is printed as
    // "manual=" with nothing after it when pelmo.htm is not beside the program.
    std::printf("manual=%s\ndatafolder=%s\n",
                QFileInfo::exists(manual) ? manual.toUtf8().constData() : "",
                dataFolder.toUtf8().constData());
    if (!usable) {
        std::fprintf(stderr,
                     "pelmo: データフォルダーを作成できません。/ The data folder cannot be made: "
                     "%s\n",
                     dataFolder.toUtf8().constData());
        // Printed on stderr and exits with 1, so a script can tell the failure apart from the 0 of
        // success.
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> CommandLine::answer(int argc, char *argv[])
{
    // No argument, or more than one (for example "--help --version" or "--print file"), is left to
    // the normal start.
    if (argc != 2)
        return std::nullopt;
    const char *option = argv[1];
    // Only exact matches count, so "-h" or "--HELP" falls through to the window start.
    if (std::strcmp(option, "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (std::strcmp(option, "--version") == 0)
        return printVersion();
    if (std::strcmp(option, "--self-check") == 0)
        return selfCheck(argc, argv);
    return std::nullopt;
}
