// The substitutions page on both backends: rows added with keys from the
// substitutions' sequence, edited and deleted in place, refused while a part
// uses them, refused in Russian behind another desktop's lock with what was
// typed kept, and read-only in a chooser.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/row_holder.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "odbc/concurrent_write.h"
#include "odbc/deletion_refusal.h"
#include "persistence/id_support.h"
#include "pvn/pvn_classes.h"
#include "support/window_manager.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

std::shared_ptr<pvn::Substitution> substitution(const std::wstring& name, std::int32_t materialClass) {
    auto made = std::make_shared<pvn::Substitution>();
    made->name = name;
    made->class_ = materialClass;
    return made;
}

template <class Backend>
class SubstitutionsPanelTest : public CatalogueTest<Backend> {};

TYPED_TEST_SUITE(SubstitutionsPanelTest, Backends, BackendNames);

TYPED_TEST(SubstitutionsPanelTest, RowsAreAddedEditedAndDeletedInPlace) {
    auto* panel = this->template open<SubstitutionsPanel>();
    auto& rows = panel->getRowSource();
    EXPECT_FALSE(this->toolEnabled(panel, cat::deleteSubstitution));

    this->command(panel, cat::addRecord);
    ASSERT_EQ(rows.GetNumberRows(), 1);
    const std::int32_t first = panel->getSelectedId();
    EXPECT_GT(first, 0);
    const std::wstring sequence = pvn::SubstitutionClass::instance().getTypeName();
    EXPECT_EQ(persistence::currentIdGenerator().nextId(sequence), first + 1);
    EXPECT_EQ(this->cell(panel, 0, 0), L"");
    EXPECT_EQ(this->rows(L"Substitution"), 0);  // stored when left

    const std::wstring longName = L"Корпус 16 мм — основной материал всех корпусов";
    rows.SetValue(0, 0, longName);
    rows.SetValue(0, 1, L"1");
    this->command(panel, cat::addRecord);  // stores the first row, then adds one
    EXPECT_EQ(rows.GetNumberRows(), 2);
    EXPECT_EQ(this->rows(L"Substitution"), 1);
    auto stored = this->template loadFresh<pvn::SubstitutionClass>(first);
    EXPECT_EQ(stored->name, longName.substr(0, 31));
    EXPECT_EQ(stored->class_, 1);
    EXPECT_DOUBLE_EQ(stored->cost, 0);

    // A row added and deleted before it was stored leaves nothing.
    this->messages.answers = {true};
    this->command(panel, cat::deleteSubstitution);
    EXPECT_EQ(rows.GetNumberRows(), 1);
    EXPECT_EQ(this->rows(L"Substitution"), 1);

    panel->getGrid()->SetGridCursor(0, 0);
    rows.SetValue(0, 0, L"Кромка фасада");
    EXPECT_TRUE(panel->mayLeave());
    EXPECT_EQ(this->template loadFresh<pvn::SubstitutionClass>(first)->name, L"Кромка фасада");
    EXPECT_TRUE(this->toolEnabled(panel, cat::deleteSubstitution));

    this->messages.answers = {false};  // No keeps it
    this->command(panel, cat::deleteSubstitution);
    EXPECT_EQ(this->rows(L"Substitution"), 1);
    this->messages.answers = {true};
    this->command(panel, cat::deleteSubstitution);
    EXPECT_EQ(this->rows(L"Substitution"), 0);
    EXPECT_EQ(rows.GetNumberRows(), 0);
    EXPECT_TRUE(this->errors().empty());
}

// Typed keys: an open cell keeps Delete, the arrows and Enter, which ends the
// edit; with the editor closed the page's keys work again.
TYPED_TEST(SubstitutionsPanelTest, AnOpenCellKeepsItsKeysAndEnterEndsTheEdit) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto* panel = this->template open<SubstitutionsPanel>();
    auto& rows = panel->getRowSource();
    this->command(panel, cat::addRecord);
    const std::int32_t key = panel->getSelectedId();
    dpm::DataGrid* grid = panel->getGrid();
    grid->SetGridCursor(0, 0);
    wx::testing::focusAndYield(grid->GetGridWindow());
    wx::testing::typeText("Boards");  // the first letter opens the editor
    ASSERT_TRUE(grid->IsCellEditControlShown());
    wx::testing::pressKey(WXK_LEFT);
    wx::testing::pressKey(WXK_DELETE);  // the "s", not the row
    wx::testing::pressKey(WXK_INSERT);  // the editor's own: no new row
    EXPECT_EQ(rows.GetNumberRows(), 1);
    wx::testing::pressKey(WXK_RETURN);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(this->cell(panel, 0, 0), L"Board");
    EXPECT_EQ(grid->GetGridCursorCol(), 1);

    wx::testing::pressKey(WXK_INSERT);  // the page's key: the row is stored, one added
    EXPECT_EQ(rows.GetNumberRows(), 2);
    EXPECT_EQ(this->template loadFresh<pvn::SubstitutionClass>(key)->name, L"Board");
    EXPECT_TRUE(this->messages.messages.empty());
}

