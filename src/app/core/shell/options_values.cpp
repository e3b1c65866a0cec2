/*
 * Moves the option values between the settings registry and the object the dialog edits. Small
 * tables pair a registry key or section with a member pointer, and load and save walk the same
 * tables for flags, fonts and colours, so an entry added there is both read and written. Stored
 * numbers become slider positions or are clamped on the way in and are converted back on the way
 * out. The registry's current section is shared state: it must be set before the reads or writes
 * that belong to it, and both methods leave it at the last section they used.
 */
#include "app/core/shell/options_values.h"

#include <algorithm>
#include <cmath>

#include "domains/unit_formats.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {
namespace {

// Clamps before the cast, since converting a double outside int's range is undefined: 1e300 with
// highest 10 gives 10, and 3.9 gives 3. NaN would pass through std::clamp unchanged, so it is
// taken out first as 0.
int clampedPosition(double value, int highest) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(highest)));
}

// The flags of "ViewOptions", with their defaults.
struct ViewFlag {
    const wchar_t* name;
    bool OptionsValues::*member;
    bool defaultValue;
};
// The names are the stored keys: after renaming one, load no longer finds the value saved under
// the old name and falls back to the default given here.
constexpr ViewFlag viewFlags[] = {
    {L"showPartLabel", &OptionsValues::showPartLabel, false},
    {L"showPartName", &OptionsValues::showPartName, false},
    {L"showPartDimensions", &OptionsValues::showPartDimensions, true},
    {L"showSheetDimensions", &OptionsValues::showSheetDimensions, true},
    {L"windowAutoscale", &OptionsValues::windowAutoscale, false},
    {L"reportAutoscale", &OptionsValues::reportAutoscale, false},
};

struct FontSection {
    const wchar_t* section;
    FontSetting OptionsValues::*member;
};
constexpr FontSection fontSections[] = {
    {L"ViewOptions/labelsFont", &OptionsValues::labelsFont},
    {L"ViewOptions/dimensionsFont", &OptionsValues::dimensionsFont},
};

struct ColourSection {
    const wchar_t* section;
    ColourSetting OptionsValues::*member;
    ColourSetting defaultValue;
};
// The three numbers follow ColourSetting's member order, red, green, blue; load passes them on one
// by one as the defaults of the separate keys.
const ColourSection colourSections[] = {
    {L"ViewOptions/partsColor", &OptionsValues::partsColour, {192, 223, 192}},
    {L"ViewOptions/sheetsColor", &OptionsValues::sheetsColour, {192, 192, 223}},
};

struct UnitSection {
    const wchar_t* section;
    UnitSetting OptionsValues::*member;
};
// Walked by save only; load takes the units from the formats the program is running with.
constexpr UnitSection unitSections[] = {
    {L"UnitsOptions/linear", &OptionsValues::linear},
    {L"UnitsOptions/length", &OptionsValues::length},
    {L"UnitsOptions/area", &OptionsValues::area},
};

// Brings a stored component into 0 to 255, so 300 becomes 255 and -5 becomes 0.
std::int32_t colourComponent(tools::PropertyRegistry& registry, const wchar_t* name,
                             std::int32_t defaultValue) {
    return std::clamp(registry.getInt(name, defaultValue), 0, 255);
}

// Inverts the format's scale into the size shown: a scale of 1000 for millimetres becomes 0.001.
// save inverts it back.
UnitSetting unitOf(const domains::FloatingPointDomain& format) {
    return {format.name, 1 / format.scale, format.precision};
}

}  // namespace

int powerPosition(double power) { return clampedPosition(power, OptionsValues::maxPower); }

// Rounds twice the value to the nearest position, halves upwards: load's default 0.4 gives
// floor(1.3) = 1, 0.75 gives floor(2.0) = 2, and 0.2 gives floor(0.9) = 0.
int patternCostPosition(double patternCost) {
    if (std::isnan(patternCost)) return 0;
    return clampedPosition(std::floor(patternCost * 2 + 0.5), OptionsValues::patternCostSteps);
}

void OptionsValues::setPower(int position) { power = std::clamp(position, 0, maxPower); }

void OptionsValues::setPatternCost(int position) {
    patternCost = std::clamp(position, 0, patternCostSteps);
}

