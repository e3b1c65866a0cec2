/*
 * Checks how a registry turns typed values into stored texts and back, in memory only and without
 * saving. Setters and getters work on the current section, which prefixes each name to form the
 * key, so changing the section changes which entry a name means. A getter returns the caller's
 * default when the key is absent or its text does not parse.
 */
#include "tools/property_registry.h"

#include <gtest/gtest.h>

namespace qz::tools {
namespace {

// No file is there to load, so each test starts with an empty map.
PropertyRegistry emptyRegistry() { return PropertyRegistry(L"/nonexistent/properties.xml"); }

TEST(PropertyRegistryTest, GettersFallBackOnAbsentOrBadTexts) {
    auto registry = emptyRegistry();
    registry.section = L"Test";
    EXPECT_TRUE(registry.properties().empty());
    EXPECT_EQ(registry.getInt(L"n", 3), 3);

    struct Case {
        const wchar_t* stored;
        std::int32_t asInt;
        double asDouble;
        bool asBool;
    };
    // Here -1 and false mean that the default came back. A leading space is accepted, a trailing
    // one is not, and 99999999999 exceeds 32 bits, so only the double reads it.
    const Case cases[] = {
        {L"12", 12, 12, false},
        {L" 12", 12, 12, false},
        {L"12 ", -1, -1, false},
        {L"12abc", -1, -1, false},
        {L"99999999999", -1, 99999999999.0, false},
        {L"0,5", -1, -1, false},
        {L"1.250000e-001", -1, 0.125, false},
        {L"true", -1, -1, true},
        {L"True", -1, -1, false},
        {L"", -1, -1, false},
    };
    for (const auto& c : cases) {
        registry.setString(L"v", c.stored);
        EXPECT_EQ(registry.getInt(L"v", -1), c.asInt);
        EXPECT_EQ(registry.getDouble(L"v", -1), c.asDouble);
        EXPECT_EQ(registry.getBool(L"v", false), c.asBool);
        EXPECT_EQ(registry.getString(L"v", L"default"), c.stored);
    }
}

TEST(PropertyRegistryTest, SettersWriteStorageTexts) {
    auto registry = emptyRegistry();
    registry.section = L"UnitsOptions/linear";
    registry.setDouble(L"scale", 0.123456789);
    registry.setInt(L"precision", -5);
    registry.setBool(L"flag", true);
    // Six decimals and a three-digit exponent: 0.123456789 is rounded to 1.234568e-001.
    EXPECT_EQ(registry.properties().at(L"UnitsOptions/linear/scale"), L"1.234568e-001");
    EXPECT_EQ(registry.getDouble(L"scale", 0), 0.1234568);
    EXPECT_EQ(registry.properties().at(L"UnitsOptions/linear/precision"), L"-5");
    EXPECT_EQ(registry.properties().at(L"UnitsOptions/linear/flag"), L"true");

    // One name in two sections is two keys.
    registry.section = L"Other";
    EXPECT_EQ(registry.getInt(L"precision", 9), 9);
    EXPECT_EQ(registry.makeKey(L"precision"), L"Other/precision");

    // valueAt inserts an empty value; getString then gives it, not the default.
    EXPECT_EQ(registry.valueAt(L"Other/empty"), L"");
    EXPECT_EQ(registry.getString(L"empty", L"default"), L"");
}

}  // namespace
}  // namespace qz::tools
