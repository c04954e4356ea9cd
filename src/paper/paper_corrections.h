#pragma once

#include <QObject>
#include <QString>
#include <array>

// The print-position corrections of each catalogue paper, in mm as typed: vertical,
// horizontal and the sender's vertical, with each row's paper name. They live apart
// from the panel that edits them, so the panel is built only when the user opens it.
class PaperCorrections : public QObject
{
    Q_OBJECT

  public:
    static constexpr int Rows = 16;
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

  signals:
    void changed(int row, int column);
    void rowNameChanged(int row);

  private:
    std::array<std::array<QString, Columns>, Rows> m_text;
    std::array<QString, Rows> m_rowNames;
};
