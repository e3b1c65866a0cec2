/*
 * Builds a three-row form over one stock record and edits that record in place. Each value is
 * described by a field object holding a getter and, as a rule here, a setter lambda; a control
 * joins the field to the shared source_, through which it reads and writes. Only the material and
 * the free-for-use flag lie in the record itself: the quantity lies in its batch, the code and
 * sizes in the batch's sheet scheme, and the machine in that scheme's cut policy. editSheetBalance
 * therefore completes these parts first and only then opens the dialog.
 */
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"

#include <wx/sizer.h>

#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/record_edit.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "domains/unit_formats.h"
#include "dpm/lookup_data_field_editor.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_int_control.h"
#include "dpm/value_lookup_control.h"
#include "dpm/value_text_controls.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

using cutting::SheetScheme;
using pvn::SheetBalance;
using tools::translate;
using Size = dpm::DoublePropertyDataField<SheetBalance>;

// Follows two pointers without a check, so both the batch and its sheet scheme must exist. The
// constness of the stock does not reach the scheme behind the pointers, which is why setters and
// getters can share this one accessor.
SheetScheme& format(const SheetBalance& stock) { return *stock.sheetBatch->sheetScheme; }

// Makes a length field from a pair of member pointers. The getter is declared on PanelScheme and
// the setter on SheetScheme; both are applied to the same scheme object that format returns.
std::shared_ptr<Size> sizeField(const wchar_t* name, double (cutting::PanelScheme::*get)() const,
                                void (SheetScheme::*set)(double)) {
    return std::make_shared<Size>(
        translate(name), domains::LinearUnits::instance().length,
        [get](const SheetBalance& stock) { return (format(stock).*get)(); },
        [get, set](SheetBalance& stock, double value) {
            // The same length typed again keeps the cached sheet.
            if (!domains::LinearUnits::instance().equals((format(stock).*get)(), value))
                (format(stock).*set)(value);
        });
}

// Wide enough for a material's or a machine's name in the fitted dialog.
dpm::LookupControl* wideLookup(dpm::LookupControl* control) {
    control->SetMinSize(wxSize(control->FromDIP(300), -1));
    return control;
}

}  // namespace

// The source is built from the raw pointer of record_, so record_ has to be initialised before
// source_. The order of the members in the class decides that, not the order written here.
SheetBalanceEditDialog::SheetBalanceEditDialog(std::shared_ptr<SheetBalance> record, AppContext& context)
    : RecordDialog(L"Остаток листового материала"),
      record_(std::move(record)),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(record_.get())) {
    // Supplies the text and count formats; the two sizes take theirs from LinearUnits in sizeField
    // instead.
    const auto& units = domains::DisplayUnits::instance();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* first = addRow(sizer);
    auto code = std::make_shared<dpm::StringPropertyDataField<SheetBalance>>(
        translate(L"Код"), units.stockCodeText,
        [](const SheetBalance& stock) { return format(stock).label; },
        [](SheetBalance& stock, std::wstring value) { format(stock).label = std::move(value); });
    addLabelled(first, *code, new dpm::StringControl(source_, code, this));
    // The chooser hands back a shared material, which the setter stores as it is; the last lambda
    // only supplies the name to display. The proportion of 1 passed below lets this box take the
    // spare width of the row.
    auto material = std::make_shared<dpm::LookupStringPropertyDataField<SheetBalance, pvn::Material>>(
        translate(L"Материал"), catalogueChooser<MaterialsPanel>(context),
        [](const SheetBalance& stock) { return stock.material; },
        [](SheetBalance& stock, std::shared_ptr<pvn::Material> value) { stock.material = std::move(value); },
        [](const pvn::Material& value) { return value.name; });
    addLabelled(first, *material, wideLookup(new dpm::LookupControl(source_, material, this)), 1);

    auto* second = addRow(sizer);
    // The scheme's width is shown under the label for length and its height under the label for
    // width. Keep the pairs together when changing labels, or the two sizes swap on screen.
    auto width = sizeField(L"Длина", &cutting::PanelScheme::getWidth, &SheetScheme::setWidth);
    addLabelled(second, *width, new dpm::DoubleControl(source_, width, this));
    auto height = sizeField(L"Ширина", &cutting::PanelScheme::getHeight, &SheetScheme::setHeight);
    addLabelled(second, *height, new dpm::DoubleControl(source_, height, this));
    // The machine is written into the cut policy of the sheet scheme, not into the stock record.
    // Both lambdas follow cutPolicy unchecked, so it must be there before the controls first read
    // their values.
    auto machine = std::make_shared<dpm::LookupStringPropertyDataField<SheetBalance, cutting::Tool>>(
        translate(L"Станок"), catalogueChooser<ToolsPanel>(context),
        [](const SheetBalance& stock) { return format(stock).cutPolicy->tool; },
        [](SheetBalance& stock, std::shared_ptr<cutting::Tool> value) {
            format(stock).cutPolicy->tool = std::move(value);
        },
        [](const cutting::Tool& value) { return value.name; });
    addLabelled(second, *machine, wideLookup(new dpm::LookupControl(source_, machine, this)), 1);

    auto* third = addRow(sizer);
    auto quantity = std::make_shared<dpm::IntPropertyDataField<SheetBalance>>(
        translate(L"Остаток"), units.pieces,
        [](const SheetBalance& stock) { return stock.sheetBatch->quantity; },
        [](SheetBalance& stock, std::int32_t value) { stock.sheetBatch->quantity = value; });
    addLabelled(third, *quantity, new dpm::IntControl(source_, quantity, this));
    auto free = std::make_shared<dpm::BoolPropertyDataField<SheetBalance>>(
        translate(L"Можно использовать"), [](const SheetBalance& stock) { return stock.freeForUse; },
        [](SheetBalance& stock, bool value) { stock.freeForUse = value; });
    // The flag is added to the row directly instead of through addLabelled, so no separate label
    // is made for it.
    third->Add(new dpm::BoolControl(source_, free, this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);

    createOkCancelSizer(sizer, this, latinOk);
    Fit();
    CentreOnScreen();
}

SheetBalanceEditDialog::~SheetBalanceEditDialog() = default;

bool editSheetBalance(const std::shared_ptr<SheetBalance>& record, AppContext& context,
                      const catalogue::OkStep& onOk) {
    // Has to come before the dialog: its getters and setters go through the batch, the scheme and
    // the policy without testing them.
    ensureStockParts(*record);
    return editInDialog<pvn::SheetBalanceClass, SheetBalanceEditDialog>(record, context, onOk);
}

}  // namespace qz::Tavrin
