#pragma once

#include <QString>
#include <optional>

// Successive comma-separated values of a text, as the program's small data files hold
// them. Blanks before a value are skipped; a value runs to the first comma or the end
// of its line (CR, LF or CR LF). Where quotes count, a value in double quotes runs to
// its closing quote, commas and all.
class CommaFields
{
  public:
    enum class Quotes
    {
        Plain, // a quote is a character like any other
        Honoured,
    };

    CommaFields(const QString &text, Quotes quotes) : m_text(text), m_quotes(quotes) {}

    // Nothing once the text is used up.
    std::optional<QString> next();

  private:
    qsizetype skipToSeparator();

    QString m_text;
    Quotes m_quotes;
    qsizetype m_pos = 0;
};
