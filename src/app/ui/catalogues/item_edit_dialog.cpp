#include "app/ui/catalogues/item_edit_dialog.h"

#include <algorithm>

#include <wx/sizer.h>

#include "app/ui/catalogues/record_edit.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "domains/unit_formats.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_text_controls.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

using pvn::Item;
using Text = dpm::StringPropertyDataField<Item>;

std::shared_ptr<Text> textField(const wchar_t* name, const domains::StringDomain& domain,
                                std::wstring Item::*member) {
    return std::make_shared<Text>(
        tools::translate(name), domain, [member](const Item& item) { return item.*member; },
        [member](Item& item, std::wstring value) { item.*member = std::move(value); });
}

}  // namespace

ItemEditDialog::ItemEditDialog(std::shared_ptr<Item> record, AppContext& context)
    : RecordDialog(L"Свойства изделия"),
      record_(std::move(record)),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(record_.get())) {
    const auto& units = domains::DisplayUnits::instance();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto* header = addRow(sizer);
    auto code = textField(L"Код", units.catalogueCodeText, &Item::label);
    addLabelled(header, *code, new dpm::StringControl(source_, code, this));
    auto name = textField(L"Наименование", units.catalogueNameText, &Item::name);
    addLabelled(header, *name, new dpm::StringControl(source_, name, this), 1);

    pages_ = std::make_unique<CompositionPages>(*this, sizer, record_->productionScheme, context);
    watchGrid(pages_->partsGrid);
    watchGrid(pages_->materialsGrid);
    createOkCancelSizer(sizer, this, cyrillicOk);

    // The limits hold for the inside, as every size the program keeps: the
    // whole window counts the manager's frame only once the toolkit has
    // learned it, so it would open the dialog a title bar lower at times.
    Fit();
    const wxSize fitted = GetClientSize();
    SetClientSize(std::clamp(fitted.x, 400, 640), std::clamp(fitted.y, 300, 480));
    Layout();
    CentreOnScreen();
}

ItemEditDialog::~ItemEditDialog() {
    // The grids read the row sources that go with the members.
    DestroyChildren();
}

bool editItem(const std::shared_ptr<Item>& item, AppContext& context,
              const catalogue::OkStep& onOk) {
    return editInDialog<pvn::ItemClass, ItemEditDialog>(item, context, onOk);
}

}  // namespace qz::Tavrin
