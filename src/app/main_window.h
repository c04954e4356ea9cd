#pragma once

#include "suite/launcher.h"

#include "app/print_command.h"
#include "app/sheet_reading_dialog.h"
#include "base/file_stamp.h"
#include "paper/adjust_panel.h"
#include "print/print_job.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class PictureButton;
class HoverMask;
class LimitedLineEdit;
class PaperView;
class PreviewArea;
class SettingsPanel;
class AdjustPanel;
class FormPrt;
class Layout;
class PaperCorrections;
class PrintPreview;
class HandoverServer;
class Desktop;
class PictureDocument;
class Session;
namespace PictureService {
enum class Failure;
struct LargePhoto;
} // namespace PictureService

// What the process was started with. Tests give their own program folder.
struct StartOptions
{
    QString programFolder; // the folder of the executable, no trailing separator
    QString argument;      // the whole command-line argument text ("" for none)
    // The program's own start: the window goes on screen before its controls are built
    // (see Form1::Form1). Tests build it hidden.
    bool showBeforeBuilding = false;
    static StartOptions fromApplication();
};

// The main window: it builds the controls, shows the layout and the picture it holds and
// hands every edit of a control to the layout. The layout, and every figure of it, lives
// in layout(), the current picture in a PictureDocument; the window keeps the gestures
// and the program's own steps.
class Form1 : public QWidget
{
    Q_OBJECT

