#pragma once

#include <QString>

// What a Japanese input method types into a number box: full-width digits and
// signs, the ideographic space, and the long-vowel mark or minus sign typed for "-".
namespace HalfWidth {

// Turns the full-width forms of U+FF01 to U+FF5E and the ideographic space into their
// half-width forms (their NFKC forms), and "ー" and "−" into "-". Every other character
// stays; the text keeps its length.
QString fold(QString text);

} // namespace HalfWidth
