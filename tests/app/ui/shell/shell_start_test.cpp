// What start-up and the frame's plumbing do beside the main paths: the
// import wrappers' box and result, the box for a report list that does not
// read, the accelerators against the menus, the font and colour codes.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include <wx/menu.h>

#include "app/ui/shell/font_codes.h"
#include "app/ui/shell/shell_fixture.h"
#include "tools/text.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

class ShellImportTest : public ShellTest {};

TEST_F(ShellImportTest, WrappersShowAnErrorAndAnswerFalse) {
    auto& imports = shell->imports();
    EXPECT_FALSE(shell->importFromClipboard());  // not supplied: nothing shown
    EXPECT_TRUE(messages.messages.empty());

    imports.fromClipboard = [](pvn::Order&) { return true; };
    EXPECT_TRUE(shell->importFromClipboard());
    imports.fromTextFile = [](pvn::Order&) -> bool { throw std::runtime_error("файл не прочитан"); };
    EXPECT_FALSE(shell->importFromTextFile());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_NE(messages.messages[0].text.find(L"файл не прочитан"), std::wstring::npos);

    std::wstring asked = L"-";
    const pvn::Order* filled = nullptr;
    imports.fromPreviousVersionFile = [&](pvn::Order& order, const std::wstring& path) {
        asked = path;
        filled = &order;
        return false;
    };
    EXPECT_FALSE(shell->importFromV1File(L"/tmp/задание.TV"));
    EXPECT_EQ(asked, L"/tmp/задание.TV");
    EXPECT_EQ(filled, shell->getCurrentOrder().get());  // the current order is filled
    imports.fromTransferFile = [](pvn::Order&) -> bool { throw std::logic_error("нет раздела"); };
    EXPECT_FALSE(shell->importTransferFile());
    EXPECT_EQ(messages.messages.size(), 2u);
}

TEST(ShellReportListTest, AListThatDoesNotReadIsShownAndLeavesNoReports) {
    qz::testing::TempFolder folder;
    std::ofstream(folder.file("reports.xml"), std::ios::binary) << "<reports><report";
    wx::testing::RecordingMessageSink messages;
    ApplicationShell shell(qz::testing::TempFolder::wide(folder.path()) + L"/");
    shell.loadReportList();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_TRUE(shell.getReportList().reports.empty());
}

// Each accelerator runs a command whose menu item shows the same keys.
TEST(MainFrameAcceleratorsTest, KeysMatchTheTextsOfTheirMenuItems) {
    std::unique_ptr<wxMenuBar> bar(createMainMenuBar());
    const auto accelerators = mainFrameAccelerators();
    ASSERT_EQ(accelerators.size(), 6u);
    for (const wxAcceleratorEntry& entry : accelerators) {
        const wxString label = bar->GetLabel(entry.GetCommand());
        ASSERT_FALSE(label.empty()) << entry.GetCommand();
        EXPECT_EQ(label.AfterFirst('\t'), entry.ToString()) << label;
    }
}

TEST(FontCodesTest, SettingsRoundTripThroughTheToolkitsObjects) {
    struct Case {
        FontSetting stored;
        FontSetting read;  // what the toolkit's font gives back; the family is
                           // the toolkit's own view of the face, stored as it reports it
    };
    const Case cases[] = {
        // Installed faces (a face that is not installed gives way to another).
        {{L"DejaVu Sans", 90, 74, 8, 90, false}, {L"DejaVu Sans", 90, 74, 8, 90, false}},
        {{L"DejaVu Sans", 93, 75, 12, 92, true}, {L"DejaVu Sans", 93, 75, 12, 92, true}},
        {{L"DejaVu Serif", 94, 72, 10, 91, false}, {L"DejaVu Serif", 94, 72, 10, 91, false}},
        // Codes the file should not hold: the defaults, sizes within bounds.
        {{L"DejaVu Sans", 5, 999, 0, 50, false}, {L"DejaVu Sans", 90, 74, 1, 90, false}},
        {{L"DejaVu Sans", 90, 74, 500, 90, false}, {L"DejaVu Sans", 90, 74, 200, 90, false}},
    };
    for (const Case& c : cases) {
        const FontSetting read = settingOf(fontOf(c.stored));
        SCOPED_TRACE(tools::toNarrow(c.stored.faceName) + " " + std::to_string(c.stored.style));
        EXPECT_EQ(read.faceName, c.read.faceName);
        EXPECT_EQ(read.style, c.read.style);
        EXPECT_EQ(read.pointSize, c.read.pointSize);
        EXPECT_EQ(read.weight, c.read.weight);
        EXPECT_EQ(read.underlined, c.read.underlined);
    }
    for (const ColourSetting colour : {ColourSetting{192, 223, 192}, ColourSetting{0, 0, 0},
                                       ColourSetting{255, 128, 1}}) {
        const ColourSetting read = settingOf(colourOf(colour));
        EXPECT_EQ(std::tie(read.red, read.green, read.blue),
                  std::tie(colour.red, colour.green, colour.blue));
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