  public:
    // Message boxes, the file-open dialog, opening addresses and starting programs go
    // through desktop, which outlives the window.
    Form1(const StartOptions &options, Desktop &desktop, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up: runs once before the window is first painted (and before it is shown,
    // unless it was shown as it was built).
    void load();
    // How the program is being ended: by closing its window, or from outside (a stop
    // signal, the end of the desktop session), where nobody is there to answer a box.
    enum class Ending
    {
        WindowClosed,
        FromOutside,
    };
    // Shutdown: saves, gives the hand-over socket up and ends the program. Runs once.
    void queryUnload(Ending ending = Ending::WindowClosed);
    bool unloaded() const { return m_unloaded; }

    QString dataFolder() const;
    QString programFolder() const { return m_options.programFolder; }
    bool dataFolderUsable() const;

    Layout &layout() { return *m_layout; }
    const Layout &layout() const { return *m_layout; }
    // What the window is the front end of: the layout, the picture, loading and saving.
    Session &session() { return *m_session; }

    int hoverMask() const { return m_hoverMask; }
    // The hover highlights: the window's (0), the settings panel's (1) and the adjustment
    // panel's (3), each null until its surface is built; there is no 2.
    HoverMask *ShapeCMask(int index) const;
    // The current picture's full pixels: waits for a read still running, which
    // changes nothing that can be seen but the busy cursor.
    const QImage &currentPicture() const;
    // False while a large photo is shown from its reduced read.
    bool fullPictureReady() const;
    // Waits, with a busy cursor and without taking user input, until the current
    // picture's full pixels are in.
    void waitForFullPicture();

    // Steps shared by several handlers.
    // Reads a picture file into the preview; the caption stays.
    bool LoadIntoPreview(const QString &path, bool iconChoices);
    void OpenPictureFile();
    void RotatePicture();
    // Prints the layout on the print dialog's printer and sends the document; the job
    // when it went out.
    std::optional<PrintJob::Description> PrintLayout();
    // Writes the settings and the last picture; false when either could not be written
    // (the older file then stays whole; the error text says which and why).
    bool SaveSettings(QString *error = nullptr);
    void OpenManual();

    // Choosing the current paper or magnification again lays it out again, as the
    // lists' Click does.
    void selectPaper(int index);
    void selectMagnification(int index);
    // A typed magnification; false, and the box shows the one in force, when refused.
    bool setMagnificationText(const QString &text);
    void FitToPaper();

    // Event handlers named after their controls.
    void CommandOption_Click(int index);
    void Command1_Click(int index);
    void CommandAdjust_Click();
    void showHoverMaskFor(QWidget *button);

    // The two panels are built the first time they are needed: not before the window is
    // first shown.
    SettingsPanel *settingsPanel();
    AdjustPanel *adjustPanel();

    // Controls, named as the rest of the program names them.
    QLabel *LabelVVer0 = nullptr;
    std::array<PictureButton *, 10> CommandOption{};
    std::array<PictureButton *, 3> Command1{};
    QLabel *Label3 = nullptr;
    std::array<QLabel *, 9> Label2{};
    QComboBox *ComboP = nullptr;
    std::array<LimitedLineEdit *, 2> TextImg1Ichi{};
    QComboBox *ComboIbai = nullptr;
    PictureButton *CommandFit = nullptr;
    std::array<QLabel *, 4> LabelPicsize{};
    QLabel *Label4 = nullptr;
    PaperView *Picture2 = nullptr;
    PreviewArea *Picture1 = nullptr;
    QLabel *Labelqqq = nullptr;
    QLabel *Label1 = nullptr;
    SettingsPanel *PictureOption = nullptr; // null until settingsPanel() builds it
    AdjustPanel *PictureAdjust = nullptr;   // null until adjustPanel() builds it
    FormPrt *formPrt = nullptr;             // made on first use

    // The print preview, made while it is shown; tests look at it here.
    PrintPreview *printPreview = nullptr;
    // The warning for a picture that could not be read or held; the file's name
    // stands on the second line.
    void warnLoadFailure(PictureService::Failure failure, const QString &path);
    // Files dropped on the preview area or its picture; the first one is loaded.
    void Picture1_OLEDragDrop(const QStringList &files);
    // Dragging the placed picture; the widgets' mouse and drag events call these.
    void Image1_MouseDown(QPointF posTwips);
    void Picture2_DragOver(QPointF innerMm);
    void Image1_DragOver(QPointF posTwips);
    void Picture2_DragDrop();
    // A drag that ended where nothing takes the drop (outside the paper, on the
    // stamp): the boxes go back to the picture's own position.
    void dragEndedElsewhere();

    HandoverServer *handoverServer() const;

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    // Steps and handlers the controls, keys and the hand-over reach.
    void FitPreview();
    // Restores the settings; the last picture follows with the start argument's step.
    void LoadSettings();
    // "テスト印刷": the calibration sheet of the current paper on the print dialog's
    // printer and paper mode.
    void printCalibrationSheet();
    // "プレビュー" of the print dialog: the job as it would print now.
    void showPrintPreview();
    void LaunchSibling(SiblingPrograms::Which which);
    void OpenHomePage();
    void Commandqspps_Click();
    void hideHoverMask();
    // "用紙を追加…" (paper -1) or the change of one of the user's papers.
    void editUserPaper(int paper);
    // The printer the adjustment panel opens on.
    QString currentPrinterIdentity() const;
    // "スキャンして合わせる" and "写真から合わせる": the printed test sheet read back.
    void readSheetFromScanner();
    void readSheetFromPhoto();
    // The key handler of the hand-over: key code and shift state as sent.
    void handleHandoverKey(int keyCode, int shift);
    // A hand-over request's text ("123_1"): when the session takes it, the picture comes
    // in, and a request another program sent brings the window to the front, with the
    // activation token that program gave.
    void setLabelSend(const QString &text, const QByteArray &activationToken = {});
    // A message box over the window.
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString &text,
                                        const QString &title,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    SheetReadingDialog::Printer sheetPrinter();
    void showCorrectedPrinter();
    // Building (main_window.cpp).
    void buildControls();
    void showBuiltControls();
    void buildSecondRow();
    void buildPositionRow();
    void buildSizeLabels();
    void buildPreviewAreas();
    double innerHeightMm() const;
    double previewAreaLeftMm() const;

    // Start-up and shutdown (main_window_startup.cpp).
    void InitDataFolder();
    void fillMagnificationList();
    void fillPaperList();
    // What the first frame does not need, done right after it.
    void finishStartup();

    // The toolbar, its keys, the panels and the hover highlight (main_window_toolbar.cpp).
    struct ToolbarButton;
    static const QList<ToolbarButton> &toolbarButtons();
    void buildToolbar();
    void buildKeyboard();
    // A panel's close button takes its place among the toolbar's buttons.
    void connectOptionButton(int index, PictureButton *button);
    void trackHover(QWidget *widget, bool showsMask);
    void toggleSettingsPanel();

    // Controls and layout, each showing the other (main_window_layout.cpp).
    void connectControls();
    void connectLayout();
    void showPaper();
    void showPlacedPicture();
    void showMagnification();
    void showSizes();

    // Pictures (main_window_pictures.cpp).
    // Loads the picture the start argument names, or else the last picture.
    void handleStartArgument();
    // The picture's changes shown in the preview and on the paper.
    void connectPicture();
    // The size of the icon choices a picture file may offer, or 0 for none.
    int iconSize(bool iconChoices) const;

    // Gestures (main_window_gestures.cpp).
    void connectGestures();
    void Image1_BeginDrag();

    // Printing (main_window_print.cpp).
    void printCommand();
    void makePrintDialog();
    PrintCommand printTarget();

    // The hand-over (main_window_handover.cpp).
    void HookMainWindow();
    void UnhookMainWindow();
    QObject *m_keyPreview = nullptr;
    HoverMask *m_windowMask = nullptr; // ShapeCMask(0)

    StartOptions m_options;
    Desktop &m_desktop;
    Launcher m_launcher;
    Session *m_session;
    Layout *m_layout;
    bool m_unloaded = false;

    float m_grabX = 0; // where the placed picture was grabbed, twips inside it
    float m_grabY = 0;
    int m_hoverMask = 0;
    // The current picture, shared by the preview and the paper.
    PictureDocument *m_picture;
};
