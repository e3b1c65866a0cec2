#pragma once
// Fonts and colours of the settings as the toolkit's objects. The settings
// keep font weights in the toolkit's legacy codes (90 normal, 91 light,
// 92 bold), so files written by earlier versions read the same.
#include <wx/colour.h>
#include <wx/font.h>

#include "app/core/shell/options_values.h"

namespace qz::Tavrin {

wxFont fontOf(const FontSetting& setting);
FontSetting settingOf(const wxFont& font);
wxColour colourOf(const ColourSetting& setting);
ColourSetting settingOf(const wxColour& colour);

}  // namespace qz::Tavrin
