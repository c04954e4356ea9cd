#pragma once

#include "base/number_rules.h"

#include <QString>

// A figure as the program shows it and writes it to its files, with the number it reads
// as: the text is kept exactly as it came, and read once, by the number rules, when it is
// taken. A figure the program works out is written first and held as written, so every
// step that computes with it sees what the screen shows.
class ShownNumber
{
  public:
    // "", which reads as 0.
    ShownNumber() = default;
    explicit ShownNumber(const QString &text)
        : m_text(text), m_number(NumberRules::textToNumber(text))
    {
    }
    // A single-precision figure written with at most 7 significant digits, then read.
    static ShownNumber fromSingle(float value)
    {
        return ShownNumber(NumberRules::singleToText(value));
    }
    // A double-precision figure written with at most 15 significant digits, then read.
    static ShownNumber fromDouble(double value)
    {
        return ShownNumber(NumberRules::doubleToText(value));
    }

    const QString &text() const { return m_text; }
    double number() const { return m_number; }

    // The same text; the number follows from it.
    bool operator==(const ShownNumber &other) const { return m_text == other.m_text; }

  private:
    QString m_text;
    double m_number = 0;
};
