#include "app/main_window.h"

#include "app/app_texts.h"
#include "app/window_measures.h"
#include "base/units.h"
#include "layout/layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "picture/picture_document.h"
#include "picture/preview_area.h"
#include "session/session.h"
#include "suite/sibling_programs.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/asset_pictures.h"
#include "widgets/desktop.h"
#include "widgets/fonts.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/panel_style.h"
#include "widgets/picture_button.h"
#include "widgets/text_fit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <cmath>

using Units::twipsRect;

using namespace WindowMeasures;

static void initResources()
{
#ifdef PELMO_HAVE_RESOURCES
    Q_INIT_RESOURCE(resources);
#endif
}

StartOptions StartOptions::fromApplication()
{
    StartOptions options;
    options.programFolder = QCoreApplication::applicationDirPath();
    const QStringList args = QCoreApplication::arguments();
    // The argument text is everything after the program's name.
    options.argument = args.mid(1).join(u' ');
    return options;
}

Form1::Form1(const StartOptions &options, Desktop &desktop, QWidget *parent)
    : QWidget(parent), m_options(options), m_desktop(desktop),
      m_launcher(desktop,
                 {options.programFolder, AppTexts::WindowCaption, AppTexts::MajorVersion,
                  AppTexts::HomePage},
                 this),
      m_session(new Session(this)), m_layout(&m_session->layout()), m_picture(&m_session->picture())
{
    initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(AppTexts::WindowCaption);
    // Fixed single border with a minimize box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const QRect inner = twipsRect(0, 0, InnerWidth, InnerHeight);
    setFixedSize(inner.size());
    m_layout->setPreviewArea(innerHeightMm(), previewAreaLeftMm());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(palette);
    setMouseTracking(true);
    AccessibleInterfaces::install();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Laying out the first text loads the font configuration and the Japanese faces: on
    // X that kept the window off the screen for as long again as the rest of the start.
    // The window goes on screen first; nothing is painted before the event loop runs,
    // after load(), so the first frame still shows the finished window.
    if (options.showBeforeBuilding)
        show();
    // Its pictures are read when the window system asks for them: after the window is up.
    setWindowIcon(AssetPictures::lazyIcon({{32, QStringLiteral(":/app/pelmora-32.png")},
                                           {256, QStringLiteral(":/app/pelmora-256.png")}}));
    setFont(Fonts::proportionalGothic(9));
    buildControls();
    connectControls();
    connectLayout();
    connectPicture();
    // The placed picture starts 960 x 480 twips inside the paper.
    m_layout->startPlacedPicture(float(Units::twipsToScreenMm(960)),
                                 float(Units::twipsToScreenMm(480)));
    buildKeyboard();
    if (isVisible())
        showBuiltControls();
}

Form1::~Form1()
{
    // The children outlive this part of the window: a box that loses the focus as it is
    // hidden on the way out would otherwise call handlers of a window half taken down.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void Form1::showBuiltControls()
{
    // A control made inside a visible window stays hidden until shown, where one made
    // before the window was shown appears with it; those hidden on purpose stay hidden.
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
            control->show();
    }
}

double Form1::innerHeightMm() const
{
    return Units::pixelsToMm(height());
}

double Form1::previewAreaLeftMm() const
{
    return Units::twipsToScreenMm(RightColumnLeft);
}

QMessageBox::StandardButton Form1::message(QMessageBox::Icon icon, const QString &text,
                                           const QString &title,
                                           QMessageBox::StandardButtons buttons)
{
    return m_desktop.ask(this, icon, text, title, buttons);
}

void Form1::buildControls()
{
    buildToolbar();
    buildSecondRow();
    buildPreviewAreas();
    m_windowMask = new HoverMask(this);
}

void Form1::buildSecondRow()
{
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(0, 960, InnerWidth, 735));
    Label3->setAutoFillBackground(true);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::Window, QColor(128, 255, 128));
    Label3->setPalette(palette);
    Label3->setMouseTracking(true);
    Label3->lower();

    auto label = [this](int index, const QString &text, int left, int top) {
        Label2[index] = PanelStyle::label(text, left, top, this);
        Label2[index]->setObjectName(QStringLiteral("Label2_%1").arg(index));
    };
    label(8, QStringLiteral("用紙"), EdgeMargin, 1080);
    label(0, QStringLiteral("座標(mm)"), 2760, 1080);
    label(1, QStringLiteral("倍率"), 7560, 1080);
    label(7, QStringLiteral("画像 印刷サイズ"), 8520, 1080);
    label(6, QStringLiteral("x"), 9120, 1440);
    label(5, QStringLiteral("mm"), 9960, 1440);
    label(3, QStringLiteral("画像 実サイズ"), RightColumnLeft, TrueSizeRowTop);
    label(2, QStringLiteral("x"), 7320, TrueSizeRowTop);
    label(4, QStringLiteral("mm"), 8160, TrueSizeRowTop);

    ComboP = new QComboBox(this);
    ComboP->setObjectName(QStringLiteral("ComboP"));
    ComboP->setGeometry(twipsRect(EdgeMargin, 1320, 2535, 300));
    ComboP->setFont(Fonts::fixedGothic(9));
    ComboP->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    // The open list shows whole records even though the closed box is narrow.
    ComboP->view()->setMinimumWidth(260);
    ComboP->setAccessibleName(QStringLiteral("用紙"));
    TextFit::shrinkToFit(ComboP);

    buildPositionRow();
    buildSizeLabels();
}

