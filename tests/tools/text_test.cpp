/*
 * Checks the conversions between wide text, UTF-8 and UTF-16, and upper-casing. Faulty input never
 * fails: it turns into U+FFFD, so callers get a text in any case. Two tests set the classic locale
 * for the whole process to show that the results do not depend on it.
 */
#include "tools/text.h"

#include <clocale>

#include <gtest/gtest.h>

namespace qz::tools {
namespace {

TEST(TextTest, NarrowIsUtf8WhateverTheLocale) {
    std::setlocale(LC_ALL, "C");
    const std::wstring text = L"Лист ДСП 16 мм — €";
    const std::string narrow = toNarrow(text);
    EXPECT_EQ(narrow, "\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82 \xD0\x94\xD0\xA1\xD0\x9F 16 \xD0\xBC\xD0\xBC "
                      "\xE2\x80\x94 \xE2\x82\xAC");
    EXPECT_EQ(toWide(narrow), text);
}

TEST(TextTest, RoundTripsEveryPlane) {
    const std::wstring text = {L'A', 0x00E9, 0x0416, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF};
    EXPECT_EQ(toWide(toNarrow(text)), text);
    EXPECT_EQ(fromUtf16(toUtf16(text)), text);
    // 0x1F600 - 0x10000 = 0xF600; its upper ten bits 0x3D go onto 0xD800, its lower ten bits 0x200
    // onto 0xDC00.
    EXPECT_EQ(toUtf16(std::wstring(1, wchar_t(0x1F600))), std::u16string({0xD83D, 0xDE00}));
}

TEST(TextTest, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    // A sequence cut short gives one replacement for all its bytes, as E2 82 before z does. Bytes
    // that cannot form a valid sequence give one each, so the encoded surrogate gives three.
    const Case cases[] = {
        {"lone continuation", "a\x80" "b", L"a\uFFFD" L"b"},
        {"truncated at end", "a\xD0", L"a\uFFFD"},
        {"truncated before ASCII", "\xE2\x82z", L"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", L"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(toWide(c.utf8), c.wide) << c.name;
}

TEST(TextTest, NonCharactersAreReplacedWhenNarrowed) {
    const std::wstring text = {L'x', wchar_t(0xD800), wchar_t(0x110000)};
    EXPECT_EQ(toNarrow(text), "x\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(fromUtf16(std::u16string({0xDC00, u'a'})), L"\uFFFDa");
}

TEST(TextTest, ToUpperHandlesCyrillicInTheClassicLocale) {
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(toUpper(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
              L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    EXPECT_EQ(toUpper(L"ѓєіїјљњћќўџ"), L"ЃЄІЇЈЉЊЋЌЎЏ");
    // Both small sigmas become the same capital, so upper-casing cannot be undone.
    EXPECT_EQ(toUpper(L"Ламинат, mdf-16 ÿàéσς ґ"), L"ЛАМИНАТ, MDF-16 ŸÀÉΣΣ Ґ");
    EXPECT_EQ(toUpper(L"АБВ ABC 123"), L"АБВ ABC 123");
}

}  // namespace
}  // namespace qz::tools
