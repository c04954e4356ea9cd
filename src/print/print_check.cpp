#include "print/print_check.h"

#include "paper/paper_catalogue.h"
#include "print/print_device.h"
#include "print/print_paint.h"

QString PrintCheck::missingPaperText(const PrintJob::LayoutValues &layout,
                                     const PrintJob::Description &job, const PrintDevice &device)
{
    // The paper that stands last is the one printed on; a refused one would leave the
    // sheet of an earlier step, A4 most often.
    const std::optional<PrintJob::PaperStep> paper = job.finalPaper();
    if (!paper || device.takesPaper(*paper))
        return QString();
    return QStringLiteral("このプリンタには%1に合う用紙がありません。"
                          "用紙指定で別の行を選ぶか、別のプリンタを選んでください。")
        .arg(PaperCatalogue::unpadded(PaperCatalogue::nameColumn(layout.paperRecord)));
}

QString PrintCheck::marginText(const PrintJob::Description &job, PrintDevice &device)
{
    if (!PrintPaint::reachesIntoMargin(device.sheetFor(job), job))
        return QString();
    return QStringLiteral("画像の一部が印刷できない余白にかかっています");
}
