// The materials page and the material dialog on both backends: rows by type
// then code, a new material typed in the dialog, the external code kept
// unique and stored without the line break of a pasted cell, the enable
// rules in the dialog, copies of their own, and Cancel leaving the live
// material as it was.
#include <gtest/gtest.h>

#include <wx/choice.h>

#include "dpm/value_choice_controls.h"

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/material_rules.h"
#include "app/core/imports/delimited_text.h"
#include "app/core/orders/order_operations.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "dpm/data_grid.h"
#include "odbc/deletion_refusal.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "pvn/pvn_classes.h"
#include "pvn/sheet_balance.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;
using pvn::Material;

std::shared_ptr<Material> stored(const std::wstring& label, const std::wstring& name,
                                 std::int32_t class_, const std::wstring& external = L"") {
    auto material = pvn::testing::material(name, true, class_);
    material->label = label;
    material->externalLabel = external;
    return material;
}

template <class Backend>
class MaterialsPanelTest : public CatalogueTest<Backend> {
protected:
    // Files the materials in the root folder and opens the page.
    MaterialsPanel* openWith(std::initializer_list<std::shared_ptr<Material>> materials) {
        auto* panel = this->template open<MaterialsPanel>();
        for (const auto& material : materials) {
            material->rubricId = static_cast<std::int32_t>(panel->getTree()->getSelectedRubric()->getId());
            this->template save<pvn::MaterialClass>(material);
        }
        panel->refreshRows();
        return panel;
    }
};

TYPED_TEST_SUITE(MaterialsPanelTest, Backends, BackendNames);

TYPED_TEST(MaterialsPanelTest, ListsBoardsThenEdgingsThenHardwareEachByCode) {
    const std::wstring longName(127, L'Ж');
    auto* panel = this->openWith({stored(L"Ф-1", L"Петля", Material::hardwareClass),
                                  stored(L"Л-2", longName, Material::sheetClass, L"EXT-2"),
                                  stored(L"К-1", L"Кромка бук", Material::edgingClass),
                                  stored(L"Л-1", L"ЛДСП Бук", Material::sheetClass)});
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 4);
    const wchar_t* codes[] = {L"Л-1", L"Л-2", L"К-1", L"Ф-1"};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(this->cell(panel, row, 0), codes[row]);
    EXPECT_EQ(this->cell(panel, 1, 1), longName);  // a 127-character name whole
    EXPECT_EQ(panel->getRowSource().GetValueAsLong(2, 3), pvn::Material::edgingClass);
    EXPECT_EQ(this->cell(panel, 1, 5), L"EXT-2");
    EXPECT_EQ(this->cell(panel, 0, 2), L"шт.");
}

// A material that sheet stock uses: the database refuses its deletion and
// the user reads why in Russian first, then the driver's own words; the row
// stays.
TYPED_TEST(MaterialsPanelTest, DeletingAMaterialOnStockSaysItIsInUse) {
    auto board = stored(L"Л-1", L"ЛДСП Бук", Material::sheetClass);
    auto* panel = this->openWith({board});
    auto tool = cutting::testing::machine(0.004);
    auto stock = sheetStockOf(board, tool);
    this->template save<cutting::ToolClass>(tool);
    this->template save<pvn::SheetBalanceClass>(stock);
    const auto key = board->getId();
    // Nothing in the program holds them, as when the page is opened anew.
    stock.reset();
    board.reset();
    panel->selectById(key);
    this->messages.answers = {true};
    this->command(panel, cat::deleteRecord);
    EXPECT_EQ(this->rows(L"Material"), 1);
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 1);
    ASSERT_EQ(this->errors().size(), 1u);
    const std::wstring readable = tools::translate(odbc::recordInUseText) + L"\n\n";
    const std::wstring shown = this->errors()[0];
    EXPECT_EQ(shown.rfind(readable, 0), 0u) << tools::toNarrow(shown);
    EXPECT_GT(shown.size(), readable.size());  // the driver's text follows
}

TYPED_TEST(MaterialsPanelTest, ANewMaterialIsStoredAsTypedAndItsControlsFollowItsType) {
    auto* panel = this->openWith({});
    whenModal<MaterialEditDialog>([](MaterialEditDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), L"Свойства материала, фурнитуры");
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), L"\u041E\u041A");
        EXPECT_GE(dialog.GetClientSize().y, 300);
        EXPECT_LE(dialog.GetClientSize().y, 480);
        EXPECT_EQ(dialog.record()->class_, Material::hardwareClass);
        EXPECT_TRUE(dialog.record()->texture);
        // Type, then offcut mode, as the user picks them.
        auto choices = windowsOf<dpm::EnumControl>(&dialog);
        ASSERT_EQ(choices.size(), 2u);
        auto choose = [](dpm::EnumControl* choice, int index) {
            choice->SetSelection(index);
            choice->flush();
        };
        const int controls[] = {materialControl::texture, materialControl::offcutMode,
                                materialControl::minOffcutWidth, materialControl::minOffcutHeight};
        auto enabled = [&dialog](int id) {
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            return dialog.FindWindow(id)->IsEnabled();
        };
        for (int id : controls) EXPECT_FALSE(enabled(id)) << id;
        choose(choices[0], Material::sheetClass);
        choose(choices[1], Material::saveOffcuts);
        for (int id : controls) EXPECT_TRUE(enabled(id)) << id;
        choose(choices[1], Material::dropOffcuts);
        EXPECT_TRUE(enabled(materialControl::offcutMode));
        EXPECT_FALSE(enabled(materialControl::minOffcutWidth));
        choose(choices[1], Material::saveOffcuts);

        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        // Code, name, external code, unit, smallest length and width.
        ASSERT_EQ(texts.size(), 6u);
        const wchar_t* typed[] = {L"ЛДСП-16", L"ЛДСП Венге 16 мм", L"1C-0042", L"лист", L"300", L"250"};
        for (std::size_t i = 0; i < texts.size(); ++i) typeInto(texts[i], typed[i]);
        pressOk(dialog);
    });
    this->command(panel, cat::addRecord);
    ASSERT_EQ(panel->getRowSource().GetNumberRows(), 1);
    EXPECT_EQ(this->cell(panel, 0, 1), L"ЛДСП Венге 16 мм");
    const auto material = this->template loadFresh<pvn::MaterialClass>(panel->getSelectedId());
    EXPECT_EQ(material->label, L"ЛДСП-16");
    EXPECT_EQ(material->externalLabel, L"1C-0042");
    EXPECT_EQ(material->unit, L"лист");
    EXPECT_EQ(material->class_, Material::sheetClass);
    EXPECT_EQ(material->offcutMode, Material::saveOffcuts);
    EXPECT_DOUBLE_EQ(material->minOffcutWidth, 0.3);
    EXPECT_DOUBLE_EQ(material->minOffcutHeight, 0.25);
}

