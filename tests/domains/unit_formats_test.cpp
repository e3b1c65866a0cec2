/*
 * Checks how number formats are derived from settings: with none, with centimetres, and with
 * values that make no unit. LinearUnits is built from the registry first, and DisplayUnits then
 * takes the registry together with it, so a changed linear unit also reaches the display formats.
 */
#include "domains/unit_formats.h"

#include <gtest/gtest.h>

#include "tools/property_registry.h"

namespace qz::domains {
namespace {

// The path leads to no file, so the registry starts without values and what a test doesn't set
// comes from the defaults.
tools::PropertyRegistry emptySettings() { return tools::PropertyRegistry(L"/nonexistent/properties.xml"); }

TEST(UnitFormatsTest, DefaultsWithoutSettings) {
    auto settings = emptySettings();
    const auto linear = LinearUnits::fromSettings(settings);
    EXPECT_EQ(linear.length.scale, 1000);
    EXPECT_EQ(linear.length.precision, 0);
    EXPECT_DOUBLE_EQ(linear.length.step, 0.00001);
    EXPECT_EQ(linear.length.name, L"мм.");
    EXPECT_EQ(linear.area.name, L"кв. м.");

    const auto display = DisplayUnits::fromSettings(settings, linear);
    EXPECT_EQ(display.smallLength.scale, 1000);
    EXPECT_EQ(display.smallLength.precision, 1);
    EXPECT_DOUBLE_EQ(display.smallLength.step, 0.00001);
    EXPECT_EQ(display.runningLength.scale, 1);
    EXPECT_EQ(display.runningLength.precision, 3);
    EXPECT_DOUBLE_EQ(display.runningLength.step, 0.00001);
    EXPECT_EQ(display.runningLength.name, L"м/п");
    EXPECT_EQ(display.area.precision, 2);
    EXPECT_DOUBLE_EQ(display.area.step, 0.0001);
    EXPECT_EQ(display.area.name, L"кв.м.");
    EXPECT_EQ(display.pieces.name, L"шт.");
    EXPECT_EQ(display.money.name, L"руб.");
    EXPECT_EQ(display.catalogueNameText.maxLength, 127u);
}

TEST(UnitFormatsTest, CentimetresFromSettings) {
    auto settings = emptySettings();
    // The section is put before the names used below, giving paths such as
    // UnitsOptions/linear/scale, which a later test writes in full.
    settings.section = L"UnitsOptions/linear";
    settings.setDouble(L"scale", 100);
    settings.setInt(L"precision", 1);
    settings.setString(L"name", L"см.");
    const auto linear = LinearUnits::fromSettings(settings);
    // The step is two decimal places finer than the display: one decimal at scale 100 gives 1 /
    // (100 * 1000) = 0.00001 m. The default, no decimals at scale 1000, gives 1 / (1000 * 100),
    // the same step.
    EXPECT_DOUBLE_EQ(linear.length.step, 1.0 / (100 * 1000));
    EXPECT_EQ(linear.length.toString(0.123), L"12.3");
    EXPECT_EQ(linear.length.name, L"см.");
    const auto display = DisplayUnits::fromSettings(settings, linear);
    // Small lengths show one decimal more than ordinary ones, so with a linear precision of 1 the
    // value 0.0123 m prints as 1.23 cm.
    EXPECT_EQ(display.smallLength.toString(0.0123), L"1.23");
}

TEST(UnitFormatsTest, SettingsThatMakeNoUnitAreIgnored) {
    struct Case {
        const wchar_t* scale;
        const wchar_t* precision;
    };
    const Case cases[] = {{L"0", L"-2"}, {L"-1000", L"7"}, {L"inf", L"400"}, {L"nan", L"x"}};
    for (const auto& c : cases) {
        auto settings = emptySettings();
        // Written as raw text, because a value such as "x" couldn't be passed to setInt.
        settings.valueAt(L"UnitsOptions/linear/scale") = c.scale;
        settings.valueAt(L"UnitsOptions/linear/precision") = c.precision;
        const auto linear = LinearUnits::fromSettings(settings);
        EXPECT_EQ(linear.length.scale, 1000);
        EXPECT_EQ(linear.length.precision, 0);
        EXPECT_DOUBLE_EQ(linear.length.step, 0.00001);
    }
}

TEST(UnitFormatsTest, LengthToleranceAndPercentFormats) {
    auto settings = emptySettings();
    const auto linear = LinearUnits::fromSettings(settings);
    // Lengths count as equal within half a step, 0.000005 m: a difference of 0.000004 passes and
    // 0.000006 doesn't.
    EXPECT_TRUE(linear.equals(1.000004, 1.0));
    EXPECT_FALSE(linear.equals(1.000006, 1.0));
    const auto display = DisplayUnits::fromSettings(settings, linear);
    // The display format takes a value already in percent, the linear one a fraction that it
    // multiplies by 100. Mixing them up would be wrong by a factor of 100.
    EXPECT_EQ(display.percent.toString(12.345), L"12.3");
    EXPECT_EQ(linear.percent.toString(0.12345), L"12.3");
}

TEST(UnitFormatsTest, PowersOfTenAreExact) {
    EXPECT_EQ(powerOfTen(0), 1);
    EXPECT_EQ(powerOfTen(8), 100000000);
    // Compared exactly, with no tolerance: 1e22 is the largest power of ten that a double holds
    // without rounding.
    EXPECT_EQ(powerOfTen(22), 1e22);
    EXPECT_EQ(powerOfTen(-2), 0.01);
}

}  // namespace
}  // namespace qz::domains
