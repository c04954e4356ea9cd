#include "paper/paper_corrections.h"

namespace {

bool inTable(int row, int column)
{
    return row >= 0 && row < PaperCorrections::Rows && column >= 0 &&
           column < PaperCorrections::Columns;
}

const QString FullSize = QStringLiteral("100");

} // namespace

PaperCorrections::PaperCorrections(QObject *parent) : QObject(parent)
{
    for (auto &row : m_scale)
        row = {FullSize, FullSize};
}

QString PaperCorrections::text(int row, int column) const
{
    return inTable(row, column) ? m_text[row][column] : QString();
}

void PaperCorrections::setText(int row, int column, const QString &text)
{
    if (!inTable(row, column))
        return;
    const QString stored = QString(text).replace(u',', u'.');
    if (m_text[row][column] == stored)
        return;
    m_text[row][column] = stored;
    emit changed(row, column);
}

QString PaperCorrections::rowName(int row) const
{
    return row >= 0 && row < Rows ? m_rowNames[row] : QString();
}

void PaperCorrections::setRowName(int row, const QString &name)
{
    if (row < 0 || row >= Rows || m_rowNames[row] == name)
        return;
    m_rowNames[row] = name;
    emit rowNameChanged(row);
}

bool PaperCorrections::upsideDown(int row) const
{
    return row >= 0 && row < Rows && m_upsideDown[row];
}

void PaperCorrections::setUpsideDown(int row, bool upsideDown)
{
    if (row < 0 || row >= Rows || m_upsideDown[row] == upsideDown)
        return;
    m_upsideDown[row] = upsideDown;
    emit upsideDownChanged(row);
}

QString PaperCorrections::scale(int row, Axis axis) const
{
    return row >= 0 && row < Rows ? m_scale[row][axis] : FullSize;
}

void PaperCorrections::setScale(int row, Axis axis, const QString &text)
{
    if (row < 0 || row >= Rows)
        return;
    const QString stored = QString(text).replace(u',', u'.');
    if (m_scale[row][axis] == stored)
        return;
    m_scale[row][axis] = stored;
    emit scaleChanged(row, axis);
}

void PaperCorrections::copyFrom(const PaperCorrections &other)
{
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column)
            setText(row, column, other.text(row, column));
        setUpsideDown(row, other.upsideDown(row));
        setScale(row, Across, other.scale(row, Across));
        setScale(row, Down, other.scale(row, Down));
    }
}