TYPED_TEST(MaterialsPanelTest, AnExternalCodeOfAnotherMaterialIsRefused) {
    auto* panel = this->openWith({stored(L"Л-1", L"ЛДСП Бук", Material::sheetClass, L"1C-7"),
                                  stored(L"Л-2", L"ЛДСП Дуб", Material::sheetClass)});
    bool stayedOpen = false;
    whenModal<MaterialEditDialog>([&stayedOpen](MaterialEditDialog& dialog) {
        auto texts = windowsOf<dpm::TextValueControl>(&dialog);
        typeInto(texts[2], L"1C-7");
        pressOk(dialog);
        stayedOpen = dialog.IsModal();
        EXPECT_EQ(dialog.record()->externalLabel, L"1C-7");  // kept as typed
        typeInto(texts[2], L"1C-8");
        pressOk(dialog);
    });
    this->command(panel, cat::addRecord);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(this->errors(), std::vector<std::wstring>{L"Заданный внешний код уже используется"});
    EXPECT_EQ(this->rows(L"Material"), 3);

    // A material keeps its own code; an empty code is never refused.
    for (int row : {0, 1}) {
        panel->getGrid()->SetGridCursor(row, 0);
        whenModal<MaterialEditDialog>([](MaterialEditDialog& dialog) { pressOk(dialog); });
        this->command(panel, cat::openRecord);
    }
    EXPECT_EQ(this->errors().size(), 1u);
}

// A spreadsheet's cell pasted with Ctrl+V into «Внешний код» of two
// materials, then OK: each code is stored without its line break, which
// was stored unseen, so that the text import of parts by the code found no
// material and said nothing. The import by «M19» and «M20» finds both.
TYPED_TEST(MaterialsPanelTest, AnExternalCodePastedFromACellIsStoredWithoutItsLineBreakAndFoundByTheImport) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    auto* panel = this->openWith({stored(L"Л-1", L"ЛДСП Бук", Material::sheetClass),
                                  stored(L"Л-2", L"ЛДСП Дуб", Material::sheetClass)});
    const struct {
        const char* name;
        std::wstring pasted;
        std::wstring code;
    } cases[] = {{"a spreadsheet's cell", L"M19\n", L"M19"}, {"a cell from a Windows program", L"M20\r\n", L"M20"}};
    std::vector<std::int32_t> keys;
    for (int row = 0; row < 2; ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.name);
        panel->getGrid()->SetGridCursor(row, 0);
        keys.push_back(panel->getSelectedId());
        wxString shown;
        whenModal<MaterialEditDialog>([&](MaterialEditDialog& dialog) {
            auto* external = windowsOf<dpm::TextValueControl>(&dialog).at(2);
            wx::testing::clickWithMouse(external);
            wx::testing::pressKey('A', wxMOD_CONTROL);
            EXPECT_TRUE(wx::testing::putOnClipboard(c.pasted));
            wx::testing::pressKey('V', wxMOD_CONTROL);
            shown = external->GetValue();
            wx::testing::clickWithMouse(dialog.FindWindow(wxID_OK));
            if (dialog.IsModal()) {
                ADD_FAILURE() << "OK left the dialog open";
                dialog.EndModal(wxID_CANCEL);
            }
        });
        this->command(panel, cat::openRecord);
        EXPECT_EQ(shown, c.code);
        EXPECT_EQ(this->template loadFresh<pvn::MaterialClass>(keys.back())->externalLabel, c.code);
    }
    EXPECT_TRUE(this->errors().empty());

    pvn::Order order;
    DelimitedTextSettings settings;
    settings.columns = {ImportedColumn{ImportedColumn::partName}, ImportedColumn{ImportedColumn::materialCode}};
    const MaterialLookup lookup = [this](const std::wstring& code) {
        return this->shell->orders().findMaterialByExternalLabel(code);
    };
    ASSERT_EQ(importDelimitedText(order, L"Бок\tM19\nДно\tM20\n", settings, lookup), 2u);
    for (std::size_t part = 0; part < 2; ++part) {
        ASSERT_NE(order.parts[part].material, nullptr) << part;
        EXPECT_EQ(order.parts[part].material->getId(), keys[part]);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
