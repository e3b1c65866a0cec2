#include "dpm/type_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz::dpm {
namespace {

const std::vector<std::wstring> names = {L"Zeta", L"Abacus", L"abbey", L"Дуб", L"дсп 16", L"A"};

TypeAheadSearch::Result typeInto(TypeAheadSearch& search, wchar_t c, bool tipCurrent = true) {
    auto result = search.type(c, tipCurrent, static_cast<int>(names.size()),
                              [](int row) { return names[row]; });
    search.keep(result.prefix);
    return result;
}

TEST(TypeAheadTest, SearchSequences) {
    struct Step {
        wchar_t c;
        bool tipCurrent;
        std::wstring prefix;
        int row;  // -1: no match, the cursor stays
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        // "a", "b": the first row beginning with AB in any letter case.
        {"ab", {{L'a', true, L"A", 1}, {L'b', true, L"AB", 1}, {L'b', true, L"ABB", 2}}},
        // A prefix longer than the text does not match it ("A" is one letter).
        {"longer than text", {{L'a', true, L"A", 1}, {L'x', true, L"AX", -1}}},
        // No match keeps the prefix growing, the cursor where it was.
        {"no match", {{L'q', true, L"Q", -1}, {L'z', true, L"QZ", -1}}},
        // Cyrillic letters and spaces take part like any other character.
        {"cyrillic", {{L'д', true, L"Д", 3}, {L'с', true, L"ДС", 4}, {L'п', true, L"ДСП", 4},
                      {L' ', true, L"ДСП ", 4}}},
        // Once the tip has closed itself the next character starts again.
        {"tip closed", {{L'a', true, L"A", 1}, {L'z', false, L"Z", 0}}},
    };
    for (const Case& c : cases) {
        TypeAheadSearch search;
        for (const Step& step : c.steps) {
            const auto result = typeInto(search, step.c, step.tipCurrent);
            EXPECT_EQ(result.prefix, step.prefix) << c.name;
            EXPECT_EQ(result.tipText(), step.prefix + L"...") << c.name;
            EXPECT_EQ(result.row.value_or(-1), step.row) << c.name;
        }
    }
}

TEST(TypeAheadTest, ResetRestartsTheSearch) {
    TypeAheadSearch search;
    typeInto(search, L'a');
    typeInto(search, L'b');
    search.reset();  // Backspace, Escape, or the cursor moved by other means
    const auto result = typeInto(search, L'z');
    EXPECT_EQ(result.prefix, L"Z");
    EXPECT_EQ(result.row, 0);
}

TEST(TypeAheadTest, EmptyColumnMatchesNothing) {
    TypeAheadSearch search;
    const auto result = search.type(L'a', true, 0, [](int) { return std::wstring(); });
    EXPECT_FALSE(result.row);
    EXPECT_EQ(result.prefix, L"A");
}

TEST(TypeAheadTest, PrintableCharacters) {
    struct Case {
        wchar_t c;
        bool printable;
    };
    const Case cases[] = {{L'a', true}, {L' ', true}, {L'Я', true}, {L'ё', true}, {L'€', true},
                          {L'\t', false}, {L'\r', false}, {0x1B, false}, {0x7F, false},
                          {0x85, false}, {0xD800, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isTypeAheadCharacter(c.c), c.printable) << static_cast<int>(c.c);
}

}  // namespace
}  // namespace qz::dpm
