// The part schemes page and the part dialog on both backends: rows of the
// shown folder with their board, the edge rules of the dialog, the part
// scheme's cached parts kept for an equal size and dropped for another,
// and copies with part schemes of their own.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <functional>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/part_edit_dialog.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_lookup_control.h"
#include "pvn/fixtures.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;
using pvn::PartProductionScheme;

template <class Backend>
class PartsPanelTest : public CatalogueTest<Backend> {
protected:
    PartsPanel* openWith(std::initializer_list<std::shared_ptr<PartProductionScheme>> parts) {
        auto* panel = this->template open<PartsPanel>();
        for (const auto& part : parts) {
            part->rubricId = panel->getTree()->getRootRubric()->getId();
            // The substitutions first: a part refers to them.
            for (const auto& used : {part->material, part->leftEdge, part->rightEdge, part->topEdge,
                                     part->bottomEdge})
                if (used) this->template save<pvn::SubstitutionClass>(used);
            this->template save<pvn::PartProductionSchemeClass>(part);
        }
        panel->refreshRows();
        return panel;
    }
};

TYPED_TEST_SUITE(PartsPanelTest, Backends, BackendNames);

TYPED_TEST(PartsPanelTest, AFolderListsItsOwnPartsByCodeThenName) {
    auto board = pvn::testing::substitution(L"Корпус 16");
    auto withoutBoard = pvn::testing::catalogPart(L"А-1", nullptr, 0.4, 0.3, true);
    withoutBoard->partScheme->name = L"Полка";
    auto door = pvn::testing::catalogPart(L"А-1", board, 0.716, 0.396);
    door->partScheme->name = L"Дверь";
    auto* panel = this->openWith({withoutBoard, door});
    auto inner = addRubric(this->shell->getDataConnection(), panel->getTree()->getRootRubric(), panel->getTree()->getRootRubric(), L"Ящики");
    auto drawer = pvn::testing::catalogPart(L"Я-1", board);
    drawer->rubricId = inner->getId();  // its board is stored with the door
    this->template save<pvn::PartProductionSchemeClass>(drawer);
    panel->refreshRows();

    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 2);
    EXPECT_EQ(this->cell(panel, 0, 1), L"Дверь");
    EXPECT_EQ(this->cell(panel, 0, 2), L"Корпус 16");
    EXPECT_EQ(this->cell(panel, 0, 3), L"716");
    EXPECT_EQ(this->cell(panel, 0, 4), L"396");
    EXPECT_EQ(this->cell(panel, 1, 1), L"Полка");
    EXPECT_EQ(this->cell(panel, 1, 2), L"");
    EXPECT_EQ(this->cell(panel, 1, 5), L"1");  // rotation allowed

    // The sub-folder's part is not among the root's; refused while it holds one.
    std::shared_ptr<Rubric> folder = inner;
    EXPECT_THROW(panel->onRubricDeleting(folder), std::invalid_argument);
    panel->onRubricSelected(folder);
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 0), L"Я-1");
}

