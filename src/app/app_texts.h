#pragma once

#include <QString>

// Fixed texts and facts of the program.
namespace AppTexts {

inline const QString WindowCaption = QStringLiteral("Pelmora[Quillon softアプリ]");
constexpr int MajorVersion = 21;
constexpr int MinorVersion = 0;
inline const QString FileFilter =
    QStringLiteral("ピクチャ (*.bmp;*.jpg;*.gif;*.ico)|*.bmp;*.jpg;*.gif;*.ico");
// The maker's home page, opened from the toolbar and the install prompts.
inline const QString HomePage = QStringLiteral("https://quillonsoft.example.jp/");

} // namespace AppTexts
