/*
 * Tests the values behind the options dialog: loading them from the property registry, limiting
 * them to what the controls can show, and saving them back. The fixture loads in the order the
 * program's types require, linear units, then display units, then the option values. Several
 * values differ between registry and dialog, such as slider positions and unit scales, so most
 * tests make the trip in both directions. Registry keys are written relative to the section set
 * beforehand.
 */
#include "app/core/shell/options_values.h"

#include <gtest/gtest.h>

#include "domains/unit_formats.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {
namespace {

// Each test gets its own fixture and with it a new registry, so nothing stored by one test reaches
// the next.
class OptionsValuesTest : public ::testing::Test {
protected:
    // Reads the registry as it is at the moment of the call. The linear units come first because
    // the display units are built from them.
    OptionsValues load() {
        const auto linear = domains::LinearUnits::fromSettings(registry);
        const auto display = domains::DisplayUnits::fromSettings(registry, linear);
        return OptionsValues::load(registry, linear, display);
    }
    // Looks up the full key, section path included, and returns the text as stored. The marker
    // sets a missing key apart from one holding an empty text.
    std::wstring stored(const std::wstring& key) {
        const auto found = registry.properties().find(key);
        return found == registry.properties().end() ? L"<absent>" : found->second;
    }

    // The path names no existing file, so the registry starts without properties and the defaults
    // show.
    tools::PropertyRegistry registry{L"/nonexistent/properties.xml"};
};

TEST_F(OptionsValuesTest, DefaultsWithAnEmptyRegistry) {
    const auto values = load();
    EXPECT_EQ(values.power, 1);
    EXPECT_EQ(values.patternCost, 1);  // the middle of three positions
    EXPECT_FALSE(values.fastAlgorithm);
    EXPECT_FALSE(values.showPartName);
    EXPECT_FALSE(values.showPartLabel);
    EXPECT_TRUE(values.showPartDimensions);
    EXPECT_TRUE(values.showSheetDimensions);
    EXPECT_FALSE(values.windowAutoscale);
    EXPECT_FALSE(values.reportAutoscale);
    // Both fonts share the same defaults.
    for (const auto* font : {&values.labelsFont, &values.dimensionsFont}) {
        EXPECT_EQ(font->faceName, L"Arial");
        EXPECT_EQ(font->pointSize, 8);
        EXPECT_EQ(font->style, 90);
        EXPECT_EQ(font->family, 74);
        EXPECT_EQ(font->weight, 90);
        EXPECT_FALSE(font->underlined);
    }
    EXPECT_EQ(values.partsColour.red, 192);
    EXPECT_EQ(values.partsColour.green, 223);
    EXPECT_EQ(values.partsColour.blue, 192);
    EXPECT_EQ(values.sheetsColour.blue, 223);
    EXPECT_EQ(values.linear.name, L"мм.");
    EXPECT_DOUBLE_EQ(values.linear.shownScale, 0.001);  // the reciprocal of 1000
    EXPECT_EQ(values.linear.precision, 0);
    EXPECT_EQ(values.length.name, L"м/п");
    EXPECT_EQ(values.length.precision, 3);
    EXPECT_EQ(values.area.name, L"кв.м.");
    EXPECT_EQ(values.area.precision, 2);
    EXPECT_FALSE(values.saveOffcuts);
    EXPECT_DOUBLE_EQ(values.minWidth, 0.5);
    EXPECT_DOUBLE_EQ(values.minHeight, 0.5);
}

TEST_F(OptionsValuesTest, SavingTheDefaultsWritesEveryKey) {
    // Saving converts back to the stored form: slider position 1 of 0 to 2 becomes 0.5, and a
    // shown scale of 0.001 becomes 1000.
    load().save(registry);
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"AlgorithmOptions/power", L"1.000000e+000"},
        {L"AlgorithmOptions/patternCost", L"5.000000e-001"},  // the slider's step, not 0.4
        {L"AlgorithmOptions/fastAlgorithm", L"false"},
        {L"ViewOptions/showPartDimensions", L"true"},
        {L"ViewOptions/reportAutoscale", L"false"},
        {L"ViewOptions/labelsFont/faceName", L"Arial"},
        {L"ViewOptions/dimensionsFont/weight", L"90"},
        {L"ViewOptions/partsColor/green", L"223"},
        {L"ViewOptions/sheetsColor/blue", L"223"},
        {L"UnitsOptions/linear/scale", L"1.000000e+003"},
        {L"UnitsOptions/linear/name", L"мм."},
        {L"UnitsOptions/area/precision", L"2"},
        {L"OffcutOptions/minHeight", L"5.000000e-001"},
        {L"OffcutOptions/saveOffcuts", L"false"},
    };
    for (const auto& [key, text] : expected) EXPECT_EQ(stored(key), text) << key;
    // Three algorithm keys, six view flags, two fonts of six keys, two colours of three, three
    // units of three and three offcut keys make 39. The total catches a key that is missing or
    // extra, which the samples above would not.
    EXPECT_EQ(registry.properties().size(), 3u + 6u + 2 * 6u + 2 * 3u + 3 * 3u + 3u);
}

// Stored texts, the slider positions they load as, and the cost written back afterwards. Power
// needs no such column, because its position is itself the saved value.
struct SliderCase {
    const wchar_t* power;
    int powerPosition;
    const wchar_t* patternCost;
    int costPosition;
    double savedCost;
};

