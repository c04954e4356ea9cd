#pragma once

#include <QFont>

// The window's Japanese Gothic faces, with the CJK faces Debian ships as fallback so
// that paper rows still line up in a fixed pitch.
namespace Fonts {

QFont fixedGothic(int pointSize);
QFont proportionalGothic(int pointSize);

} // namespace Fonts
