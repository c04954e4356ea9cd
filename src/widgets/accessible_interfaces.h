#pragma once

// What screen readers are told where Qt's own interfaces fall short:
// - a window made from a plain QWidget reports as a client area; it gets the window role;
// - a drop-down list reads its current item's text as its name on Linux; a list given an
//   accessible name keeps that name and reads its item's spoken text
//   (Qt::AccessibleTextRole), or what is typed into it, as its value.
namespace AccessibleInterfaces {

// Safe to call more than once.
void install();

} // namespace AccessibleInterfaces
