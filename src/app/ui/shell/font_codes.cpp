/*
 * Translates stored font and colour numbers into wxWidgets values and back. Reading is tolerant:
 * weight, style and family each pass through a helper that turns an unknown code into a usable
 * value, and the size is clamped. Writing sends only the weight through a table; style and family
 * are stored as the toolkit's own numbers. A font read from odd settings and stored again may
 * therefore come back with different numbers.
 */
#include "app/ui/shell/font_codes.h"

#include <wx/fontenum.h>

#include <algorithm>
#include <map>

namespace qz::Tavrin {
namespace {

struct WeightCode {
    int legacy;
    wxFontWeight weight;
};
// Each code and each weight appears once, so the lookup is unambiguous both ways. The codes lie
// below wxFONTWEIGHT_THIN (100) and cannot be confused with numeric weights.
constexpr WeightCode weightCodes[] = {
    {90, wxFONTWEIGHT_NORMAL},
    {91, wxFONTWEIGHT_LIGHT},
    {92, wxFONTWEIGHT_BOLD},
};

wxFontWeight weightOf(int code) {
    for (const auto& entry : weightCodes)
        if (entry.legacy == code) return entry.weight;
    // Numeric weights round to the nearest hundred: 620 becomes 600, while 0 misses both the table
    // and this range and becomes normal.
    if (code >= wxFONTWEIGHT_THIN && code <= wxFONTWEIGHT_MAX)
        return wxFontInfo::GetWeightClosestToNumericValue(code);
    return wxFONTWEIGHT_NORMAL;
}

int codeOf(wxFontWeight weight) {
    for (const auto& entry : weightCodes)
        if (entry.weight == weight) return entry.legacy;
    // A weight without a legacy code is stored as its number, such as 600 for semibold, which
    // weightOf accepts through its range check.
    return weight;
}

wxFontStyle styleOf(int code) {
    switch (code) {
        case wxFONTSTYLE_ITALIC: return wxFONTSTYLE_ITALIC;
        case wxFONTSTYLE_SLANT: return wxFONTSTYLE_SLANT;
        default: return wxFONTSTYLE_NORMAL;
    }
}

wxFontFamily familyOf(int code) {
    // The upper bound is exclusive because wxFONTFAMILY_MAX is also wxFONTFAMILY_UNKNOWN, which a
    // font may report; stored, it reads back as swiss.
    if (code >= wxFONTFAMILY_DEFAULT && code < wxFONTFAMILY_MAX)
        return static_cast<wxFontFamily>(code);
    return wxFONTFAMILY_SWISS;
}

// Faces asked for by the settings but not installed (the default "Arial" on
// most Linux desktops) give way to the family's own face. The answers are
// kept: asking enumerates every installed font.
bool isInstalledFace(const wxString& face) {
    // Negative answers are kept too, so a face installed while the program runs is not noticed
    // until the next start.
    static std::map<wxString, bool> known;
    const auto found = known.find(face);
    if (found != known.end()) return found->second;
    return known[face] = wxFontEnumerator::IsValidFacename(face);
}

}  // namespace

wxFont fontOf(const FontSetting& setting) {
    const int size = std::clamp(setting.pointSize, 1, 200);
    wxFontInfo info(size);
    if (!setting.faceName.empty() && isInstalledFace(setting.faceName)) info.FaceName(setting.faceName);
    return wxFont(info.Family(familyOf(setting.family))
                      .Style(styleOf(setting.style))
                      .Weight(wxFont::GetNumericWeightOf(weightOf(setting.weight)))
                      .Underlined(setting.underlined));
}

FontSetting settingOf(const wxFont& font) {
    FontSetting setting;
    setting.faceName = font.GetFaceName().ToStdWstring();
    setting.style = font.GetStyle();
    setting.family = font.GetFamily();
    setting.pointSize = font.GetPointSize();
    setting.weight = codeOf(font.GetWeight());
    setting.underlined = font.GetUnderlined();
    return setting;
}

wxColour colourOf(const ColourSetting& setting) {
    return wxColour(static_cast<unsigned char>(setting.red), static_cast<unsigned char>(setting.green),
                    static_cast<unsigned char>(setting.blue));
}

ColourSetting settingOf(const wxColour& colour) {
    return {colour.Red(), colour.Green(), colour.Blue()};
}

}  // namespace qz::Tavrin
