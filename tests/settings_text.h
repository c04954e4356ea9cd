#pragma once

// A settings file as a test writes it in the data folder before a start.
#include <QString>
#include <QStringList>

// The text of a settings file: fifteen lines, the per-paper block, three blanks.
inline QString settingsText(const QStringList &head, const QString &marker, const QString &perPaper)
{
    QStringList lines = {"", "", "", "", ""};
    lines << head;
    while (lines.size() < 12)
        lines << QString();
    lines << ""
          << "" << marker;
    for (int i = 0; i < 48; ++i)
        lines << perPaper;
    lines << ""
          << ""
          << "";
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
