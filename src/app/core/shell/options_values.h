#pragma once
// Every setting that the options dialog edits, loaded from the settings
// registry and the unit formats and saved back into the registry. The
// dialog only shows and edits these values; Cancel leaves the registry as it was.
#include <cstdint>
#include <string>

namespace qz::tools {
class PropertyRegistry;
}
namespace qz::domains {
struct LinearUnits;
struct DisplayUnits;
}

namespace qz::Tavrin {

// A font as the settings keep it, in the toolkit's legacy codes.
struct FontSetting {
    std::wstring faceName = L"Arial";
    std::int32_t style = 90;   // normal
    std::int32_t family = 74;  // swiss
    std::int32_t pointSize = 8;
    std::int32_t weight = 90;  // normal
    bool underlined = false;
};

struct ColourSetting {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

// A unit as the dialog shows it: its scale is the unit's size in base
// units (millimetres show as 0.001), the reciprocal of the format's scale.
struct UnitSetting {
    std::wstring name;
    double shownScale = 1;
    std::int32_t precision = 0;
};

class OptionsValues {
public:
    static constexpr int maxPower = 10;
    static constexpr int patternCostSteps = 2;  // slider positions 0..2, saved as 0, 0.5, 1
    static constexpr double minShownScale = 0.000001;
    static constexpr double maxShownScale = 10;
    static constexpr int maxPrecision = 5;

    static OptionsValues load(tools::PropertyRegistry& registry, const domains::LinearUnits& linear,
                              const domains::DisplayUnits& display);
    // Writes every key, changed or not.
    void save(tools::PropertyRegistry& registry) const;

    // Setters keep the values within what the dialog's controls allow.
    void setPower(int position);
    void setPatternCost(int position);
    void setUnitScale(UnitSetting& unit, double shownScale);
    void setUnitPrecision(UnitSetting& unit, std::int32_t precision);

    int power = 1;
    int patternCost = 1;
    bool fastAlgorithm = false;

    bool showPartName = false;
    bool showPartLabel = false;
    bool showPartDimensions = true;
    bool showSheetDimensions = true;
    bool windowAutoscale = false;
    bool reportAutoscale = false;

    FontSetting labelsFont;
    FontSetting dimensionsFont;
    ColourSetting partsColour{192, 223, 192};
    ColourSetting sheetsColour{192, 192, 223};

    UnitSetting linear;
    UnitSetting length;
    UnitSetting area;

    bool saveOffcuts = false;
    double minWidth = 0.5;  // metres
    double minHeight = 0.5;
};

// Slider positions of stored values: power truncated, pattern cost rounded
// from twice its value; out-of-range values (the file is outside input) at
// the nearest end.
int powerPosition(double power);
int patternCostPosition(double patternCost);

}  // namespace qz::Tavrin