// NaN is ignored, so the unit keeps its former scale. The lower bound above zero keeps the
// reciprocal that save writes finite, between 0.1 and 1000000.
void OptionsValues::setUnitScale(UnitSetting& unit, double shownScale) {
    if (std::isnan(shownScale)) return;
    unit.shownScale = std::clamp(shownScale, minShownScale, maxShownScale);
}

void OptionsValues::setUnitPrecision(UnitSetting& unit, std::int32_t precision) {
    unit.precision = std::clamp(precision, 0, maxPrecision);
}

OptionsValues OptionsValues::load(tools::PropertyRegistry& registry,
                                  const domains::LinearUnits& linearUnits,
                                  const domains::DisplayUnits& display) {
    OptionsValues values;
    registry.section = L"AlgorithmOptions";
    values.power = powerPosition(registry.getDouble(L"power", 1.0));
    values.patternCost = patternCostPosition(registry.getDouble(L"patternCost", 0.4));
    values.fastAlgorithm = registry.getBool(L"fastAlgorithm", false);

    registry.section = L"ViewOptions";
    for (const auto& flag : viewFlags)
        values.*flag.member = registry.getBool(flag.name, flag.defaultValue);

    for (const auto& font : fontSections) {
        registry.section = font.section;
        FontSetting& setting = values.*font.member;
        setting.faceName = registry.getString(L"faceName", L"Arial");
        setting.style = registry.getInt(L"style", 90);
        setting.family = registry.getInt(L"family", 74);
        setting.pointSize = registry.getInt(L"pointSize", 8);
        setting.weight = registry.getInt(L"weight", 90);
        setting.underlined = registry.getBool(L"underlined", false);
    }
    for (const auto& colour : colourSections) {
        registry.section = colour.section;
        ColourSetting& setting = values.*colour.member;
        setting.blue = colourComponent(registry, L"blue", colour.defaultValue.blue);
        setting.green = colourComponent(registry, L"green", colour.defaultValue.green);
        setting.red = colourComponent(registry, L"red", colour.defaultValue.red);
    }

    // The units as this run uses them: changed settings apply at the next start.
    values.linear = unitOf(linearUnits.length);
    values.length = unitOf(display.runningLength);
    values.area = unitOf(display.area);

    registry.section = L"OffcutOptions";
    values.saveOffcuts = registry.getBool(L"saveOffcuts", false);
    values.minWidth = registry.getDouble(L"minWidth", 0.5);
    values.minHeight = registry.getDouble(L"minHeight", 0.5);
    return values;
}

void OptionsValues::save(tools::PropertyRegistry& registry) const {
    registry.section = L"AlgorithmOptions";
    registry.setDouble(L"power", power);
    // Halving undoes the doubling in patternCostPosition: position 1 is stored as 0.5 and loads as
    // 1 again. A stored 0.4 therefore turns into 0.5 after one load and save.
    registry.setDouble(L"patternCost", patternCost * 0.5);
    registry.setBool(L"fastAlgorithm", fastAlgorithm);

    registry.section = L"ViewOptions";
    for (const auto& flag : viewFlags) registry.setBool(flag.name, this->*flag.member);

    for (const auto& font : fontSections) {
        registry.section = font.section;
        const FontSetting& setting = this->*font.member;
        registry.setString(L"faceName", setting.faceName);
        registry.setInt(L"style", setting.style);
        registry.setInt(L"family", setting.family);
        registry.setInt(L"pointSize", setting.pointSize);
        registry.setInt(L"weight", setting.weight);
        registry.setBool(L"underlined", setting.underlined);
    }
    for (const auto& colour : colourSections) {
        registry.section = colour.section;
        const ColourSetting& setting = this->*colour.member;
        registry.setInt(L"red", setting.red);
        registry.setInt(L"green", setting.green);
        registry.setInt(L"blue", setting.blue);
    }
    for (const auto& unit : unitSections) {
        registry.section = unit.section;
        const UnitSetting& setting = this->*unit.member;
        registry.setString(L"name", setting.name);
        // Back to the format's own scale: a shown 0.001 is stored as 1000.
        registry.setDouble(L"scale", 1 / setting.shownScale);
        registry.setInt(L"precision", setting.precision);
    }

    registry.section = L"OffcutOptions";
    registry.setBool(L"saveOffcuts", saveOffcuts);
    registry.setDouble(L"minWidth", minWidth);
    registry.setDouble(L"minHeight", minHeight);
}

}  // namespace qz::Tavrin