TYPED_TEST(SubstitutionsPanelTest, ASubstitutionInUseIsNotDeleted) {
    const auto board = substitution(L"ЛДСП", 0);
    this->template save<pvn::SubstitutionClass>(board);
    this->template save<pvn::PartProductionSchemeClass>(pvn::testing::catalogPart(L"Б-1", board));
    this->template save<pvn::SubstitutionClass>(substitution(L"Кромка", 1));

    auto* panel = this->template open<SubstitutionsPanel>();
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 2);
    EXPECT_EQ(this->cell(panel, 0, 0), L"ЛДСП");  // by class, then by name
    this->messages.answers = {true};
    this->command(panel, cat::deleteSubstitution);
    // Said in Russian first, as every refused deletion is, then the driver's words.
    ASSERT_EQ(this->errors().size(), 1u);
    const std::wstring readable = tools::translate(odbc::recordInUseText) + L"\n\n";
    const std::wstring shown = this->errors()[0];
    EXPECT_EQ(shown.rfind(readable, 0), 0u) << tools::toNarrow(shown);
    EXPECT_GT(shown.size(), readable.size());
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 2);
    EXPECT_EQ(this->rows(L"Substitution"), 2);
    EXPECT_EQ(panel->loadSelected(), board);  // the live object
}

// Another desktop holds the row in its write: a name typed into it and
// stored on leaving, and Delete, are refused in Russian with nothing
// written, the typed name still in the row; once the other desktop let go
// the same row is stored on leaving, and Delete deletes it.
TYPED_TEST(SubstitutionsPanelTest, ARowBehindAnotherDesktopsLockKeepsWhatWasTypedForTheNextStore) {
    this->waitForLocksAboutASecond();
    const auto board = substitution(L"ЛДСП", 0);
    this->template save<pvn::SubstitutionClass>(board);
    auto* panel = this->template open<SubstitutionsPanel>();
    auto& rows = panel->getRowSource();
    const std::wstring concurrent = tools::translate(odbc::concurrentChangeText);

    auto holder = std::make_unique<RowHolder>(this->scratch / "hold", this->folderText(), TestFixture::sqlite, L"Substitution",
                                              board->getId());
    panel->getGrid()->SetGridCursor(0, 0);
    rows.SetValue(0, 0, L"ЛДСП Белый 16мм");
    EXPECT_FALSE(panel->mayLeave());
    EXPECT_EQ(this->errors(), std::vector<std::wstring>{concurrent});
    EXPECT_EQ(this->cell(panel, 0, 0), L"ЛДСП Белый 16мм");
    EXPECT_EQ(this->template loadFresh<pvn::SubstitutionClass>(board->getId())->name, L"ЛДСП");
    holder.reset();
    EXPECT_TRUE(panel->mayLeave());
    EXPECT_EQ(this->template loadFresh<pvn::SubstitutionClass>(board->getId())->name, L"ЛДСП Белый 16мм");

    holder = std::make_unique<RowHolder>(this->scratch / "hold-again", this->folderText(), TestFixture::sqlite,
                                         L"Substitution", board->getId());
    this->messages.answers = {true};
    this->command(panel, cat::deleteSubstitution);
    EXPECT_EQ(this->errors(), (std::vector<std::wstring>{concurrent, concurrent}));
    EXPECT_EQ(rows.GetNumberRows(), 1);
    EXPECT_EQ(this->rows(L"Substitution"), 1);
    holder.reset();
    this->messages.answers = {true};
    this->command(panel, cat::deleteSubstitution);
    EXPECT_EQ(rows.GetNumberRows(), 0);
    EXPECT_EQ(this->rows(L"Substitution"), 0);
    EXPECT_EQ(this->errors().size(), 2u);
}

TYPED_TEST(SubstitutionsPanelTest, AChooserOnlyChooses) {
    this->template save<pvn::SubstitutionClass>(substitution(L"Фасад", 0));
    auto* panel = this->template open<SubstitutionsPanel>(true);
    EXPECT_FALSE(panel->getGrid()->IsEditable());
    EXPECT_EQ(panel->getToolbar()->GetToolsCount(), 2u);  // the header and its separator
    this->command(panel, cat::addRecord);
    this->command(panel, cat::deleteSubstitution);
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_TRUE(this->messages.messages.empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
