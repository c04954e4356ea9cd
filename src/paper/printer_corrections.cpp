/*
 * Keeps a set of paper corrections for each printer that was given one, in a map ordered by the
 * printer's identity. A set is made from the shared set on first use, and each edit it reports is
 * passed on as one changed signal. Row inserts, removals and renames are applied to every set, so
 * callers must apply them to the shared set too. Sets that are removed or cleared are handed to
 * deleteLater instead of being deleted on the spot.
 */
#include "paper/printer_corrections.h"

#include "base/number_rules.h"

#include <cmath>

namespace {

// "+1.5", "−0.5", "0": signed as the user reads a shift, with a true minus sign.
QString signedMm(const QString &text)
{
    const double value = NumberRules::textToNumber(text);
    // The digits are formatted from the absolute value, and the sign is added by hand below. Zero
    // gets no sign.
    const QString digits = NumberRules::doubleToText(std::abs(value));
    if (value > 0)
        return u'+' + digits;
    if (value < 0)
        return QChar(0x2212) + digits;
    return digits;
}

} // namespace

PrinterCorrections::PrinterCorrections(QObject *parent) : QObject(parent) {}

QString PrinterCorrections::summary(const PaperCorrections *own, int paper)
{
    if (!own)
        return QStringLiteral("プリンタ共通の補正");
    QString text = QStringLiteral("このプリンタの補正: 横 %1 mm 縦 %2 mm")
                       .arg(signedMm(own->text(paper, PaperCorrections::Horizontal)),
                            signedMm(own->text(paper, PaperCorrections::Vertical)));
    const QString across = own->scale(paper, PaperCorrections::Across);
    const QString down = own->scale(paper, PaperCorrections::Down);
    // The scale part appears only when either scale differs from 100 percent.
    if (NumberRules::textToNumber(across) != 100 || NumberRules::textToNumber(down) != 100)
        text += QStringLiteral(" 倍率 横 %1 % 縦 %2 %").arg(across, down);
    return text;
}

QStringList PrinterCorrections::printers() const
{
    QStringList keys;
    // std::map iterates in key order, so the list is sorted by identity and the same on every
    // call.
    for (const auto &[key, printer] : m_printers)
        keys << key;
    return keys;
}

PaperCorrections *PrinterCorrections::own(const QString &printer) const
{
    const auto found = m_printers.find(printer);
    return found == m_printers.end() ? nullptr : found->second.corrections.get();
}

PaperCorrections &PrinterCorrections::makeOwn(const QString &printer,
                                              const PaperCorrections &shared)
{
    // An existing set is returned as it is, and shared is not consulted again.
    if (PaperCorrections *existing = own(printer))
        return *existing;
    auto corrections = std::make_unique<PaperCorrections>(this);
    // Rows beyond the fixed ones are added first, so the new set has as many rows as the shared
    // one before names and values are copied.
    for (int row = PaperCorrections::Rows; row < shared.rowCount(); ++row)
        corrections->insertRow(row, QString());
    for (int row = 0; row < shared.rowCount(); ++row)
        corrections->setRowName(row, shared.rowName(row));
    corrections->copyFrom(shared);
    PaperCorrections &made = *corrections;
    // Edits to texts, upside-down flags and scales all surface as the one changed signal.
    const auto edited = [this] { emit changed(); };
    connect(&made, &PaperCorrections::changed, this, edited);
    connect(&made, &PaperCorrections::upsideDownChanged, this, edited);
    connect(&made, &PaperCorrections::scaleChanged, this, edited);
    m_printers[printer].corrections = std::move(corrections);
    emit changed();
    return made;
}

void PrinterCorrections::insertRow(int row, const QString &name)
{
    for (auto &[key, printer] : m_printers)
        printer.corrections->insertRow(row, name);
}

void PrinterCorrections::removeRow(int row)
{
    for (auto &[key, printer] : m_printers)
        printer.corrections->removeRow(row);
}

void PrinterCorrections::setRowName(int row, const QString &name)
{
    for (auto &[key, printer] : m_printers)
        printer.corrections->setRowName(row, name);
}

void PrinterCorrections::removeOwn(const QString &printer)
{
    const auto found = m_printers.find(printer);
    if (found == m_printers.end())
        return;
    // A panel may still show the set: it goes once the event loop has let go of it.
    found->second.corrections.release()->deleteLater();
    m_printers.erase(found);
    emit changed();
}

const PaperCorrections &PrinterCorrections::inForce(const QString &printer,
                                                    const PaperCorrections &shared) const
{
    const PaperCorrections *mine = own(printer);
    // A printer without a set of its own gets the shared set itself.
    return mine ? *mine : shared;
}

QString PrinterCorrections::name(const QString &printer) const
{
    const auto found = m_printers.find(printer);
    return found == m_printers.end() ? QString() : found->second.name;
}

void PrinterCorrections::setName(const QString &printer, const QString &name)
{
    const auto found = m_printers.find(printer);
    // A name is kept only for a printer with a set of its own. Setting the same name again emits
    // nothing.
    if (found == m_printers.end() || found->second.name == name)
        return;
    found->second.name = name;
    emit changed();
}

void PrinterCorrections::clear()
{
    for (auto &[key, printer] : m_printers)
        printer.corrections.release()->deleteLater();
    m_printers.clear();
    // changed is emitted even when there were no sets to clear.
    emit changed();
}
