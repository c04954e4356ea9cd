#pragma once

class QComboBox;
class QLabel;
class QLineEdit;

// The controls keep their designed sizes, which were measured for the Japanese
// system fonts; the taller CJK fonts of a Linux desktop would lose the bottom of
// their text. These lower the control's font pixel size until its lines fit the
// control's room for text, as the current style lays it out.
namespace TextFit {

// A single-line label fits its line's height; a word-wrapped one its whole text.
void shrinkToFit(QLabel *label);
void shrinkToFit(QLineEdit *box);
void shrinkToFit(QComboBox *list);
// A label sized to its text whose text may be no wider than width.
void shrinkToWidth(QLabel *label, int width);

} // namespace TextFit
