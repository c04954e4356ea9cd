/*
 * Links a layout's paper and a printer to the calibration sheet. chartFor() builds the sheet's
 * chart from the printer's print values, and read() measures a scanned or photographed sheet
 * against that chart and turns what is off into new corrections. apply() stores those corrections
 * in the printer's own set, and describe() puts the result into words. read() keeps the
 * corrections the sheet was printed with, because the new ones are derived from them.
 */
#include "layout/sheet_calibration.h"

#include "base/number_rules.h"
#include "layout/layout.h"
#include "paper/paper_catalogue.h"

#include <cmath>

namespace SheetCalibration {

namespace {

QString paperName(const Layout &layout)
{
    return PaperCatalogue::unpadded(PaperCatalogue::nameColumn(layout.paperRecord()));
}

// "+1.2" / "−0.4": a shift as the user reads it.
QString signedText(double value, int decimals)
{
    // Rounding first keeps a tiny negative from showing a sign: with 2 decimals, -0.004 rounds to
    // zero and shows "0.00", while 1.236 shows "+1.24"; negatives take U+2212, the typographic
    // minus.
    const double rounded = std::round(value * std::pow(10, decimals)) / std::pow(10, decimals);
    const QString digits = QString::number(std::abs(rounded), 'f', decimals);
    if (rounded > 0)
        return u'+' + digits;
    if (rounded < 0)
        return QChar(0x2212) + digits;
    return digits;
}

QString plain(double value)
{
    // Rounded to hundredths first, so 0.456 becomes 0.46 before NumberRules turns it into text.
    return NumberRules::doubleToText(std::round(value * 100) / 100);
}

} // namespace

CalibrationChart::Chart chartFor(const Layout &layout, const QString &printer,
                                 const PrintJob::JobChoice &choice)
{
    const PrintJob::Description sheet =
        PrintJob::composeCalibration(layout.printValues(printer), choice, paperName(layout));
    // A description that carries no chart gives a default chart.
    return sheet.chart.value_or(CalibrationChart::Chart());
}

Reading read(const QImage &picture, const Layout &layout, const QString &printer,
             const PrintJob::JobChoice &choice)
{
    Reading reading;
    const PrintJob::LayoutValues values = layout.printValues(printer);
    reading.chart = chartFor(layout, printer, choice);
    // The scales are multiplied by 100 to fill the percent fields, so 1.0 becomes 100.
    reading.printedWith = {values.adjustV, values.adjustH, values.scaleAcross * 100,
                           values.scaleDown * 100};
    reading.result = SheetReader::read(picture, reading.chart);
    // Without a measurement, corrected stays default and describe() shows the reader's reason
    // instead.
    if (reading.result.measurement)
        reading.corrected =
            SheetCorrections::corrected(reading.printedWith, *reading.result.measurement,
                                        reading.chart.horizontalSense, reading.chart.verticalSense);
    return reading;
}

void apply(Layout &layout, const QString &printer, const QString &printerName,
           const SheetCorrections::Corrections &corrected)
{
    const int paper = layout.paperIndex();
    // Nothing is stored for a paper index outside the list, or for an empty printer identity.
    if (paper < 0 || paper >= layout.papers().count() || printer.isEmpty())
        return;
    PrinterCorrections &printers = layout.printerCorrections();
    // Only the layout's current paper changes in the printer's set; a name is stored only when one
    // is given.
    PaperCorrections &own = printers.makeOwn(printer, layout.corrections());
    if (!printerName.isEmpty())
        printers.setName(printer, printerName);
    own.setText(paper, PaperCorrections::Vertical, plain(corrected.vertical));
    own.setText(paper, PaperCorrections::Horizontal, plain(corrected.horizontal));
    own.setScale(paper, PaperCorrections::Across, plain(corrected.scaleXPercent));
    own.setScale(paper, PaperCorrections::Down, plain(corrected.scaleYPercent));
}

QString describe(const Reading &reading)
{
    if (!reading.result.measurement)
        return reading.result.reason;
    const SheetReader::Measurement &m = *reading.result.measurement;
    return QStringLiteral("測ったずれ: 右へ %1 mm、下へ %2 mm（倍率 横 %3 %、縦 %4 %）\n"
                          "新しい調節値: 全体（縦方向） %5、全体（横方向） %6、"
                          "倍率 横 %7 %、縦 %8 %")
        .arg(signedText(m.shiftMm.x(), 2), signedText(m.shiftMm.y(), 2),
             QString::number(m.scaleX * 100, 'f', 2), QString::number(m.scaleY * 100, 'f', 2),
             plain(reading.corrected.vertical), plain(reading.corrected.horizontal),
             plain(reading.corrected.scaleXPercent), plain(reading.corrected.scaleYPercent));
}

} // namespace SheetCalibration
