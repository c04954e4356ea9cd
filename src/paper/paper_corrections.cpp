/*
 * Keeps one row of correction texts, a paper name, an upside-down flag and two scale texts per
 * paper, in a vector whose first Rows rows always exist. Each setter ignores rows outside the
 * vector and emits its signal only when the stored value actually changes, so listeners can take
 * every signal as a real change. copyFrom is built on the setters and so emits the same signals.
 */
#include "paper/paper_corrections.h"

namespace {

const QString FullSize = QStringLiteral("100");

} // namespace

PaperCorrections::Row PaperCorrections::newRow(const QString &name)
{
    Row row;
    row.name = name;
    row.scale = {FullSize, FullSize};
    return row;
}

PaperCorrections::PaperCorrections(QObject *parent) : QObject(parent)
{
    // Rows created here have empty correction texts, while rows added later start at "0".
    m_rows.assign(Rows, newRow(QString()));
}

void PaperCorrections::insertRow(int row, const QString &name)
{
    // Inserting is allowed only from Rows up to rowCount(), the end of the list, so the sixteen
    // rows never move.
    if (row < Rows || row > rowCount())
        return;
    Row added = newRow(name);
    added.text.fill(QStringLiteral("0"));
    m_rows.insert(m_rows.begin() + row, added);
    emit rowsChanged();
}

void PaperCorrections::removeRow(int row)
{
    // Only rows after the sixteen can be removed.
    if (row < Rows || !hasRow(row))
        return;
    m_rows.erase(m_rows.begin() + row);
    emit rowsChanged();
}

QString PaperCorrections::text(int row, int column) const
{
    return hasRow(row) && column >= 0 && column < Columns ? m_rows[row].text[column] : QString();
}

void PaperCorrections::setText(int row, int column, const QString &text)
{
    if (!hasRow(row) || column < 0 || column >= Columns)
        return;
    // The comma is replaced before comparing, so typing "1,5" over a stored "1.5" changes nothing
    // and emits no signal.
    const QString stored = QString(text).replace(u',', u'.');
    if (m_rows[row].text[column] == stored)
        return;
    m_rows[row].text[column] = stored;
    emit changed(row, column);
}

QString PaperCorrections::rowName(int row) const
{
    return hasRow(row) ? m_rows[row].name : QString();
}

void PaperCorrections::setRowName(int row, const QString &name)
{
    if (!hasRow(row) || m_rows[row].name == name)
        return;
    m_rows[row].name = name;
    emit rowNameChanged(row);
}

bool PaperCorrections::upsideDown(int row) const
{
    return hasRow(row) && m_rows[row].upsideDown;
}

void PaperCorrections::setUpsideDown(int row, bool upsideDown)
{
    if (!hasRow(row) || m_rows[row].upsideDown == upsideDown)
        return;
    m_rows[row].upsideDown = upsideDown;
    emit upsideDownChanged(row);
}

QString PaperCorrections::scale(int row, Axis axis) const
{
    // A row outside the set reads as full size, not as an empty text.
    return hasRow(row) ? m_rows[row].scale[axis] : FullSize;
}

void PaperCorrections::setScale(int row, Axis axis, const QString &text)
{
    if (!hasRow(row))
        return;
    const QString stored = QString(text).replace(u',', u'.');
    if (m_rows[row].scale[axis] == stored)
        return;
    m_rows[row].scale[axis] = stored;
    emit scaleChanged(row, axis);
}

void PaperCorrections::copyFrom(const PaperCorrections &other)
{
    // Only the rows both sets have are copied, and row names are left alone. Because each setter
    // emits only on a difference, listeners hear about the changed cells alone.
    const int rows = qMin(rowCount(), other.rowCount());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < Columns; ++column)
            setText(row, column, other.text(row, column));
        setUpsideDown(row, other.upsideDown(row));
        setScale(row, Across, other.scale(row, Across));
        setScale(row, Down, other.scale(row, Down));
    }
}
