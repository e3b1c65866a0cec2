/*
 * Edits one part record in place. All the controls share one data source over that record, so
 * there is no copy to commit and nothing to cancel. The constructor lays out the general fields in
 * two rows, then sets four edge rows, built by edgeRow, around the picture. The board has its own
 * material chooser, and the four edges share a second one.
 */
#include "app/ui/orders/order_part_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/ui/orders/order_content_columns.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_lookup_control.h"
#include "dpm/value_text_controls.h"
#include "tools/translation.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {

namespace {

// Pairs a row's title with the part member it edits, so that one function can build all four rows.
struct Edge {
    const wchar_t* title;
    EdgeMember member;
};

// In the order of the dialog's rows: top, left, right, bottom.
const Edge edges[] = {{L"Сверху", &pvn::PartComponent::topEdge},
                      {L"Слева", &pvn::PartComponent::leftEdge},
                      {L"Справа", &pvn::PartComponent::rightEdge},
                      {L"Снизу", &pvn::PartComponent::bottomEdge}};

// Wide enough for a material's name.
dpm::LookupControl* wideLookup(dpm::LookupControl* control) {
    // The width is in device-independent pixels: on Windows at 150% scaling FromDIP turns 220 into
    // 330. The height of -1 leaves the default.
    control->SetMinSize(wxSize(control->FromDIP(220), -1));
    return control;
}

wxStaticText* fieldLabel(wxWindow* parent, const std::wstring& title) {
    return new wxStaticText(parent, wxID_ANY, title + L":", wxDefaultPosition, wxDefaultSize, 0,
                            wxS("message"));
}

}  // namespace

// The part is held as a bare pointer, so no parts may be added to or removed from the order while
// the dialog is open: a vector that changes can move the record.
OrderPartEditDialog::OrderPartEditDialog(pvn::PartComponent* part, AppContext& context)
    : wx::Dialog(tools::translate(L"Свойства детали в заказе")),
      part_(part),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(part)),
      materialsChooser_(std::make_shared<DeferredMaterialsChooser>(context)),
      edgesChooser_(std::make_shared<DeferredMaterialsChooser>(context)) {
    const PartFields fields = partFields(materialsChooser_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(fieldLabel(this, fields.label->getName()), 0, wxALIGN_CENTER_VERTICAL);
    first->Add(new dpm::StringControl(source_, fields.label, this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    first->Add(fieldLabel(this, fields.name->getName()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    first->Add(new dpm::StringControl(source_, fields.name, this), 1, wxGROW | wxLEFT, 2);
    sizer->Add(first, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(fieldLabel(this, fields.material->getName()), 0, wxALIGN_CENTER_VERTICAL);
    materialLookup_ = wideLookup(new dpm::LookupControl(source_, fields.material, this));
    second->Add(materialLookup_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    second->Add(fieldLabel(this, fields.length->getName()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    second->Add(new dpm::DoubleControl(source_, fields.length, this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    second->Add(fieldLabel(this, fields.width->getName()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    second->Add(new dpm::DoubleControl(source_, fields.width, this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    rotationBox_ = new dpm::BoolControl(
        source_,
        std::make_shared<dpm::BoolPropertyDataField<pvn::PartComponent>>(
            tools::translate(L"Допустим поворот"), &pvn::PartComponent::getRotable,
            &pvn::PartComponent::setRotable),
        this);
    second->Add(rotationBox_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    sizer->Add(second, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* edgesBox = new wxStaticBoxSizer(wxVERTICAL, this, tools::translate(L"Кромка"));
    // Must be set before the first edgeRow call, which makes its controls children of this box.
    edgeParent_ = edgesBox->GetStaticBox();
    edgesBox->Add(edgeRow(0), 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, 2);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    // The left and right rows share a line with the picture between them; the top row goes above
    // and the bottom row below, matching indices 0 to 3 of the table.
    middle->Add(edgeRow(1), 0, wxALIGN_CENTER_VERTICAL);
    middle->Add(new wxStaticBitmap(edgeParent_, wxID_ANY, wx::TransparentBitmap(L"PART")), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    middle->Add(edgeRow(2), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    edgesBox->Add(middle, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, 8);
    edgesBox->Add(edgeRow(3), 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 8);
    sizer->Add(edgesBox, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // With the id wxID_OK the standard dialog handling closes the window, and as the default
    // button it also answers Enter.
    auto* close = new wxButton(this, wxID_OK, tools::translate(L"Закрыть"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    close->SetDefault();
    buttons->Add(close, 0, wxALIGN_CENTRE);
    sizer->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 8);
    // Sized only after everything is in the sizer, then centred at that size.
    Fit();
    Centre();
}

OrderPartEditDialog::~OrderPartEditDialog() {
    DestroyChildren();  // the controls use the choosers and the source
}

// The index must be 0 to 3: it goes unchecked into the table and both control arrays. The check
// box and the lookup work on the same member through two fields, one for whether the edge is there
// and one for its material. For index 2 the title is "Справа" and both fields edit rightEdge.
wxSizer* OrderPartEditDialog::edgeRow(int edge) {
    const Edge& which = edges[edge];
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(fieldLabel(edgeParent_, tools::translate(which.title)), 0, wxALIGN_CENTER_VERTICAL);
    edgeBoxes_[edge] = new dpm::BoolControl(source_, edgePresenceField(which.member), edgeParent_);
    row->Add(edgeBoxes_[edge], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    edgeLookups_[edge] = wideLookup(
        new dpm::LookupControl(source_, edgeField(which.title, which.member, edgesChooser_), edgeParent_));
    row->Add(edgeLookups_[edge], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    return row;
}

}  // namespace qz::Tavrin
