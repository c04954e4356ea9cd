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

// The warning for a picture that could not be read, or not held in memory.
inline QString pictureFailureText(bool tooLarge)
{
    return tooLarge ? QStringLiteral("画像が大きすぎるため開けません")
                    : WindowCaption + QStringLiteral(" では読み込めないファイルです");
}

} // namespace AppTexts
