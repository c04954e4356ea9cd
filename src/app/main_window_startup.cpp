// Start-up and shutdown of the main window, and the settings kept between them.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "base/number_rules.h"
#include "base/units.h"
#include "layout/layout.h"
#include "layout/layout_rules.h"
#include "layout/saved_layout.h"
#include "paper/adjust_panel.h"
#include "paper/paper_catalogue.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "picture/picture_document.h"
#include "picture/preview_area.h"
#include "session/session.h"
#include "suite/handover_request.h"
#include "widgets/desktop.h"
#include "widgets/first_paint_watch.h"
#include "widgets/hover_mask.h"
#include "widgets/limited_line_edit.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>

using NumberRules::formatPattern;

void Form1::load()
{
    HookMainWindow();
    InitDataFolder();
    // A stop asked for while a start-up message was open has ended the program already.
    if (m_unloaded)
        return;
    // No application display name: Qt would append it to every other window's title
    // ("印刷 — Pelmora..."). The desktop entry matches through the desktop file name.

    Labelqqq->setText(QString());
    fillMagnificationList();
    fillPaperList();

    LabelVVer0->setText(QStringLiteral("Ver. ") + QString::number(AppTexts::MajorVersion) + u'.' +
                        formatPattern(AppTexts::MinorVersion, QStringLiteral("00")) +
                        QStringLiteral("     "));

    LoadSettings();
    handleStartArgument();
    if (m_unloaded)
        return;

    // What the first frame does not need waits until it has been painted, or a moment
    // when the window is never painted (started minimized).
    auto *firstPaint =
        new FirstPaintWatch(this, [this] { QTimer::singleShot(0, this, &Form1::finishStartup); });
    QTimer::singleShot(FirstPaintWatch::FallbackMs, firstPaint, &FirstPaintWatch::fire);
}

void Form1::finishStartup()
{
    if (!m_unloaded)
        m_session->finishStart(programFolder());
}

void Form1::InitDataFolder()
{
    const QString warning = m_session->openDataFolder(m_options.programFolder);
    if (!warning.isEmpty())
        message(QMessageBox::Warning, warning, AppTexts::WindowCaption);
}

QString Form1::dataFolder() const
{
    return m_session->dataFolder();
}

bool Form1::dataFolderUsable() const
{
    return m_session->dataFolderUsable();
}

void Form1::fillMagnificationList()
{
    ComboIbai->addItems(LayoutRules::magnificationItems());
}

void Form1::fillPaperList()
{
    PaperList &papers = m_layout->papers();
    // A screen reader reads the name and the size, not the record's columns.
    const auto showItem = [this, &papers](int i) {
        ComboP->setItemText(i, papers.record(i));
        ComboP->setItemData(i, PaperCatalogue::spokenName(papers.record(i)),
                            Qt::AccessibleTextRole);
    };
    ComboP->addItems(papers.records());
    for (int i = 0; i < ComboP->count(); ++i)
        showItem(i);
    // The user's papers come and go; the selection stays the layout's.
    connect(&papers, &PaperList::paperInserted, this, [this, showItem](int i) {
        const QSignalBlocker blocker(ComboP);
        ComboP->insertItem(i, QString());
        showItem(i);
    });
    connect(&papers, &PaperList::paperChanged, this, showItem);
    connect(&papers, &PaperList::paperRemoved, this, [this](int i) {
        {
            const QSignalBlocker blocker(ComboP);
            ComboP->removeItem(i);
        }
        showPaper();
    });
}

void Form1::queryUnload(Ending ending)
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    UnhookMainWindow();
    QString error;
    if (!SaveSettings(&error)) {
        // Said once, so the next start showing an older state is no surprise.
        const QString text = QStringLiteral("設定を保存できませんでした: ") + error;
        if (ending == Ending::WindowClosed)
            message(QMessageBox::Warning, text, AppTexts::WindowCaption);
        else
            std::fprintf(stderr, "pelmo: %s\n", qPrintable(text));
    }
    // Ends at once: no further events of this window or the print dialog run.
    QCoreApplication::exit(0);
}

void Form1::closeEvent(QCloseEvent *event)
{
    queryUnload();
    event->accept();
}

void Form1::LoadSettings()
{
    QString damaged;
    m_session->restoreLastRun(&damaged);
    // The first item shown is no item of the layout's: the list shows the one in force.
    showMagnification();
    // The shared corrections still print: said, and the start goes on.
    if (!damaged.isEmpty())
        message(QMessageBox::Warning, damaged, AppTexts::WindowCaption);
}

bool Form1::SaveSettings(QString *error)
{
    const QString failures = m_session->save();
    if (error)
        *error = failures;
    return failures.isEmpty();
}
