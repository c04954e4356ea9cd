#pragma once

#include "paper/paper_catalogue.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

// The print-position corrections of each catalogue paper, in mm as typed: vertical,
// horizontal and the sender's vertical, with each row's paper name, whether the paper
// goes through the printer upside down, and the printer's size error as a scale in per
// cent across and down. One set is shared by every printer (the settings file's rows);
// a printer given corrections of its own has a set of its own. They live apart from the
// panel that edits them, so the panel is built only when the user opens it. The first
// Rows rows are the sixteen papers the settings file keeps; the papers after them (the
// further papers of the list and the user's own) have rows after those.
class PaperCorrections : public QObject
{
    Q_OBJECT

  public:
    static constexpr int Rows = PaperCatalogue::Count;
    explicit PaperCorrections(QObject *parent = nullptr);

    // Rows, and one for each paper after the sixteen.
    int rowCount() const { return int(m_rows.size()); }
    // A new row at `row` (corrections "0", scale "100"), or the row taken out; the
    // sixteen stay.
    void insertRow(int row, const QString &name);
    void removeRow(int row);
    enum Column
    {
        Vertical,
        Horizontal,
        Sender,
        Columns,
    };

    QString text(int row, int column) const;
    // A "," becomes ".", as a box shows it; says changed when the text differs.
    void setText(int row, int column, const QString &text);

    QString rowName(int row) const;
    void setRowName(int row, const QString &name);

    // "上下反転": the printer feeds this paper the other way round, so its sheet is
    // printed half a turn round.
    bool upsideDown(int row) const;
    void setUpsideDown(int row, bool upsideDown);

    enum Axis
    {
        Across,
        Down,
    };
    // Per cent, "100" unless set; applied about the paper's top-left corner.
    QString scale(int row, Axis axis) const;
    void setScale(int row, Axis axis, const QString &text);

    // Takes over another set's corrections, upside-down papers and scales, for the rows
    // both have; row names stay.
    void copyFrom(const PaperCorrections &other);

  signals:
    void changed(int row, int column);
    void rowNameChanged(int row);
    void upsideDownChanged(int row);
    void scaleChanged(int row, PaperCorrections::Axis axis);
    void rowsChanged();

  private:
    struct Row
    {
        std::array<QString, Columns> text;
        QString name;
        bool upsideDown = false;
        std::array<QString, 2> scale;
    };
    static Row newRow(const QString &name);
    bool hasRow(int row) const { return row >= 0 && row < rowCount(); }

    std::vector<Row> m_rows;
};
