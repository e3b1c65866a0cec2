// Numbers keep the "C" conventions after the program sets the user's locale
// and the toolkit's Russian texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/ui/shell/russian_toolkit_texts.h"
#include "app/ui/shell/tavrin_application.h"

namespace qz::Tavrin {
namespace {

TEST(ShellLocaleTest, NumbersKeepThePointUnderARussianLocaleAndTheToolkitsRussianTexts) {
    // A Russian locale writes a decimal comma: where one is installed, use it.
    const bool russian = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    if (russian) ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    setGlobalLocale();
    testing::ScopedToolkitRussianTexts toolkitTexts;  // as the start installs them next
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    EXPECT_DOUBLE_EQ(std::strtod("0.25", nullptr), 0.25);
    std::ostringstream stream;  // made with the global locale
    stream << 1234.5;
    EXPECT_EQ(stream.str(), "1234.5");
    if (russian) {
        EXPECT_NE(std::string(std::setlocale(LC_COLLATE, nullptr)), "C");
        ::unsetenv("LC_ALL");
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace qz::Tavrin
