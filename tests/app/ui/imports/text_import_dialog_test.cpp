// The text import dialog under Xvfb: what it shows, the rules its update
// handling keeps, Import appending the parts and the choices kept after
// Import and Cancel alike.
#include <gtest/gtest.h>

#include <utility>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/ui/imports/part_imports.h"
#include "app/ui/imports/text_import_dialog.h"
#include "dpm/data_field_types.h"
#include "dpm/data_grid.h"
#include "dpm/value_lookup_control.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::yieldFor;

// Each test gets the model set up anew and a registry on a file path of its own, so choices stored
// by one test do not reach the next.
class TextImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        pvn::testing::setUpModel();
        // CreateTempFileName creates the file to reserve its name; it is removed so that the
        // registry is installed on a path where no file exists yet.
        const wxString path = wxFileName::CreateTempFileName("qztextimport");
        wxRemoveFile(path);
        tools::PropertyRegistry::install(path.ToStdWstring());
    }

    tools::PropertyRegistry& registry() { return tools::PropertyRegistry::instance(); }

    // Writes the kind straight into the grid's table, without opening a cell editor. The cell
    // holds the enum's number as text, so partLength is stored as "4".
    void setColumn(TextImportDialog& dialog, int row, ImportedColumn::Type type) {
        dialog.columnGrid()->GetTable()->SetValue(row, 0,
                                                  wxString::Format("%d", static_cast<int>(type)));
    }

    // Lets the dialog's update handling run over every control.
    void update(TextImportDialog& dialog) {
        // The recurse flag carries the update events down to the child controls; without it only
        // the dialog itself would be updated.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        yieldFor(20);
    }
};

TEST_F(TextImportDialogTest, ShowsTheTextAndTheStoredChoices) {
    TextImportChoices stored;
    stored.columns = {ImportedColumn{ImportedColumn::partLabel},
                      ImportedColumn{ImportedColumn::partLength}};
    // Entry 0, the tab, is not touched here and stays on by default, so the dialog must show
    // entries 0 and 3 ticked.
    stored.separators[TextImportChoices::semicolon] = true;
    stored.scale = 2.5;
    stored.save(registry());

    // Without a materials chooser the field cannot be changed.
    TextImportDialog dialog(L"A1;600\nA2;700");
    EXPECT_EQ(dialog.GetTitle(), L"Импорт из текста с разделителями...");
    EXPECT_EQ(dialog.preview()->GetValue(), L"A1;600\nA2;700");
    EXPECT_FALSE(dialog.preview()->IsEditable());
    ASSERT_EQ(dialog.columnGrid()->GetNumberRows(), 2);
    EXPECT_EQ(dialog.columnGrid()->GetColLabelValue(0), L"Содержимое колонки");
    EXPECT_EQ(dialog.columnGrid()->GetCellValue(1, 0), L"4");
    ASSERT_EQ(dialog.separatorList()->GetCount(), 4u);
    EXPECT_EQ(dialog.separatorList()->GetString(3), L"Точка с запятой");
    EXPECT_TRUE(dialog.separatorList()->IsChecked(0));
    EXPECT_TRUE(dialog.separatorList()->IsChecked(3));
    EXPECT_EQ(dialog.scaleControl()->GetValue(), L"2.500");
    EXPECT_EQ(dialog.materialControl()->text()->GetValue(), L"");
    EXPECT_FALSE(dialog.materialControl()->button()->IsEnabled());
    auto* import = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->GetLabel(), L"Импортировать");
    EXPECT_EQ(dialog.GetDefaultItem(), import);
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), L"Отменить");
}

TEST_F(TextImportDialogTest, KeepsOneSeparatorAndTheRotationRule) {
    TextImportDialog dialog(L"x");
    dialog.Show();
    // Check called from code sends no event, so the dialog learns of the emptied list only in the
    // update pass, which ticks entry 0 again.
    for (unsigned i = 0; i < 4; ++i) dialog.separatorList()->Check(i, false);
    update(dialog);
    EXPECT_TRUE(dialog.separatorList()->IsChecked(0));

    EXPECT_TRUE(dialog.rotationCheck()->IsEnabled());
    // The rotation box follows the grid both ways: a column of kind rotation disables it, and
    // turning that column back to skipped enables it again.
    setColumn(dialog, 3, ImportedColumn::rotation);
    update(dialog);
    EXPECT_FALSE(dialog.rotationCheck()->IsEnabled());
    setColumn(dialog, 3, ImportedColumn::skipped);
    update(dialog);
    EXPECT_TRUE(dialog.rotationCheck()->IsEnabled());
}

