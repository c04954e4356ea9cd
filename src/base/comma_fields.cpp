#include "base/comma_fields.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

qsizetype CommaFields::skipToSeparator()
{
    while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
        ++m_pos;
    return m_pos;
}

std::optional<QString> CommaFields::next()
{
    const qsizetype size = m_text.size();
    if (m_pos >= size)
        return std::nullopt;
    while (m_pos < size && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
        ++m_pos;

    QString value;
    if (m_quotes == Quotes::Honoured && m_pos < size && m_text[m_pos] == u'"') {
        // A quoted value ends at its closing quote; one left open ends with its line
        // rather than swallowing the lines after it.
        const qsizetype start = ++m_pos;
        while (m_pos < size && m_text[m_pos] != u'"' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
        value = m_text.mid(start, m_pos - start);
        if (m_pos < size && m_text[m_pos] == u'"')
            ++m_pos;
        // Whatever follows the closing quote up to the separator is dropped.
        skipToSeparator();
    } else {
        const qsizetype start = m_pos;
        value = m_text.mid(start, skipToSeparator() - start);
    }

    if (m_pos < size && m_text[m_pos] == u',') {
        ++m_pos;
    } else if (m_pos < size && m_text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < size && m_text[m_pos] == u'\n')
            ++m_pos;
    } else if (m_pos < size && m_text[m_pos] == u'\n') {
        ++m_pos;
    }
    return value;
}
