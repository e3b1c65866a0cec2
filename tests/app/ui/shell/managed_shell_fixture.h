#pragma once
// The application shell with its main frame, as in shell_fixture.h, under a
// window manager (openbox) that has placed the frame and made it active:
// for cases where the user's keys and clicks must reach the window the
// manager shows, as a user meets it.
#include <gtest/gtest.h>

#include <optional>

#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/shell/shell_fixture.h"
#include "support/window_manager.h"

namespace qz::Tavrin::testing {

template <class Backend>
class ManagedShellTest : public BasicShellTest<Backend> {
protected:
    void SetUp() override {
        manager.emplace();
        ASSERT_TRUE(manager->running());
        installScratchSettings();
        BasicShellTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->frame->SetSize(frameSize);
        ASSERT_TRUE(wx::testing::waitPlaced(this->frame));
    }

    void TearDown() override {
        BasicShellTest<Backend>::TearDown();
        manager.reset();
    }

    std::optional<wx::testing::ScopedWindowManager> manager;
    wxSize frameSize{1000, 800};  // a case's constructor may ask for another
};

}  // namespace qz::Tavrin::testing
