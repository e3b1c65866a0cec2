/*
 * Checks the domains that turn text into bounded values and print them back. The table tests pass
 * each text through outcomeOf, which maps the exception type to an Outcome and keeps the message,
 * so one row can state how parsing ends and how its message begins. Messages are compared by their
 * start because a source position follows. The floating point cases also show that a value is
 * scaled and rounded to the step before its bounds are checked.
 */
#include <clocale>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "domains/bool_domain.h"
#include "domains/domain_errors.h"
#include "domains/floating_point_domain.h"
#include "domains/integer_domain.h"
#include "domains/string_domain.h"
#include "tools/errors.h"
#include "tools/text.h"

namespace qz::domains {
namespace {

enum class Outcome { Value, Invalid, Under, Over };

// Runs parse and says how it ended; message receives the error text.
template <class T>
Outcome outcomeOf(const std::function<T()>& parse, T& value, std::string& message) {
    // On an error `value` keeps what the caller put in. An exception of another type isn't caught
    // here and fails the test.
    try {
        value = parse();
        return Outcome::Value;
    } catch (const invalid_domain_value& e) {
        message = e.what();
        return Outcome::Invalid;
    } catch (const under_bound_value& e) {
        message = e.what();
        return Outcome::Under;
    } catch (const over_bound_value& e) {
        message = e.what();
        return Outcome::Over;
    }
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can match at the start alone. An empty prefix matches
    // any text, so a row with an empty message leaves the wording unchecked.
    return text.rfind(prefix, 0) == 0;
}

TEST(IntegerDomainTest, ParsesWithinBounds) {
    struct Case {
        std::wstring text;
        Outcome outcome;
        std::int32_t value;
        std::string message;
    };
    const IntegerDomain levels(L"ур.", 0, 9);
    // A leading blank or plus sign is accepted, a trailing blank isn't. Text too large for 32 bits
    // counts as malformed, whereas 10 can be read and is then found to be above 9. Digits of other
    // scripts are refused.
    const Case cases[] = {
        {L" 7", Outcome::Value, 7, ""},
        {L"+5", Outcome::Value, 5, ""},
        {L"7 ", Outcome::Invalid, 0, "Некорректный числовой формат [7 ], ["},
        {L"", Outcome::Invalid, 0, "Некорректный числовой формат [], ["},
        {L"99999999999", Outcome::Invalid, 0, "Некорректный числовой формат [99999999999]"},
        {L"7.0", Outcome::Invalid, 0, ""},
        {L"+-5", Outcome::Invalid, 0, ""},
        {L"٣", Outcome::Invalid, 0, ""},
        {L"10", Outcome::Over, 0, "Значение [10] находится вне диапазона [0...9], ["},
        {L"-1", Outcome::Under, 0, "Значение [-1] находится вне диапазона [0...9], ["},
    };
    for (const auto& c : cases) {
        // Starts outside the bounds 0 to 9, so a parse that returned without a real result
        // couldn't match a row by chance.
        std::int32_t value = -100;
        std::string message;
        EXPECT_EQ(outcomeOf<std::int32_t>([&] { return levels.fromString(c.text); }, value,
                                          message),
                  c.outcome)
            << tools::toNarrow(c.text);
        if (c.outcome == Outcome::Value) { EXPECT_EQ(value, c.value); }
        EXPECT_TRUE(startsWith(message, c.message)) << message;
    }
}

TEST(IntegerDomainTest, FullRangeAndPrinting) {
    const IntegerDomain all(L"", std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(all.fromString(L"-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(all.fromString(L"2147483647"), std::numeric_limits<std::int32_t>::max());
    // One more than the largest 32-bit value can't be held and compared with a bound, so it is a
    // format error and not an over-bound one.
    EXPECT_THROW(all.fromString(L"2147483648"), invalid_domain_value);
    EXPECT_EQ(all.toString(-1234567), L"-1234567");
    // Bounds in the wrong order are refused on construction, before any text is parsed.
    EXPECT_THROW(IntegerDomain(L"", 5, 4), tools::assertion_failed);
}

// Bounds and step are in metres and the text is divided by 1000, so the limit of 100 appears as
// 100000 in messages and the step is a hundredth of a millimetre. Each test gets a new object, so
// one may change the precision without touching another.
class LengthDomainTest : public ::testing::Test {
protected:
    // Millimetres shown without decimals, stored in metres.
    FloatingPointDomain length{0, L"мм.", 0.00001, 0, 100, 1000};
};

TEST_F(LengthDomainTest, ParsesDisplayTextsIntoMetres) {
    struct Case {
        std::wstring text;
        Outcome outcome;
        double value;
        std::string message;
    };
    // Rounding decides the cases near a bound: -0.004 is -0.000004 m and rounds to 0, which is
    // allowed, while -0.006 rounds to -0.00001 m and falls below. Messages print without decimals,
    // which is why that value appears as -0. In the same way 100000.004 rounds to the limit and
    // 100000.006 goes past it.
    const Case cases[] = {
        {L"600", Outcome::Value, 0.6, ""},
        {L" 1234.56", Outcome::Value, 1.23456, ""},
        {L"-0.004", Outcome::Value, 0, ""},
        {L"1e3", Outcome::Value, 1, ""},
        {L"100000.004", Outcome::Value, 100, ""},
        {L"600,5", Outcome::Invalid, 0, "Некорректный числовой формат [600,5], ["},
        {L"600 ", Outcome::Invalid, 0, ""},
        {L"", Outcome::Invalid, 0, ""},
        {L"nan", Outcome::Invalid, 0, ""},
        {L"inf", Outcome::Invalid, 0, ""},
        {L"1e999", Outcome::Invalid, 0, ""},
        {L"-0.006", Outcome::Under, 0, "Значение [-0] не входит в диапазон [0...100000], ["},
        {L"100000.006", Outcome::Over, 0, "Значение [100000] не входит в диапазон [0...100000], ["},
    };
    for (const auto& c : cases) {
        double value = -1;
        std::string message;
        EXPECT_EQ(outcomeOf<double>([&] { return length.fromString(c.text); }, value, message),
                  c.outcome)
            << tools::toNarrow(c.text);
        if (c.outcome == Outcome::Value) { EXPECT_NEAR(value, c.value, 1e-12); }
        EXPECT_TRUE(startsWith(message, c.message)) << message;
    }
}

TEST_F(LengthDomainTest, PrintsScaledWithItsPrecisionWhateverTheLocale) {
    // A locale with a decimal comma must not reach the texts.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    EXPECT_EQ(length.toString(0.6), L"600");
    length.precision = 1;
    EXPECT_EQ(length.toString(0.6), L"600.0");
    // Precision affects the printing: 1.23456 m is 1234.56 mm, shown with one decimal as 1234.6.
    EXPECT_EQ(length.toString(1.23456), L"1234.6");
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST_F(LengthDomainTest, RoundsToTheStep) {
    // 0.123456 is 12345.6 steps and goes up to 12346; the next value, 12345.4 steps, goes down.
    EXPECT_DOUBLE_EQ(length.round(0.123456), 0.12346);
    EXPECT_DOUBLE_EQ(length.round(0.123454), 0.12345);
    // This is 1e35 steps, more than a 64-bit integer can hold, so rounding through an integer
    // would overflow. The value has to come back unchanged.
    EXPECT_EQ(length.round(1e30), 1e30);
    EXPECT_EQ(length.round(-0.0000049), 0);
}

TEST(FloatingPointDomainTest, StorageFormHasThreeExponentDigits) {
    const FloatingPointDomain plain(5, L"", 2.2250738585072014e-308, -1.7976931348623157e+308,
                                    1.7976931348623157e+308, 1);
    // The exponent is padded to three digits, where C printing would give two. The six decimals
    // don't follow the precision of 5 passed to the constructor.
    EXPECT_EQ(plain.toStorageString(0.125), L"1.250000e-001");
    EXPECT_EQ(plain.toStorageString(-1234.5), L"-1.234500e+003");
    EXPECT_EQ(plain.toStorageString(1e300), L"1.000000e+300");
    EXPECT_EQ(plain.toStorageString(0), L"0.000000e+000");
    // Both exponent forms read back.
    EXPECT_DOUBLE_EQ(plain.fromString(L"1.250000e-001"), 0.125);
    EXPECT_DOUBLE_EQ(plain.fromString(L"1.250000e-01"), 0.125);
    // Storage keeps seven significant digits, so 0.123456789 is written as 1.234568e-001 and the
    // rest is lost.
    EXPECT_DOUBLE_EQ(plain.fromString(plain.toStorageString(0.123456789)), 0.1234568);
    EXPECT_THROW(FloatingPointDomain(0, L"", 1, 2, 1, 1), tools::assertion_failed);
}

TEST(FloatingPointDomainTest, SinglePrecisionKeepsHugeValues) {
    const SingleFloatingPointDomain single(2, L"", 0.01f, 0, 1e30f, 1);
    EXPECT_FLOAT_EQ(single.fromString(L"12.344"), 12.34f);
    EXPECT_EQ(single.round(1e20f), 1e20f);
}

TEST(BoolDomainTest, OnlyExactTextsParse) {
    const BoolDomain domain;
    EXPECT_TRUE(domain.fromString(L"true"));
    EXPECT_FALSE(domain.fromString(L"false"));
    for (const wchar_t* text : {L"True", L" true", L"1", L"", L"false "}) {
        try {
            domain.fromString(text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << tools::toNarrow(text);
        } catch (const invalid_domain_value& e) {
            EXPECT_TRUE(startsWith(e.what(), "Некорректный формат булевского значения [" +
                                                 tools::toNarrow(text) + "], ["));
        }
    }
    EXPECT_EQ(domain.toString(true), L"true");
    EXPECT_EQ(domain.toString(false), L"false");
}

TEST(StringDomainTest, LengthWithinBounds) {
    const StringDomain code{0, 20};
    // Length is counted in characters: these 20 Cyrillic letters take 40 bytes in UTF-8 and must
    // still fit a limit of 20.
    const std::wstring twenty(20, L'ж');
    EXPECT_EQ(code.fromString(twenty), twenty);
    EXPECT_EQ(code.fromString(L""), L"");
    const std::wstring longer = twenty + L"й";
    try {
        code.fromString(longer);
        FAIL();
    } catch (const over_bound_value& e) {
        // The message shows the text itself; "," without a blank before the place.
        EXPECT_TRUE(startsWith(e.what(), "Длина [" + tools::toNarrow(longer) +
                                             "] должна находится в пределах [0...20],[string_domain.cpp, "))
            << e.what();
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_THROW((StringDomain{2, 5}.fromString(L"a")), under_bound_value);
}

}  // namespace
}  // namespace qz::domains
