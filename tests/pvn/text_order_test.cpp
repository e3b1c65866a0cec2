#include <gtest/gtest.h>

#include "pvn/text_order.h"

namespace qz::pvn {
namespace {

TEST(TextOrderTest, ByUtf16CodeUnitsWithAProperPrefixFirst) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    };
    const Case cases[] = {
        {L"", L"a", true},
        {L"a", L"", false},
        {L"Дуб", L"Дуб", false},
        {L"Дуб", L"Дуб 2", true},          // a proper prefix first
        {L"Б", L"а", true},                // upper case Cyrillic before lower case
        {L"Z", L"Б", true},                // Latin before Cyrillic
        {L"\U0001F600", L"\uFF01", true},  // a surrogate pair (0xD83D ...) before 0xFF01
        {L"\uFF01", L"\U0001F600", false},
        {L"\U0001F600", L"\U0001F601", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.a)) + " < " +
                     ::testing::PrintToString(std::wstring(c.b)));
        EXPECT_EQ(lessByCodeUnits(c.a, c.b), c.less);
    }
}

}  // namespace
}  // namespace qz::pvn
