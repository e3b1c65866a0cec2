#include "dpm/lookup_data_field_editor.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <vector>

#include "dpm/test_records.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/placement_checks.h"
#include "tools/property_registry.h"

namespace qz::dpm {
namespace {

using testing::Material;
using wx::testing::yieldFor;

std::vector<std::shared_ptr<Material>> catalogue() {
    std::vector<std::shared_ptr<Material>> materials;
    const wchar_t* names[] = {L"ЛДСП Бук 16", L"МДФ 19", L"ДВП 3,2"};
    for (int i = 0; i < 3; ++i) {
        materials.push_back(std::make_shared<Material>(names[i], 0.016));
        materials.back()->setId(10 + i);
    }
    return materials;
}

// Stands in for a catalogue page: a list of materials; in choose mode a
// double-click on a record ends the dialog with wxID_OK.
class MaterialsStandIn : public wxPanel {
public:
    MaterialsStandIn(wxWindow* parent, bool chooseMode) : wxPanel(parent, wxID_ANY) {
        list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 160));
        for (const auto& material : materials) list->Append(material->name);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        SetSizer(sizer);
        if (chooseMode)
            list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
                static_cast<wxDialog*>(GetParent())->EndModal(wxID_OK);
            });
    }
    static std::wstring typeName() { return L"class qz::Tavrin::MaterialsStandIn"; }

    void selectById(std::int32_t key) {
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i]->getId() == key) list->SetSelection(static_cast<int>(i));
    }
    std::shared_ptr<Material> loadSelected() {
        const int row = list->GetSelection();
        return row == wxNOT_FOUND ? nullptr : materials[static_cast<size_t>(row)];
    }

    std::vector<std::shared_ptr<Material>> materials = catalogue();
    wxListBox* list;
};

// A second panel type, which keeps a size of its own.
class ToolsStandIn : public MaterialsStandIn {
public:
    using MaterialsStandIn::MaterialsStandIn;
    static std::wstring typeName() { return L"class qz::Tavrin::ToolsStandIn"; }
};

using MaterialsChooser = LookupDataFieldEditor<MaterialsStandIn>;

class LookupChooser : public ::testing::Test {
protected:
    void SetUp() override {
        // A registry of its own, on a file that does not exist.
        const wxString path = wxFileName::CreateTempFileName("qzchooser");
        wxRemoveFile(path);
        tools::PropertyRegistry::install(path.ToStdWstring());
    }

    // Runs chooseValue, answering the dialog once it is shown.
    template <class Chooser>
    bool choose(Chooser& chooser, LookupValue& value, std::function<void(Chooser&)> answer) {
        chooser.dialog().CallAfter([&chooser, answer] {
            yieldFor(100);
            answer(chooser);
        });
        const bool chosen = chooser.chooseValue(value);
        yieldFor(100);  // the events that followed the answer reach the closed dialog
        return chosen;
    }
};

// Waits until the key has ended the dialog, and then for the toolkit's own
// activation of the focused button, which clicks it once more on the key's
// release or 250 ms after the press: on a busy machine that click could
// otherwise reach the dialog's next opening.
void pressInDialog(wxDialog& dialog, int key) {
    wxUIActionSimulator sim;
    sim.MouseMove(dialog.ClientToScreen(wxPoint(20, 20)));  // where X shows it
    dialog.Raise();
    yieldFor(100);
    sim.Char(key);
    EXPECT_TRUE(wx::testing::waitUntil([&dialog] { return !dialog.IsModal(); }))
        << "the key did not end the dialog";
    yieldFor(300);
}

