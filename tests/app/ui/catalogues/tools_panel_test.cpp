// The cutting machines page and the machine dialog on both backends: the
// kerf in millimetres, copies with schemes of their own, operations and
// trims through the dialog, and Cancel leaving the machine as it was.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "cutting/cutting_classes.h"
#include "dpm/value_text_controls.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

std::shared_ptr<cutting::Tool> machine(const std::wstring& name, double kerf) {
    auto tool = cutting::Tool::create();
    tool->name = name;
    tool->sawThickness = kerf;
    tool->trimOperation->leftEdgeWidth = 0.01;
    return tool;
}

// The dialog's text controls in the order they were made: name, kerf,
// smallest cut, longest cut, the four trims.
std::vector<dpm::TextValueControl*> textControls(wxWindow* dialog) {
    std::vector<dpm::TextValueControl*> found;
    std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* text = dynamic_cast<dpm::TextValueControl*>(child)) found.push_back(text);
            walk(child);
        }
    };
    walk(dialog);
    return found;
}

template <class Backend>
class ToolsPanelTest : public CatalogueTest<Backend> {};

TYPED_TEST_SUITE(ToolsPanelTest, Backends, BackendNames);

TYPED_TEST(ToolsPanelTest, KerfShowsInMillimetresAndCancelKeepsTheMachine) {
    this->template save<cutting::ToolClass>(machine(L"Пила Альфа", 0.0032));
    auto* panel = this->template open<ToolsPanel>();
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 0), L"Пила Альфа");
    EXPECT_EQ(this->cell(panel, 0, 1), L"3.2");
    EXPECT_TRUE(this->toolEnabled(panel, cat::openRecord));

    const auto live = panel->loadSelected();
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        auto controls = textControls(&dialog);
        controls.at(0)->ChangeValue(L"Пила Бета");
        controls.at(1)->ChangeValue(L"4.5");
        controls.at(4)->ChangeValue(L"30");
        dpm::flushValueControls(&dialog);
        dialog.record()->enableChsOperation(false);
        dialog.EndModal(wxID_CANCEL);
    });
    this->command(panel, cat::openRecord);
    EXPECT_EQ(panel->loadSelected(), live);  // the same live object, as it was
    EXPECT_EQ(live->name, L"Пила Альфа");
    EXPECT_DOUBLE_EQ(live->sawThickness, 0.0032);
    EXPECT_TRUE(live->hasChsOperation());
    EXPECT_DOUBLE_EQ(live->trimOperation->leftEdgeWidth, 0.01);
    EXPECT_EQ(this->cell(panel, 0, 0), L"Пила Альфа");
    EXPECT_EQ(this->rows(L"CutOperationScheme"), 4);
}

TYPED_TEST(ToolsPanelTest, OperationsAndTrimsComeBackAsTyped) {
    auto* panel = this->template open<ToolsPanel>();
    EXPECT_FALSE(this->toolEnabled(panel, cat::openRecord));  // an empty table: only Add
    EXPECT_TRUE(this->toolEnabled(panel, cat::addRecord));
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        EXPECT_EQ(dialog.record()->name, L"Не определено");
        auto controls = textControls(&dialog);
        const wchar_t* typed[] = {L"Форматник", L"4.5", L"20", L"5000", L"10", L"20", L"30", L"40"};
        for (std::size_t i = 0; i < std::size(typed); ++i) controls.at(i)->ChangeValue(typed[i]);
        dpm::flushValueControls(&dialog);
        dialog.record()->enableChsOperation(false);
        dialog.record()->enableCvsOperation(false);
        dialog.EndModal(wxID_OK);
    });
    this->command(panel, cat::addRecord);
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 1), L"4.5");
    const auto stored = this->template loadFresh<cutting::ToolClass>(panel->getSelectedId());
    EXPECT_EQ(stored->name, L"Форматник");
    EXPECT_DOUBLE_EQ(stored->sawThickness, 0.0045);
    EXPECT_DOUBLE_EQ(stored->minCutWidth, 0.02);
    EXPECT_DOUBLE_EQ(stored->maxCutLength, 5);
    EXPECT_TRUE(stored->hasHsOperation() && stored->hasVsOperation());
    EXPECT_FALSE(stored->hasChsOperation() || stored->hasCvsOperation());
    const auto& trim = *stored->trimOperation;
    EXPECT_DOUBLE_EQ(trim.leftEdgeWidth, 0.01);
    EXPECT_DOUBLE_EQ(trim.rightEdgeWidth, 0.02);
    EXPECT_DOUBLE_EQ(trim.topEdgeWidth, 0.03);
    EXPECT_DOUBLE_EQ(trim.bottomEdgeWidth, 0.04);
    EXPECT_EQ(this->rows(L"CutOperationScheme"), 2);

    // Checked again: a fresh operation of that type.
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        dialog.record()->enableChsOperation(true);
        dialog.EndModal(wxID_OK);
    });
    this->command(panel, cat::openRecord);
    EXPECT_TRUE(this->template loadFresh<cutting::ToolClass>(panel->getSelectedId())->hasChsOperation());
    EXPECT_EQ(this->rows(L"CutOperationScheme"), 3);
}

