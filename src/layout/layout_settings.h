#pragma once

#include "layout/settings_file.h"

class Layout;

// The one table of the layout's lasting values and the lines of the settings file
// that carry them.
namespace LayoutSettings {

SettingsFile::Values valuesOf(const Layout &layout);

// Restores saved values in the order a user would make them: the paper first, as it
// moves the picture's position texts, then the position, the magnification, the caption,
// the working corrections and the corrections of every paper.
void apply(const SettingsFile::Values &values, Layout &layout);

} // namespace LayoutSettings