TEST_F(LookupChooser, IsBuiltAroundThePanelAt640By480) {
    MaterialsChooser chooser;
    EXPECT_EQ(chooser.dialog().GetTitle(), L"Выберите элемент");
    // The inside, as the program keeps it: the whole counts the window
    // manager's frame once the toolkit has learned it from an earlier case.
    EXPECT_EQ(chooser.dialog().GetClientSize(), wxSize(640, 480));
    EXPECT_EQ(chooser.panel->GetParent(), &chooser.dialog());
    auto* choose = dynamic_cast<wxButton*>(chooser.dialog().FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(chooser.dialog().FindWindow(wxID_CANCEL));
    ASSERT_NE(choose, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(choose->GetLabel(), L"Выбрать");
    EXPECT_EQ(cancel->GetLabel(), L"Отменить");
    EXPECT_EQ(chooser.dialog().GetDefaultItem(), choose);
    EXPECT_FALSE(chooser.dialog().IsShown());
}

TEST_F(LookupChooser, ReturnsTheChosenRecordOrNothing) {
    MaterialsChooser chooser;
    const auto& materials = chooser.panel->materials;
    struct Case {
        const char* name;
        LookupValue start;
        std::function<void(MaterialsChooser&)> answer;
        bool chosen;
        LookupValue expected;
    };
    const std::vector<Case> cases = {
        {"escape cancels", materials[0],
         [](MaterialsChooser& c) {
             c.panel->list->SetSelection(2);
             pressInDialog(c.dialog(), WXK_ESCAPE);
         },
         false, materials[0]},
        // Enter on the default button takes the current record, selected by its key.
        {"enter keeps current", materials[1],
         [](MaterialsChooser& c) { pressInDialog(c.dialog(), WXK_RETURN); }, true, materials[1]},
        {"another record", materials[1],
         [](MaterialsChooser& c) {
             c.panel->list->SetSelection(2);
             c.dialog().EndModal(wxID_OK);
         },
         true, materials[2]},
        {"cancel button", nullptr,
         [](MaterialsChooser& c) { c.dialog().EndModal(wxID_CANCEL); }, false, nullptr},
        // An empty value opens at the panel's own selection.
        {"empty value, panel selection", nullptr,
         [](MaterialsChooser& c) { c.dialog().EndModal(wxID_OK); }, true, materials[2]},
    };
    for (const Case& c : cases) {
        LookupValue value = c.start;
        EXPECT_EQ(choose<MaterialsChooser>(chooser, value, c.answer), c.chosen)
            << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_FALSE(chooser.dialog().IsShown()) << c.name;
    }
}

TEST_F(LookupChooser, SizeIsRememberedPerPanelType) {
    {
        auto chooser = std::make_unique<MaterialsChooser>();
        chooser->dialog().SetClientSize(720, 530);
    }  // its page closes
    auto& settings = tools::PropertyRegistry::instance();
    EXPECT_EQ(settings.properties().at(L"class qz::Tavrin::MaterialsStandIn/width"), L"720");
    EXPECT_EQ(settings.properties().at(L"class qz::Tavrin::MaterialsStandIn/height"), L"530");

    MaterialsChooser again;
    EXPECT_EQ(again.dialog().GetClientSize(), wxSize(720, 530));
    LookupDataFieldEditor<ToolsStandIn> other;
    EXPECT_EQ(other.dialog().GetClientSize(), wxSize(640, 480));
}

// An editor that outlives the windows (its field kept past the frame): the
// program's end deletes the window once, storing its size first, and the
// editor then neither deletes it again nor opens it.
TEST_F(LookupChooser, AWindowEndedAtTheProgramsEndIsNotDeletedAgain) {
    auto chooser = std::make_shared<MaterialsChooser>();
    wxWeakRef<wxDialog> window(&chooser->dialog());
    window->SetClientSize(700, 500);
    destroyLookupChoosers();
    EXPECT_FALSE(window);
    EXPECT_FALSE(chooser->panel);
    auto& settings = tools::PropertyRegistry::instance();
    EXPECT_EQ(settings.properties().at(L"class qz::Tavrin::MaterialsStandIn/width"), L"700");
    LookupValue value;
    EXPECT_FALSE(chooser->chooseValue(value));
    chooser.reset();  // nothing left to delete
}

// Under a window manager the chooser closed with the mouse used to open the
// next time in the screen's corner, a title bar too short, "Выбрать" and
// "Отменить" cut to slivers; and a size kept in the settings grew by the
// window's frame at every start.
TEST_F(LookupChooser, OpensCentredAndWholeEveryTimeAndKeepsItsSize) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    // The program's window is shown before any chooser.
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(700, 500));
    frame->Show();
    ASSERT_TRUE(wx::testing::waitPlaced(frame));
    tools::PropertyRegistry::instance().section = MaterialsStandIn::typeName();
    tools::PropertyRegistry::instance().setInt(L"height", 420);
    for (int start = 1; start <= 2; ++start) {
        MaterialsChooser chooser;
        for (int opening = 1; opening <= 3; ++opening) {
            LookupValue value;
            choose<MaterialsChooser>(chooser, value, [&](MaterialsChooser& c) {
                EXPECT_TRUE(wx::testing::opensWholeAndCentred(c.dialog()))
                    << "start " << start << ", opening " << opening;
                c.dialog().Move(0, 0);  // moved away; the next opening is centred again
                wx::testing::clickWithMouse(c.dialog().FindWindow(wxID_CANCEL));
            });
            EXPECT_FALSE(chooser.dialog().IsShown());
        }
    }
    auto& settings = tools::PropertyRegistry::instance();
    EXPECT_EQ(settings.properties().at(L"class qz::Tavrin::MaterialsStandIn/width"), L"640");
    EXPECT_EQ(settings.properties().at(L"class qz::Tavrin::MaterialsStandIn/height"), L"420");
    frame->Destroy();
}

TEST_F(LookupChooser, ScreenshotChooser) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    MaterialsChooser chooser;
    chooser.panel->selectById(11);
    LookupValue value;
    choose<MaterialsChooser>(chooser, value, [](MaterialsChooser& c) {
        wx::testing::saveScreenshot(&c.dialog(), "lookup_chooser");
        c.dialog().EndModal(wxID_CANCEL);
    });
}

}  // namespace
}  // namespace qz::dpm