TYPED_TEST(ToolsPanelTest, ACopyHasSchemesOfItsOwn) {
    const auto original = machine(L"Пила", 0.004);
    original->trimOperation = nullptr;  // stored without a trim: the dialog gets one
    this->template save<cutting::ToolClass>(original);
    auto* panel = this->template open<ToolsPanel>();
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        ASSERT_TRUE(dialog.record()->trimOperation);
        EXPECT_DOUBLE_EQ(dialog.record()->trimOperation->leftEdgeWidth, 0);
        dialog.EndModal(wxID_OK);
    });
    this->command(panel, cat::openRecord);
    EXPECT_EQ(this->rows(L"TrimOperationScheme"), 1);

    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) {
        EXPECT_EQ(dialog.record()->name, L"[Копия] Пила");
        dialog.EndModal(wxID_OK);
    });
    this->command(panel, cat::copyRecord);
    EXPECT_EQ(this->rows(L"Tool"), 2);
    EXPECT_EQ(this->rows(L"TrimOperationScheme"), 2);
    EXPECT_EQ(this->rows(L"CutOperationScheme"), 8);
    const auto copyKey = panel->getSelectedId();
    EXPECT_NE(copyKey, original->getId());
    EXPECT_EQ(this->template loadFresh<cutting::ToolClass>(copyKey)->name, L"[Копия] Пила");
    EXPECT_EQ(this->template loadFresh<cutting::ToolClass>(original->getId())->name, L"Пила");

    // Deleted with what it owns.
    this->messages.answers = {true};
    this->command(panel, cat::deleteRecord);
    EXPECT_EQ(this->rows(L"Tool"), 1);
    EXPECT_EQ(this->rows(L"TrimOperationScheme"), 1);
    ASSERT_EQ(this->messages.messages.size(), 1u);
    EXPECT_EQ(this->messages.messages[0].text, L"Удалить инструмент?");
}

// Delete refuses a machine only while something in the program holds it
// (as the open order holds its machine), whoever stored it; a machine the
// user opened and saved on the page is not held by the page afterwards.
TYPED_TEST(ToolsPanelTest, DeleteRefusesAMachineOnlyWhileItIsHeld) {
    auto held = machine(L"Пила Альфа", 0.004);
    this->template save<cutting::ToolClass>(held);
    this->template save<cutting::ToolClass>(machine(L"Пила Бета", 0.004));
    auto* panel = this->template open<ToolsPanel>();
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 2);

    panel->selectById(held->getId());
    this->messages.answers = {true};
    this->command(panel, cat::deleteRecord);
    EXPECT_EQ(this->rows(L"Tool"), 2);
    ASSERT_EQ(this->errors().size(), 1u);
    EXPECT_EQ(this->errors()[0], tools::translate(recordHeldHereText));  // the program's words, not the mapping's

    held.reset();  // nothing holds it now: the same command deletes it
    this->messages.messages.clear();
    this->messages.answers = {true};
    this->command(panel, cat::deleteRecord);
    EXPECT_EQ(this->rows(L"Tool"), 1);
    EXPECT_TRUE(this->errors().empty());

    // Opened and saved on the page, then deleted at once.
    ASSERT_EQ(this->cell(panel, 0, 0), L"Пила Бета");
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) { dialog.EndModal(wxID_OK); });
    this->command(panel, cat::openRecord);
    this->messages.messages.clear();
    this->messages.answers = {true};
    this->command(panel, cat::deleteRecord);
    EXPECT_EQ(this->rows(L"Tool"), 0);
    EXPECT_TRUE(this->errors().empty());
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 0);
}

}  // namespace
}  // namespace qz::Tavrin::testing
