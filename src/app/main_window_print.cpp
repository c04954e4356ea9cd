// The print command: the print dialog, then the job.
#include "app/main_window.h"
#include "base/number_rules.h"
#include "paper/paper_view.h"
#include "paper/settings_panel.h"
#include "print/form_prt.h"
#include "print/print_layout.h"
#include "widgets/limited_line_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString PrintTitle = QStringLiteral("印刷");

QString printerGoneText(const QString &printer)
{
    if (printer.isEmpty())
        return QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされて"
                              "いません");
    return QStringLiteral("プリンタ「%1」が見つかりません。\n"
                          "プリンタの接続を確かめてから、もう一度印刷してください。")
        .arg(printer);
}

QString refusedText(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした。\n"
                          "プリンタの状態を確かめてください。")
        .arg(printer);
}

} // namespace

void Form1::printCommand()
{
    if (!formPrt) {
        formPrt = new FormPrt(m_desktop, this);
        formPrt->load(m_dataFolder);
    }
    formPrt->TextPrt->setEnabled(true);
    formPrt->exec();
    if (NumberRules::textToNumber(formPrt->LabelBool->text()) == 1)
        return;
    PrintLayout();
    PrintDevice &device = formPrt->device();
    if (device.jobOpen() && !device.endDoc())
        message(QMessageBox::Critical, refusedText(device.name()), PrintTitle);
}

void Form1::PrintLayout()
{
    ApplyPaperAdjust();
    if (!formPrt)
        return;
    // Nothing loaded would send blank pages.
    const QImage &picture = Picture2->image1()->picture();
    if (picture.isNull()) {
        message(QMessageBox::Information,
                QStringLiteral("印刷する画像がありません。\n先に画像を開いてください。"),
                PrintTitle);
        return;
    }

    PrintDevice &device = formPrt->device();
    if (!PrintDevice::isInstalled(device.name())) {
        message(QMessageBox::Critical, printerGoneText(device.name()), PrintTitle);
        return;
    }

    PrintJob::LayoutTexts layout;
    layout.paperIndex = ComboP->currentIndex();
    layout.paperRecord = ComboP->currentText();
    layout.paperWidth = LabelSize[0]->text();
    layout.paperHeight = LabelSize[1]->text();
    layout.adjustV = PictureOption->TextIchi[0]->text();
    layout.adjustH = PictureOption->TextIchi[1]->text();
    layout.flap = PictureOption->TextIchi[3]->text();
    layout.trueWidth = LabelPicsize[0]->text();
    layout.trueHeight = LabelPicsize[1]->text();
    layout.magnification = m_magnification;
    layout.pictureLeft = TextImg1Ichi[0]->text();
    layout.pictureTop = TextImg1Ichi[1]->text();

    PrintJob::DialogChoice choice;
    choice.modeRow = formPrt->ComboPSL->currentIndex();
    choice.modeRowText = formPrt->ComboPSL->currentText();
    choice.postcardTag = formPrt->ComboPSLTag;
    choice.copies = formPrt->TextPrt->text();
    if (choice.modeRow == PrintJob::Auto2)
        choice.a4PrintableWidth = device.a4PrintableWidth();

    const PrintJob::Description job = PrintJob::compose(layout, choice);
    switch (device.startJob(job, picture)) {
    case PrintDevice::JobResult::Started:
    case PrintDevice::JobResult::NothingToPrint:
        if (job.paperWidthLabel)
            LabelSize[0]->setText(*job.paperWidthLabel);
        if (job.paperHeightLabel)
            LabelSize[1]->setText(*job.paperHeightLabel);
        break;
    case PrintDevice::JobResult::PrinterGone:
        message(QMessageBox::Critical, printerGoneText(device.name()), PrintTitle);
        break;
    case PrintDevice::JobResult::Refused:
        message(QMessageBox::Critical, refusedText(device.name()), PrintTitle);
        break;
    }
}