TYPED_TEST(PartsPanelTest, EdgesAreChosenNeverTickedAndSizesDropCachedPartsOnlyWhenChanged) {
    auto board = pvn::testing::substitution(L"Корпус");
    auto band = pvn::testing::substitution(L"Кромка 2 мм", pvn::Material::edgingClass);
    auto part = pvn::testing::catalogPart(L"Б-1", board, 0.72, 0.56);
    part->topEdge = band;
    auto* panel = this->openWith({part});
    // The dialog shows the stored record: what it owns is read anew.
    std::shared_ptr<cutting::PartScheme> scheme;
    std::shared_ptr<cutting::Part> cached;

    whenModal<PartEditDialog>([&](PartEditDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), L"Свойства детали");
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"OK");
        auto& record = *dialog.record();
        scheme = record.partScheme;
        cached = scheme->part();
        // Rotation, then the presence boxes of top, left, right and bottom.
        auto boxes = windowsOf<dpm::BoolControl>(&dialog);
        ASSERT_EQ(boxes.size(), 5u);
        auto lookups = windowsOf<dpm::LookupControl>(&dialog);
        ASSERT_EQ(lookups.size(), 5u);  // board, then the four edges
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(boxes[1]->GetValue());
        EXPECT_EQ(lookups[1]->text()->GetValue(), L"Кромка 2 мм");
        EXPECT_FALSE(boxes[2]->GetValue());

        click(boxes[2], true);  // ticking an empty edge sets nothing
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(record.leftEdge);
        EXPECT_FALSE(boxes[2]->GetValue());
        click(boxes[1], false);  // clearing a set edge empties it
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_FALSE(record.topEdge);
        EXPECT_EQ(lookups[1]->text()->GetValue(), L"");
        record.rightEdge = band;  // as the chooser stores it
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(boxes[3]->GetValue());
        EXPECT_EQ(record.material, board);  // the edges leave the board alone

        auto texts = windowsOf<dpm::TextValueControl>(&dialog);  // code, name, length, width
        ASSERT_EQ(texts.size(), 4u);
        typeInto(texts[2], L"720");
        dpm::flushValueControls(&dialog);
        EXPECT_EQ(scheme->part(), cached);  // the same length: the part stays
        typeInto(texts[3], L"600");
        pressOk(dialog);
    });
    this->command(panel, cat::openRecord);
    EXPECT_NE(scheme->part(), cached);
    const auto back = this->template loadFresh<pvn::PartProductionSchemeClass>(part->getId());
    EXPECT_FALSE(back->topEdge);
    EXPECT_FALSE(back->leftEdge);
    ASSERT_TRUE(back->rightEdge);
    EXPECT_EQ(back->rightEdge->getId(), band->getId());
    EXPECT_DOUBLE_EQ(back->partScheme->getWidth(), 0.72);
    EXPECT_DOUBLE_EQ(back->partScheme->getHeight(), 0.6);
}

// A name stored longer than the box's 31 characters (from an older database,
// an import or another desktop) shows its start and stays whole through an
// OK that changed only a size; an edited name is stored as the box holds it.
TYPED_TEST(PartsPanelTest, ALongStoredNameStaysWholeUnlessEdited) {
    const std::wstring longName = L"Полка навесная кухонная с вырезом 2";  // 35 characters
    auto part = pvn::testing::catalogPart(L"Б-2", nullptr, 0.72, 0.56);
    part->partScheme->name = longName;
    auto* panel = this->openWith({part});
    const auto edit = [&](const std::function<void(std::vector<dpm::TextValueControl*>&)>& step) {
        whenModal<PartEditDialog>([&](PartEditDialog& dialog) {
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            auto texts = windowsOf<dpm::TextValueControl>(&dialog);  // code, name, length, width
            ASSERT_EQ(texts.size(), 4u);
            step(texts);
            pressOk(dialog);
        });
        this->command(panel, cat::openRecord);
        return this->template loadFresh<pvn::PartProductionSchemeClass>(part->getId());
    };
    wxString shown;
    auto back = edit([&](std::vector<dpm::TextValueControl*>& texts) {
        shown = texts[1]->GetValue();
        typeInto(texts[3], L"600");
    });
    EXPECT_EQ(shown, longName.substr(0, 31));
    EXPECT_EQ(back->partScheme->name, longName);
    EXPECT_DOUBLE_EQ(back->partScheme->getHeight(), 0.6);
    back = edit([](std::vector<dpm::TextValueControl*>& texts) {
        typeInto(texts[1], texts[1]->GetValue().Left(30) + L"!");  // its last character typed over
    });
    EXPECT_EQ(back->partScheme->name, longName.substr(0, 30) + L"!");
}

TYPED_TEST(PartsPanelTest, ANewPartHasTheDefaultSchemeAndCancelStoresNothing) {
    auto board = pvn::testing::substitution(L"Корпус");
    auto* panel = this->openWith({pvn::testing::catalogPart(L"Б-1", board, 0.72, 0.56)});
    // A new part: the default scheme, then Cancel stores nothing.
    whenModal<PartEditDialog>([](PartEditDialog& dialog) {
        EXPECT_EQ(dialog.record()->partScheme->name, L"Не определено");
        dialog.EndModal(wxID_CANCEL);
    });
    this->command(panel, cat::addRecord);
    EXPECT_EQ(this->rows(L"PartProductionScheme"), 1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