TEST_F(TextImportDialogTest, ImportAppendsThePartsOfTheChoices) {
    pvn::Order order;
    auto board = pvn::testing::material(L"ЛДСП Ясень");
    board->externalLabel = L"Я-16";
    // Gives the board for its own code and null for any other, so the second part, whose code
    // field is empty, ends without a material.
    const auto lookup = [&](const std::wstring& code) {
        return code == board->externalLabel ? board : nullptr;
    };
    // Three lines but two parts: the empty middle line yields none. The last line starts with a
    // separator, which leaves its material code empty, and writes its length with a decimal comma.
    TextImportDialog dialog(L"Я-16;A1;Полка;600;400;2\r\n\r\n;A2;Дно;300,5;200;1\r\n");
    // Only the semicolon stays ticked. With the comma ticked too, "300,5" would be split in two
    // and the fields after it would move one column on.
    for (unsigned i = 0; i < 4; ++i) dialog.separatorList()->Check(i, i == 3);
    const ImportedColumn::Type types[] = {
        ImportedColumn::materialCode, ImportedColumn::partLabel, ImportedColumn::partName,
        ImportedColumn::partLength,   ImportedColumn::partWidth, ImportedColumn::partQuantity};
    for (int i = 0; i < 6; ++i) setColumn(dialog, i, types[i]);
    // ChangeValue sends no text event, so the import has to take the scale from the field itself.
    dialog.scaleControl()->ChangeValue(L"0.5");
    dialog.rotationCheck()->SetValue(true);

    EXPECT_EQ(dialog.importInto(order, lookup), 2u);
    ASSERT_EQ(order.parts.size(), 2u);
    EXPECT_EQ(order.parts[0].material, board);
    EXPECT_EQ(order.parts[0].getLabel(), L"A1");
    // Lengths are read in millimetres and kept in metres: 600 × 0.5 = 300 mm, which is 0.3. The
    // length column fills getWidth and the width column getHeight.
    EXPECT_DOUBLE_EQ(order.parts[0].getWidth(), 0.3);
    EXPECT_DOUBLE_EQ(order.parts[0].getHeight(), 0.2);
    EXPECT_EQ(order.parts[0].getQuantity(), 2);
    EXPECT_EQ(order.parts[1].material, nullptr);
    EXPECT_EQ(order.parts[1].getName(), L"Дно");
    // 300.5 × 0.5 = 150.25 mm, or 0.15025 m.
    EXPECT_NEAR(order.parts[1].getWidth(), 0.15025, 1e-12);
    EXPECT_TRUE(order.parts[1].getRotable());
}

TEST_F(TextImportDialogTest, KeepsTheChoicesAfterCancelAndAfterImport) {
    for (const int answer : {wxID_CANCEL, wxID_OK}) {
        registry().section = L"TextImportDialog";
        // Set back to ten on each pass, as the first one leaves eleven stored; row 9 is then the
        // last row in both.
        registry().setInt(L"columnsCount", 10);
        pvn::Order order;
        auto* shown = static_cast<TextImportDialog*>(nullptr);
        // Queued before the dialog is run, because runTextImportDialog blocks in its modal loop;
        // the loop then runs this. The locals captured by reference outlive that call.
        wxTheApp->CallAfter([&] {
            yieldFor(100);
            for (wxWindow* top : wxTopLevelWindows)
                if ((shown = dynamic_cast<TextImportDialog*>(top))) break;
            ASSERT_NE(shown, nullptr);
            // Rows added by the grid's command take the kind of the last row.
            setColumn(*shown, 9, ImportedColumn::partQuantity);
            // Row 9 must have its kind before this call, since the new row 10 copies it; column-10
            // is checked for that below.
            shown->columnGrid()->GetTable()->AppendRows(1);
            setColumn(*shown, 0, ImportedColumn::partLabel);
            shown->separatorList()->Check(0, false);
            shown->separatorList()->Check(2, true);
            shown->rotationCheck()->SetValue(true);
            // Ends the loop with the answer directly, with no button event, so keeping the choices
            // cannot depend on a click.
            shown->EndModal(answer);
        });
        EXPECT_EQ(runTextImportDialog(order, L"a,3\nb,4"), answer == wxID_OK);
        registry().section = L"TextImportDialog";
        EXPECT_EQ(registry().getInt(L"columnsCount", 0), 11) << answer;
        EXPECT_EQ(registry().getInt(L"column-0", 0), ImportedColumn::partLabel);
        EXPECT_EQ(registry().getInt(L"column-10", 0), ImportedColumn::partQuantity);
        // The fallback passed to each read differs from the value expected, so a key that was
        // never written fails the check.
        EXPECT_FALSE(registry().getBool(L"tab", true));
        EXPECT_TRUE(registry().getBool(L"comma", false));
        EXPECT_TRUE(registry().getBool(L"rotableByDefault", false));
        EXPECT_EQ(order.parts.size(), answer == wxID_OK ? 2u : 0u);
    }
}

// What the materials catalogue's chooser will do: hand back its record.
class StubMaterialChooser : public dpm::ILookupDataFieldEditor {
public:
    explicit StubMaterialChooser(std::shared_ptr<pvn::Material> material)
        : material_(std::move(material)) {}
    // Answers at once with the record given at construction; true reports that a value was chosen.
    bool chooseValue(dpm::LookupValue& value) override {
        value = material_;
        return true;
    }

private:
    std::shared_ptr<pvn::Material> material_;
};

TEST_F(TextImportDialogTest, TheSuppliedChooserSetsTheDefaultMaterial) {
    auto board = pvn::testing::material(L"ЛДСП Ольха 16 мм", false);
    const MaterialChooserMaker chooser = [board] { return std::make_shared<StubMaterialChooser>(board); };
    {
        // The block destroys this dialog before the next one is built, so the two never share a
        // live control.
        TextImportDialog dialog(L"a\nb", chooser);
        ASSERT_TRUE(dialog.materialControl()->button()->IsEnabled());
        // The click is handed to the button's handler synchronously, so the dialog need not be
        // shown and the text can be checked right after.
        wxCommandEvent click(wxEVT_BUTTON, dialog.materialControl()->button()->GetId());
        click.SetEventObject(dialog.materialControl()->button());
        dialog.materialControl()->button()->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(dialog.materialControl()->text()->GetValue(), L"ЛДСП Ольха 16 мм");
        pvn::Order order;
        // The lookup finds nothing, so the material on the parts can only be the chosen default.
        dialog.importInto(order, [](const std::wstring&) { return nullptr; });
        ASSERT_EQ(order.parts.size(), 2u);
        EXPECT_EQ(order.parts[1].material, board);
        EXPECT_FALSE(order.parts[1].getRotable());  // the rotation box decides last
    }
    // The material is not kept for the next dialog.
    TextImportDialog next(L"c", chooser);
    EXPECT_EQ(next.choices().defaultMaterial, nullptr);
}

TEST_F(TextImportDialogTest, EnterInTheScaleFieldImportsWithTheTypedScale) {
    TextImportChoices stored;
    // With length as the single column, each line of the text is one number and the grid needs no
    // editing.
    stored.columns = {ImportedColumn{ImportedColumn::partLength}};
    stored.save(registry());
    pvn::Order order;
    wxTheApp->CallAfter([&] {
        TextImportDialog* shown = nullptr;
        // The dialog is listed among the top-level windows from its construction, so the wait also
        // asks for its modal loop to run before keys are sent.
        wx::testing::waitUntil([&shown] {
            for (wxWindow* top : wxTopLevelWindows)
                if ((shown = dynamic_cast<TextImportDialog*>(top)) && shown->IsModal()) return true;
            return false;
        });
        ASSERT_NE(shown, nullptr);
        wx::testing::focusAndYield(shown->scaleControl());
        yieldFor(100);  // the field selects its text after it took the focus
        wxUIActionSimulator keys;
        // The typed text replaces the selected number; without the selection it would be added to
        // the old one.
        keys.Text("10");
        yieldFor(100);
        keys.Char(WXK_RETURN);
        if (!wx::testing::waitUntil([shown] { return !shown->IsModal(); })) {
            ADD_FAILURE() << "Enter did not end the dialog";
            // Ends the dialog after the failure is recorded; otherwise runTextImportDialog would
            // not return and the test would hang.
            shown->EndModal(wxID_CANCEL);
        }
    });
    EXPECT_TRUE(runTextImportDialog(order, L"60\n70"));
    ASSERT_EQ(order.parts.size(), 2u);
    EXPECT_DOUBLE_EQ(order.parts[0].getWidth(), 0.6);  // 60 mm × 10
    registry().section = L"TextImportDialog";
    EXPECT_EQ(registry().getDouble(L"scale", 0), 10);
}

}  // namespace
}  // namespace qz::Tavrin::testing