// The picture's position boxes, the centring and turning buttons, the magnification.
void Form1::buildPositionRow()
{
    for (int i = 0; i < 2; ++i) {
        TextImg1Ichi[i] = new LimitedLineEdit(5, this);
        TextImg1Ichi[i]->index = i;
        TextImg1Ichi[i]->setObjectName(QStringLiteral("TextImg1Ichi%1").arg(i));
        TextImg1Ichi[i]->setGeometry(twipsRect(2760 + 720 * i, 1320, 615, 300));
        TextImg1Ichi[i]->setAccessibleName(i == 0 ? QStringLiteral("X座標(mm)")
                                                  : QStringLiteral("Y座標(mm)"));
        TextFit::shrinkToFit(TextImg1Ichi[i]);
    }

    const char16_t *faces[3] = {u"回転する", u"中央(横)", u"中央(縦)"};
    const int lefts[3] = {6120, 4200, 5160};
    // Made from left to right, which is also their Tab order.
    for (int i : {1, 2, 0}) {
        Command1[i] = PictureButton::withFace(QString::fromUtf16(faces[i]), this);
        Command1[i]->index = i;
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setGeometry(twipsRect(lefts[i], 1320, 930, 300));
    }

    ComboIbai = new QComboBox(this);
    ComboIbai->setObjectName(QStringLiteral("ComboIbai"));
    ComboIbai->setGeometry(twipsRect(7560, 1320, 855, 300));
    // Typed magnifications below the list's smallest put a phone photo on a postcard.
    ComboIbai->setEditable(true);
    ComboIbai->setInsertPolicy(QComboBox::NoInsert);
    // Completing "1" to "1.0" while typing "0.12" would get in the way.
    ComboIbai->setCompleter(nullptr);
    ComboIbai->lineEdit()->setMaxLength(6);
    ComboIbai->setAccessibleName(QStringLiteral("倍率"));
    ComboIbai->lineEdit()->setAccessibleName(QStringLiteral("倍率"));
    TextFit::shrinkToFit(ComboIbai);

    CommandFit = PictureButton::withFace(QStringLiteral("用紙に合わせる"), this);
    CommandFit->setObjectName(QStringLiteral("CommandFit"));
    CommandFit->setGeometry(twipsRect(7560, 1665, 1395, 240));
}

// The true size under the preview and the print size beside the magnification.
void Form1::buildSizeLabels()
{
    const int sizeLefts[4] = {6720, 7560, 8520, 9360};
    const int sizeTops[4] = {TrueSizeRowTop, TrueSizeRowTop, 1440, 1440};
    const int sizeWidths[4] = {600, 600, 600, 600};
    for (int i = 0; i < 4; ++i) {
        LabelPicsize[i] = new QLabel(this);
        LabelPicsize[i]->setObjectName(QStringLiteral("LabelPicsize%1").arg(i));
        LabelPicsize[i]->setGeometry(twipsRect(sizeLefts[i], sizeTops[i], sizeWidths[i], 225));
        LabelPicsize[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        TextFit::shrinkToFit(LabelPicsize[i]);
    }
}

void Form1::buildPreviewAreas()
{
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAutoFillBackground(true);
    QPalette palette = Label4->palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 128));
    Label4->setPalette(palette);

    Picture2 = new PaperView(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->move(twipsRect(840, WorkAreaTop, 0, 0).topLeft());

    Picture1 = new PreviewArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(RightColumnLeft, WorkAreaTop, PreviewSide, PreviewSide));

    Labelqqq = new QLabel(this);
    Labelqqq->setObjectName(QStringLiteral("Labelqqq"));
    Labelqqq->setGeometry(twipsRect(8760, TrueSizeRowTop, 1410, 225));
    Labelqqq->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextFit::shrinkToFit(Labelqqq);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(
        twipsRect(RightColumnLeft, 7080, InnerWidth - RightColumnLeft - EdgeMargin, 300));
    Label1->setTextFormat(Qt::PlainText);
}
