#pragma once

// Measures of the main window in twips that several of its controls share.
namespace WindowMeasures {

// The window's inner size; the bands across its top span the whole width.
constexpr int InnerWidth = 10950;
constexpr int InnerHeight = 7740;
// Left and right of the window's contents.
constexpr int EdgeMargin = 120;
// The paper on the left and the picture preview on the right start below the second row.
constexpr int WorkAreaTop = 1920;
// The right-hand column: the preview, the true-size row under it and the caption line
// start at its left edge.
constexpr int RightColumnLeft = 5520;
// The preview is square.
constexpr int PreviewSide = 4695;
// The row of the picture's true size, under the preview.
constexpr int TrueSizeRowTop = 6720;

} // namespace WindowMeasures
