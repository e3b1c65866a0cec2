/*
 * Tests two pieces of text handling in the shell: composing the window title from order label,
 * message and busy flag, and choosing a file to import from the command line. Both are checked as
 * plain functions over tables of cases, without a window or files on disk.
 */
#include "app/core/shell/window_title.h"

#include <gtest/gtest.h>

#include "app/core/shell/command_line.h"

namespace qz::Tavrin {
namespace {

struct TitleCase {
    const wchar_t* label;
    const wchar_t* message;
    bool busy;
    const wchar_t* expected;
};

// The busy form puts the message in front of the program name, the normal form at the end. An
// empty label drops its brackets but keeps the separator, hence the two dashes in a row.
TEST(WindowTitleTest, ComposesNormalAndBusyForms) {
    const TitleCase cases[] = {
        {L"A-12", L"Станки", false, L"Tavrin Pro - [A-12] - Станки"},
        {L"A-12", L"Раскрой", true, L"Раскрой - Tavrin Pro - [A-12]"},
        {L"", L"Станки", false, L"Tavrin Pro -  - Станки"},
        {L"", L"Раскрой", true, L"Раскрой - Tavrin Pro - "},
        {L"A-12", L"Оптимизация{12.3%} - ", true, L"Оптимизация{12.3%} -  - Tavrin Pro - [A-12]"},
        {L"A-12", L"Раскрой завершен", false, L"Tavrin Pro - [A-12] - Раскрой завершен"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(composeTitle(c.label, c.message, c.busy), c.expected) << c.message;
}

struct CommandLineCase {
    std::vector<std::wstring> arguments;
    const wchar_t* expected;  // nullptr: nothing imported
};

// The extension is compared without regard to case, and the path comes back as it was given. The
// ending must belong to the last path component, so a folder called folder.tv does not count.
TEST(CommandLineTest, ImportsOnlyAFirstArgumentNamingATvFile) {
    const CommandLineCase cases[] = {
        {{}, nullptr},
        {{L"/home/shop/order.tv"}, L"/home/shop/order.tv"},
        {{L"ORDER.TV"}, L"ORDER.TV"},
        {{L"Заказ.Tv", L"second.tv"}, L"Заказ.Tv"},
        {{L"order.tvx"}, nullptr},
        {{L"order.qtf"}, nullptr},
        {{L"order"}, nullptr},
        {{L"order.txt", L"second.tv"}, nullptr},  // only the first argument counts
        {{L".tv"}, nullptr},                      // no name part and no folder
        {{L"dir/.tv"}, L"dir/.tv"},
        {{L"C:\\orders\\old.tv"}, L"C:\\orders\\old.tv"},
        {{L"folder.tv/order"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto file = previousVersionTaskFile(c.arguments);
        if (c.expected == nullptr) {
            // The message picks an empty text when there are no arguments, as the first case has
            // no element 0 to print.
            EXPECT_FALSE(file) << (c.arguments.empty() ? L"" : c.arguments[0]);
        } else {
            // Stops the test on an empty result, which must not be dereferenced in the next check.
            ASSERT_TRUE(file);
            EXPECT_EQ(*file, c.expected);
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin
