// The text import dialog ended while the column kind's editor is still open,
// as a user meets it under a window manager with the real pointer and keys:
// the first column's kind chosen in its drop-down, then «Импортировать»,
// «Отменить», Escape or the close box. The choice counts (the parts take it
// on Import; the choices kept after any ending hold it) and the program
// never goes down.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/ui/imports/part_imports.h"
#include "app/ui/imports/text_import_dialog.h"
#include "dpm/data_grid.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"
#include "wx/placement_checks.h"

namespace qz::Tavrin::testing {
namespace {

enum class Ending { importButton, cancelButton, escape, closeBox };

TextImportDialog* shownImportDialog() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TextImportDialog*>(top); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

// Opens the editor of the first row's kind with a double click and picks
// «Код детали» from its list with the keys; the editor stays open.
void chooseLabelInOpenEditor(dpm::DataGrid& grid) {
    ASSERT_TRUE(wx::testing::openCellEditorWithDoubleClick(grid, 0, 0))
        << "the double click opened no editor";
    const wxGridCellEditorPtr editor(grid.GetCellEditor(0, 0));
    auto* list = dynamic_cast<wxComboBox*>(editor->GetControl());
    ASSERT_NE(list, nullptr);
    // «...» shown; two steps down the list is «Код детали».
    wx::testing::pressKey(WXK_DOWN);
    wx::testing::pressKey(WXK_DOWN);
    ASSERT_TRUE(wx::testing::waitUntil([&] { return list->GetValue() == L"Код детали"; }))
        << "the list shows " << list->GetValue();
}

class TextImportOpenEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        pvn::testing::setUpModel();
        const wxString path = wxFileName::CreateTempFileName("qztextimport");
        wxRemoveFile(path);
        tools::PropertyRegistry::install(path.ToStdWstring());
        TextImportChoices stored;
        stored.columns = {ImportedColumn{ImportedColumn::skipped},
                          ImportedColumn{ImportedColumn::partName},
                          ImportedColumn{ImportedColumn::partLength},
                          ImportedColumn{ImportedColumn::partWidth},
                          ImportedColumn{ImportedColumn::partQuantity}};
        stored.save(tools::PropertyRegistry::instance());
    }
};

TEST_F(TextImportOpenEditorTest, EndingWithTheKindStillInItsEditorKeepsTheChoice) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    const wx::testing::PointerPutBack pointerPutBack;
    const struct {
        const char* name;
        Ending ending;
        bool imported;
    } cases[] = {{"Импортировать", Ending::importButton, true},
                 {"Отменить", Ending::cancelButton, false},
                 {"Escape", Ending::escape, false},
                 {"the close box", Ending::closeBox, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& registry = tools::PropertyRegistry::instance();
        registry.section = L"TextImportDialog";
        registry.setInt(L"column-0", ImportedColumn::skipped);
        pvn::Order order;
        bool editorOpen = false;
        wxTheApp->CallAfter([&] {
            TextImportDialog* dialog = nullptr;
            if (!wx::testing::waitUntil([&] { return (dialog = shownImportDialog()) != nullptr; })) return;
            if (!wx::testing::waitPlaced(dialog)) return dialog->EndModal(wxID_ABORT);
            chooseLabelInOpenEditor(*dialog->columnGrid());
            editorOpen = dialog->columnGrid()->IsCellEditControlEnabled();
            switch (c.ending) {
                case Ending::importButton: wx::testing::clickWithMouse(dialog->FindWindow(wxID_OK)); break;
                case Ending::cancelButton: wx::testing::clickWithMouse(dialog->FindWindow(wxID_CANCEL)); break;
                case Ending::escape: wxUIActionSimulator().Char(WXK_ESCAPE); break;  // its key-up finds no dialog
                case Ending::closeBox: wx::testing::clickCloseBox(*dialog); break;
            }
            if (!wx::testing::waitUntil([&] { return !dialog->IsModal(); })) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->EndModal(wxID_ABORT);
            }
        });
        EXPECT_EQ(runTextImportDialog(order, L"Z1\tЦоколь\t564\t100\t2\r\n"), c.imported);
        wx::testing::settle();
        EXPECT_TRUE(editorOpen);
        registry.section = L"TextImportDialog";
        EXPECT_EQ(registry.getInt(L"column-0", -1), ImportedColumn::partLabel);
        ASSERT_EQ(order.parts.size(), c.imported ? 1u : 0u);
        if (c.imported) {
            EXPECT_EQ(order.parts[0].getLabel(), L"Z1");
            EXPECT_EQ(order.parts[0].getName(), L"Цоколь");
            EXPECT_EQ(order.parts[0].getQuantity(), 2);
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
