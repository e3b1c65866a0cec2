// The program's help book opens in the toolkit's help viewer.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>

#include "app/ui/shell/help_book.h"
#include "support/recording_message_sink.h"
#include "support/source_folder.h"
#include "support/wx_test.h"
#include "tools/text.h"

namespace qz::Tavrin {
namespace {

std::wstring sourceFolder() {
    return tools::toWide(qz::testing::sourceTree().string()) + L"/";
}

TEST(HelpBookTest, TheContentsOfTheShippedBookOpen) {
    wx::testing::RecordingMessageSink messages;
    HelpBook book(sourceFolder());
    EXPECT_EQ(book.bookFile(), sourceFolder() + L"res/help/Tavrin.hhp");
    book.showContents();
    wx::testing::yieldFor(100);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_NE(book.controller(), nullptr);
    wxHtmlHelpFrame* viewer = book.controller()->GetFrame();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->IsShown());
    const auto& contents = book.controller()->GetHelpWindow()->GetData()->GetContentsArray();
    ASSERT_GE(contents.size(), 5u);
    bool orders = false;  // the book's own text, read as UTF-8
    for (std::size_t i = 0; i < contents.size(); ++i) orders = orders || contents[i].name == L"Заказы";
    std::string names;
    for (std::size_t i = 0; i < contents.size(); ++i) names += contents[i].name.utf8_string() + "|";
    EXPECT_TRUE(orders) << names;
    book.close();
    wx::testing::yieldFor(50);
}

TEST(HelpBookTest, AMissingBookIsShownAsAnError) {
    wx::testing::RecordingMessageSink messages;
    HelpBook book(L"/nonexistent/");
    book.showContents();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_NE(messages.messages[0].text.find(L"/nonexistent/res/help/Tavrin.hhp"), std::wstring::npos);
}

}  // namespace
}  // namespace qz::Tavrin

namespace qz::Tavrin {
namespace {

TEST(ScreenshotHelpTest, ScreenshotHelpContents) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    HelpBook book(sourceFolder());
    book.showContents();
    book.controller()->GetFrame()->SetSize(800, 500);
    wx::testing::saveScreenshot(book.controller()->GetFrame(), "shell_help");
    book.close();
    wx::testing::yieldFor(50);
}

}  // namespace
}  // namespace qz::Tavrin
