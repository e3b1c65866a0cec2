/*
 * Shows a material's fields and its bill for editing, and checks the external code before OK may
 * close the dialog. Each field joins a caption with a getter and a setter, and the control built
 * on it reaches the record through source_. The update handler and mayEnd then look at the record
 * itself, not at the controls. editMaterial is the way in and leaves running the dialog to
 * editInDialog.
 */
#include "app/ui/catalogues/material_edit_dialog.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/core/catalogues/material_rules.h"
#include "app/core/orders/order_operations.h"
#include "app/ui/catalogues/record_edit.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "domains/unit_formats.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_text_controls.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace {

using pvn::Material;
using tools::translate;
using Text = dpm::StringPropertyDataField<Material>;
using Length = dpm::DoublePropertyDataField<Material>;

// Both lambdas capture the pointer to member by value, so the field stays usable after this
// function returns.
std::shared_ptr<Text> textField(const wchar_t* name, const domains::StringDomain& domain,
                                std::wstring Material::*member) {
    return std::make_shared<Text>(
        translate(name), domain, [member](const Material& m) { return m.*member; },
        [member](Material& m, std::wstring value) { m.*member = std::move(value); });
}

// The two minimum offcut sizes share this field type, shown in the program's length unit.
std::shared_ptr<Length> lengthField(const wchar_t* name, double Material::*member) {
    return std::make_shared<Length>(
        translate(name), domains::LinearUnits::instance().length,
        [member](const Material& m) { return m.*member; },
        [member](Material& m, double value) { m.*member = value; });
}

}  // namespace

// source_ is built from the raw pointer of record_, so record_ must stay declared before it. The
// parameter is empty after the move, which is why the body uses record_.
MaterialEditDialog::MaterialEditDialog(std::shared_ptr<Material> record, AppContext& context)
    : RecordDialog(L"Свойства материала, фурнитуры"),
      context_(context),
      record_(std::move(record)),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(record_.get())) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    createFields(sizer);
    // The fields, the bill and the buttons go into the sizer in this order, which is their order
    // from top to bottom. The grids exist only once the pages are built, so watchGrid comes after.
    pages_ = std::make_unique<CompositionPages>(*this, sizer, record_->productionScheme, context);
    watchGrid(pages_->partsGrid);
    watchGrid(pages_->materialsGrid);
    createOkCancelSizer(sizer, this, cyrillicOk);

    // The height's limits hold for the inside, as in the product dialog.
    Fit();
    // Only the height is limited: a fitted height of 620 becomes 480 and one of 250 becomes 300,
    // while the width stays as fitted.
    const wxSize fitted = GetClientSize();
    SetClientSize(fitted.x, std::clamp(fitted.y, 300, 480));
    Layout();
    CentreOnScreen();
    // The id range includes both ends, so the ids numbered between offcutMode and texture reach
    // the same handler. Renumbering materialControl can drop a control from it.
    Bind(wxEVT_UPDATE_UI, &MaterialEditDialog::onUpdateControl, this, materialControl::offcutMode,
         materialControl::texture);
}

MaterialEditDialog::~MaterialEditDialog() {
    // The grids read the row sources that go with the members.
    DestroyChildren();
}

// The controls are created in reading order, row by row, which also gives the order of the Tab
// key.
void MaterialEditDialog::createFields(wxSizer* sizer) {
    const auto& units = domains::DisplayUnits::instance();
    auto* first = addRow(sizer);
    auto code = textField(L"Код", units.catalogueCodeText, &Material::label);
    addLabelled(first, *code, new dpm::StringControl(source_, code, this));
    auto name = textField(L"Наименование", units.catalogueNameText, &Material::name);
    addLabelled(first, *name, new dpm::StringControl(source_, name, this), 1);
    // The choices are one comma-separated text translated as a whole, so a translation must keep
    // the commas and the order of the names.
    auto kind = std::make_shared<dpm::EnumPropertyDataField<Material, std::int32_t>>(
        translate(L"Тип материала"), translate(L"Листовой,Кромочный,Фурнитура или полуфабрикат"),
        [](const Material& m) { return m.class_; },
        [](Material& m, std::int32_t value) { m.class_ = value; });
    addLabelled(first, *kind, new dpm::EnumControl(source_, kind, this));

    auto* second = addRow(sizer);
    auto external = textField(L"Внешний код", units.catalogueCodeText, &Material::externalLabel);
    addLabelled(second, *external, new dpm::StringControl(source_, external, this));
    auto unit = textField(L"Ед. изм.", units.unitNameText, &Material::unit);
    addLabelled(second, *unit, new dpm::StringControl(source_, unit, this));
    auto texture = std::make_shared<dpm::BoolPropertyDataField<Material>>(
        translate(L"Присутствует текстура"), [](const Material& m) { return m.texture; },
        [](Material& m, bool value) { m.texture = value; });
    // A single space stands where the other fields have their caption.
    second->Add(new wxStaticText(this, wxID_ANY, wxS(" "), wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("message")),
                0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    second->Add(new dpm::BoolControl(source_, texture, this, materialControl::texture), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 2);

    auto* third = addRow(sizer);
    auto mode = std::make_shared<dpm::EnumPropertyDataField<Material, std::int32_t>>(
        translate(L"Деловые отходы"), translate(L"Общие настройки,Сохранять,Не сохранять"),
        [](const Material& m) { return m.offcutMode; },
        [](Material& m, std::int32_t value) { m.offcutMode = value; });
    // The id lets onUpdateControl address this control; those created without one, such as the
    // type, are not switched by it.
    addLabelled(third, *mode, new dpm::EnumControl(source_, mode, this, materialControl::offcutMode));
    auto minWidth = lengthField(L"Минимальная длина", &Material::minOffcutWidth);
    addLabelled(third, *minWidth,
                new dpm::DoubleControl(source_, minWidth, this, materialControl::minOffcutWidth));
    auto minHeight = lengthField(L"Минимальная ширина", &Material::minOffcutHeight);
    addLabelled(third, *minHeight,
                new dpm::DoubleControl(source_, minHeight, this, materialControl::minOffcutHeight));
}

// Decides from the type and offcut mode now in the record, so a change of either takes effect at
// the next update event after it is stored.
void MaterialEditDialog::onUpdateControl(wxUpdateUIEvent& event) {
    event.Enable(isMaterialControlEnabled(event.GetId(), record_->class_, record_->offcutMode));
}

// Returning false refuses OK, after the user has been told why.
bool MaterialEditDialog::mayEnd() {
    // A new material draws its key here, so that it is not compared with
    // itself; the check is a read of its own.
    const std::int32_t key = record_->getId();
    // The code is taken from the record, so the text typed in the control must have been stored
    // there before this runs.
    const bool used = context_.orders().isExternalLabelUsed(record_->externalLabel, key);
    if (!used) return true;
    wx::showError(translate(L"Заданный внешний код уже используется"));
    return false;
}

bool editMaterial(const std::shared_ptr<Material>& material, AppContext& context,
                  const catalogue::OkStep& onOk) {
    return editInDialog<pvn::MaterialClass, MaterialEditDialog>(material, context, onOk);
}

}  // namespace qz::Tavrin
