/*
 * Pins down the texts that errors carry: a message, a separator and one location in square
 * brackets, made of the source file's base name, the line and a build date. The pieces are checked
 * by direct calls first, then through the assertion and throw macros, whose texts are read back
 * from the caught exception. The translation test shares the process-wide dictionary that
 * formatMessage consults too, so it empties it before it ends.
 */
#include "tools/errors.h"

#include <regex>

#include <gtest/gtest.h>

namespace qz::tools {
namespace {

// The day is two characters wide and padded with a space: " 5" matches through [ 1-3], where two
// plain digits would fail during the first nine days of a month.
const std::string buildDatePattern = R"([A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4})";

TEST(ErrorsTest, BaseFileName) {
    // Both kinds of slash separate folders, even mixed in one path, and a path that ends in a
    // separator has an empty base name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\src\\tools\\errors.cpp", "errors.cpp"},
        {"C:\\src\\tools/errors.cpp", "errors.cpp"},
        {"/home/qz/src/", ""},
        {"errors.cpp", "errors.cpp"},
        {"", ""},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(baseFileName(path), base) << path;
}

TEST(ErrorsTest, LocationTextHasBaseNameLineAndBuildDate) {
    const std::string text = locationText("/src/cutting/pattern.cpp", 42);
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[pattern\.cpp, 42, )" + buildDatePattern + R"(\])")))
        << text;
}

TEST(ErrorsTest, ErrorTextIsMessageSeparatorAndOneLocation) {
    const std::string text = makeErrorText(
        formatMessage(L"Значение [%1%] находится вне диапазона [%2%...%3%]", 10, 0, 9),
        "a/b.cpp", 7);
    // rfind with position 0 can match only at the start, so this is a prefix test; the build date
    // after it varies.
    EXPECT_EQ(text.rfind("Значение [10] находится вне диапазона [0...9], [b.cpp, 7, ", 0), 0u)
        << text;
    EXPECT_EQ(text.back(), ']');
    EXPECT_EQ(makeErrorText(L"x", "f.cpp", 1, ",").substr(0, 3), "x,[");
}

TEST(ErrorsTest, FormatMessageFillsPositionalPlaceholders) {
    EXPECT_EQ(formatMessage(L"%2% и %1%", L"первый", 2), L"2 и первый");
    EXPECT_EQ(formatMessage(L"[%1%]", std::string("Деталь")), L"[Деталь]");
    EXPECT_EQ(formatMessage(L"%1%", 1234567), L"1234567");  // no digit grouping
    EXPECT_EQ(formatMessage(L"%1%", 0.5), L"0.5");
}

TEST(ErrorsTest, FormatMessageNeverThrowsOnMismatchedArguments) {
    // A placeholder without an argument comes out empty, and surplus arguments are dropped.
    EXPECT_EQ(formatMessage(L"[%1%] и [%2%]", 1), L"[1] и []");
    EXPECT_EQ(formatMessage(L"[%1%]", 1, 2, 3), L"[1]");
    EXPECT_NO_THROW(formatMessage(L"100%", 1));
    EXPECT_NO_THROW(formatMessage(L"%1", L"x"));
}

TEST(ErrorsTest, FailedAssertionNamesConditionAsWritten) {
    try {
        const bool running = true;
        QZ_ASSERT(!running && (1 < 2));
        FAIL() << "no exception";
    } catch (const assertion_failed& e) {
        const std::string text = e.what();
        EXPECT_TRUE(std::regex_match(
            text, std::regex(R"(\[!running && \(1 < 2\)\] is false, \[errors_test\.cpp, [0-9]+, )" +
                             buildDatePattern + R"(\])")))
            << text;
    }
    EXPECT_NO_THROW(QZ_ASSERT(2 > 1));
}

TEST(ErrorsTest, ThrowMacroBuildsLocatedText) {
    try {
        QZ_THROW(std::invalid_argument, L"Материал [%1%] не найден", L"ДСП");
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Материал [ДСП] не найден, [errors_test.cpp, ", 0), 0u);
    }
}

TEST(TranslationTest, TextsWithoutEntryOrWithEmptyEntryComeBackUnchanged) {
    Locale& locale = Locale::instance();
    EXPECT_EQ(&locale, &Locale::instance());
    EXPECT_EQ(translate(L"Ошибка"), L"Ошибка");
    locale.dictionary[L"Ошибка"] = L"Error";
    locale.dictionary[L"Пусто"] = L"";
    EXPECT_EQ(translate(L"Ошибка"), L"Error");
    // An empty entry counts as untranslated, so the user never gets a blank text.
    EXPECT_EQ(translate(L"Пусто"), L"Пусто");
    EXPECT_EQ(translate(L"ошибка"), L"ошибка");
    EXPECT_EQ(formatMessage(L"Ошибка"), L"Error");
    locale.dictionary.clear();
}

}  // namespace
}  // namespace qz::tools
