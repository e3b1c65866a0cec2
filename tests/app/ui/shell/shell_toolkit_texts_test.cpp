// The texts the toolkit itself writes in the program's windows are Russian,
// from its own catalogue, whatever the desktop's locale: F1 opens the help
// viewer with its title, tabs and status in Russian.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include "app/ui/shell/managed_shell_fixture.h"
#include "app/ui/shell/russian_toolkit_texts.h"
#include "support/scoped_process_locale.h"
#include "support/screen_reads.h"
#include "support/source_folder.h"

namespace qz::Tavrin::testing {
namespace {

namespace fs = std::filesystem;
using wx::testing::firstBelow;

class ToolkitTextsTest : public ManagedShellTest<SqliteBackend> {
protected:
    void SetUp() override {
        ManagedShellTest<SqliteBackend>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The shipped help book in the program folder, as the run command puts it there.
        fs::create_directories(scratch / "res");
        fs::copy(qz::testing::sourceTree() / "res/help", scratch / "res/help", fs::copy_options::recursive);
    }
    void TearDown() override {
        shell->help().close();
        wx::testing::yieldFor(50);
        ManagedShellTest<SqliteBackend>::TearDown();
    }
};

// The viewer used to say "Help: Tavrin Pro", "Contents", "Index", "Search",
// "(bookmarks)" and "Done" on a Russian desktop too.
TEST_F(ToolkitTextsTest, F1OpensTheHelpWithItsTitleTabsAndStatusInRussianUnderAnEnglishLocale) {
    qz::testing::ScopedProcessLocale english("C.UTF-8");
    ASSERT_TRUE(english.set());
    ScopedToolkitRussianTexts russian;

    wx::testing::focusAndYield(frame->selector());
    wx::testing::pressKey(WXK_F1);
    const auto help = wx::testing::waitSteadyActive(
        [](const wx::testing::ActiveWindow& window) { return window.title == L"Справка: Tavrin Pro"; });
    ASSERT_TRUE(help) << "the active window: " << wx::testing::describe(wx::testing::screenAt(wxPoint()).active);

    wxHtmlHelpFrame* viewer = shell->help().controller()->GetFrame();
    ASSERT_NE(viewer, nullptr);
    auto* tabs = firstBelow<wxNotebook>(viewer);
    ASSERT_NE(tabs, nullptr);
    std::vector<std::wstring> tabTexts;
    for (std::size_t page = 0; page < tabs->GetPageCount(); ++page)
        tabTexts.push_back(tabs->GetPageText(page).ToStdWstring());
    EXPECT_EQ(tabTexts, (std::vector<std::wstring>{L"Содержание", L"Индекс", L"Поиск"}));
    auto* bookmarks = firstBelow<wxComboBox>(viewer);
    ASSERT_NE(bookmarks, nullptr);
    ASSERT_GT(bookmarks->GetCount(), 0u);
    EXPECT_EQ(bookmarks->GetString(0), L"(закладки)");
    ASSERT_NE(viewer->GetStatusBar(), nullptr);
    EXPECT_TRUE(wx::testing::waitUntil([&] { return viewer->GetStatusBar()->GetStatusText() == L"Готово"; }))
        << viewer->GetStatusBar()->GetStatusText().utf8_string();
}

}  // namespace
}  // namespace qz::Tavrin::testing
