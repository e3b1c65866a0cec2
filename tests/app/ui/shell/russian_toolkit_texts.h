#pragma once
// The toolkit's Russian texts as the program's start installs them, for the
// length of a case; the tests' process otherwise runs without translations.
#include <gtest/gtest.h>

#include <wx/translation.h>

#include "app/ui/shell/toolkit_texts.h"

namespace qz::Tavrin::testing {

class ScopedToolkitRussianTexts {
public:
    ScopedToolkitRussianTexts() {
        EXPECT_TRUE(useToolkitRussianTexts()) << "the toolkit's Russian catalogue (wx3.2-i18n) is missing";
    }
    ~ScopedToolkitRussianTexts() { wxTranslations::Set(nullptr); }
    ScopedToolkitRussianTexts(const ScopedToolkitRussianTexts&) = delete;
    ScopedToolkitRussianTexts& operator=(const ScopedToolkitRussianTexts&) = delete;
};

}  // namespace qz::Tavrin::testing