// Power drops its fraction and is held to 0 to 10: 2.7 gives 2, 0.9 gives 0 and 15 gives 10. The
// cost goes to the nearest half, with ties upwards: 0.24 gives position 0, 0.25 and 0.74 give 1,
// 0.75 gives 2. Text that is no number falls back to the default of 1.
TEST_F(OptionsValuesTest, SlidersTakeStoredValuesInSteps) {
    const SliderCase cases[] = {
        {L"2.7", 2, L"0.74", 1, 0.5},   {L"15", 10, L"0.75", 2, 1.0},
        {L"-3", 0, L"-1", 0, 0.0},      {L"nonsense", 1, L"7", 2, 1.0},
        {L"10", 10, L"0.24", 0, 0.0},   {L"0.9", 0, L"0.25", 1, 0.5},
    };
    for (const auto& c : cases) {
        registry.section = L"AlgorithmOptions";
        registry.setString(L"power", c.power);
        registry.setString(L"patternCost", c.patternCost);
        const auto values = load();
        EXPECT_EQ(values.power, c.powerPosition) << c.power;
        EXPECT_EQ(values.patternCost, c.costPosition) << c.patternCost;
        values.save(registry);
        // The short keys below depend on the current section, so it is set again instead of
        // relying on what save leaves behind.
        registry.section = L"AlgorithmOptions";
        // The fallback of -1 is outside the slider's range, so a missing key cannot pass for a
        // saved value.
        EXPECT_DOUBLE_EQ(registry.getDouble(L"power", -1), c.powerPosition);
        EXPECT_DOUBLE_EQ(registry.getDouble(L"patternCost", -1), c.savedCost);
    }
}

// The limits seen here are 0 to 10 for power, 0 as the lowest cost position, 0.000001 to 10 for a
// shown scale and 0 to 5 for precision. Values outside are moved to the nearest limit and not
// refused.
TEST_F(OptionsValuesTest, SettersClampToWhatTheControlsAllow) {
    auto values = load();
    values.setPower(12);
    EXPECT_EQ(values.power, 10);
    values.setPatternCost(-1);
    EXPECT_EQ(values.patternCost, 0);
    values.setUnitScale(values.linear, 0);
    EXPECT_DOUBLE_EQ(values.linear.shownScale, 0.000001);
    values.setUnitScale(values.area, 25);
    EXPECT_DOUBLE_EQ(values.area.shownScale, 10);
    values.setUnitPrecision(values.length, 9);
    EXPECT_EQ(values.length.precision, 5);
    values.setUnitPrecision(values.length, -2);
    EXPECT_EQ(values.length.precision, 0);
    values.save(registry);
    registry.section = L"UnitsOptions/linear";
    // The registry holds the reciprocal of the shown scale, here 1 / 0.000001. The lower limit on
    // the shown scale is what keeps this finite when zero is entered.
    EXPECT_DOUBLE_EQ(registry.getDouble(L"scale", 0), 1000000);  // never a division by zero
}

TEST_F(OptionsValuesTest, StoredValuesComeBackAndUnitsComeFromTheFormats) {
    registry.section = L"ViewOptions";
    registry.setBool(L"showPartName", true);
    registry.section = L"ViewOptions/dimensionsFont";
    registry.setString(L"faceName", L"DejaVu Sans");
    registry.setInt(L"pointSize", 11);
    registry.setInt(L"weight", 92);
    registry.section = L"ViewOptions/sheetsColor";
    registry.setInt(L"red", 300);  // a damaged file: held to a colour component
    registry.section = L"UnitsOptions/linear";
    registry.setString(L"name", L"см.");
    registry.setDouble(L"scale", 100);
    registry.setInt(L"precision", 1);
    registry.section = L"OffcutOptions";
    registry.setDouble(L"minWidth", 0.3);

    auto values = load();
    EXPECT_TRUE(values.showPartName);
    EXPECT_EQ(values.dimensionsFont.faceName, L"DejaVu Sans");
    EXPECT_EQ(values.dimensionsFont.pointSize, 11);
    EXPECT_EQ(values.dimensionsFont.weight, 92);
    // The other font keeps its default, which shows that the two sections are read separately.
    EXPECT_EQ(values.labelsFont.faceName, L"Arial");
    EXPECT_EQ(values.sheetsColour.red, 255);
    EXPECT_EQ(values.linear.name, L"см.");
    // A stored scale of 100 is shown as 1 / 100.
    EXPECT_DOUBLE_EQ(values.linear.shownScale, 0.01);
    EXPECT_EQ(values.linear.precision, 1);
    EXPECT_DOUBLE_EQ(values.minWidth, 0.3);

    // Only some values are changed before saving; minWidth must come through load and save as it
    // was.
    values.minHeight = 0.2;
    values.linear.name = L"м.";
    values.setUnitScale(values.linear, 1);
    values.save(registry);
    registry.section = L"OffcutOptions";
    EXPECT_DOUBLE_EQ(registry.getDouble(L"minWidth", 0), 0.3);
    EXPECT_DOUBLE_EQ(registry.getDouble(L"minHeight", 0), 0.2);
    registry.section = L"UnitsOptions/linear";
    EXPECT_EQ(registry.getString(L"name", L""), L"м.");
    // A scale of 1 is its own reciprocal, so it reads the same in both forms.
    EXPECT_DOUBLE_EQ(registry.getDouble(L"scale", 0), 1);
}

}  // namespace
}  // namespace qz::Tavrin
