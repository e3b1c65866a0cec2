/*
 * Builds the controls that edit one part in place. Each control pairs the shared source_, set over
 * the live record, with a field object made of a getter and a setter. Getters of the part scheme's
 * values read through partScheme, their setters write through part(), while the material and the
 * edges are pointers on the record itself. Input therefore lands in the record before OK is
 * settled, and undoing it is left to editInDialog, which editPart calls.
 */
#include "app/ui/catalogues/part_edit_dialog.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/record_edit.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "domains/unit_formats.h"
#include "dpm/lookup_data_field_editor.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_lookup_control.h"
#include "dpm/value_text_controls.h"
#include "pvn/pvn_classes.h"
#include "tools/translation.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {

namespace {

using pvn::PartProductionScheme;
using pvn::Substitution;
using tools::translate;
using SubstitutionLookup = dpm::LookupStringPropertyDataField<PartProductionScheme, Substitution>;
using Edge = std::shared_ptr<Substitution> PartProductionScheme::*;

// The pointer to member picks the substitution the field serves, so the material and the four
// edges share this code. The getter hands out another share of the same substitution, not a copy,
// and an unset one comes out as an empty pointer.
std::shared_ptr<SubstitutionLookup> substitutionField(
    const wchar_t* name, std::shared_ptr<dpm::ILookupDataFieldEditor> chooser, Edge member) {
    return std::make_shared<SubstitutionLookup>(
        translate(name), std::move(chooser),
        [member](const PartProductionScheme& part) { return part.*member; },
        [member](PartProductionScheme& part, std::shared_ptr<Substitution> value) {
            part.*member = std::move(value);
        },
        [](const Substitution& substitution) { return substitution.name; });
}

// Checked exactly when the edge is set; clearing it empties the edge, while
// checking an empty edge changes nothing (an edge is chosen, never ticked).
std::shared_ptr<dpm::BoolPropertyDataField<PartProductionScheme>> presenceField(Edge member) {
    return std::make_shared<dpm::BoolPropertyDataField<PartProductionScheme>>(
        L"", [member](const PartProductionScheme& part) { return part.*member != nullptr; },
        [member](PartProductionScheme& part, bool present) {
            // Drops this part's share alone: other holders of the substitution keep it.
            if (!present) (part.*member).reset();
        });
}

// get is a member of PanelScheme and set one of PartScheme, yet both are applied to the same part
// scheme. Reading goes through partScheme, so showing a size never calls part().
std::shared_ptr<dpm::DoublePropertyDataField<PartProductionScheme>> sizeField(
    const wchar_t* name, double (cutting::PanelScheme::*get)() const,
    void (cutting::PartScheme::*set)(double)) {
    return std::make_shared<dpm::DoublePropertyDataField<PartProductionScheme>>(
        translate(name), domains::LinearUnits::instance().length,
        [get](const PartProductionScheme& part) { return ((*part.partScheme).*get)(); },
        [get, set](PartProductionScheme& part, double value) {
            // A typed length comes back from its text a hair off the stored one:
            // the same length keeps the cached parts.
            if (!domains::LinearUnits::instance().equals(((*part.part()).*get)(), value))
                ((*part.part()).*set)(value);
        });
}

}  // namespace

// record_ must stay declared before source_: members are initialised in the order of declaration,
// and source_ is built from record_.get(). That is a plain pointer, so record_ also keeps the
// object alive.
PartEditDialog::PartEditDialog(std::shared_ptr<PartProductionScheme> record, AppContext& context)
    : RecordDialog(L"Свойства детали"),
      record_(std::move(record)),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(record_.get())),
      edgeChooser_(catalogueChooser<SubstitutionsPanel>(context)) {
    // Called for its effect, not its result: the getters below dereference partScheme, so it has
    // to exist before a control reads it. editInDialog takes its snapshot before it constructs the
    // dialog, so a cancel goes back to the state before this call.
    record_->part();
    const auto& units = domains::DisplayUnits::instance();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* first = addRow(sizer);
    auto code = std::make_shared<dpm::StringPropertyDataField<PartProductionScheme>>(
        translate(L"Код"), units.partCodeText,
        [](const PartProductionScheme& part) { return part.partScheme->label; },
        [](PartProductionScheme& part, std::wstring value) { part.part()->label = std::move(value); });
    addLabelled(first, *code, new dpm::StringControl(source_, code, this));
    auto name = std::make_shared<dpm::StringPropertyDataField<PartProductionScheme>>(
        translate(L"Наименование"), units.partNameText,
        [](const PartProductionScheme& part) { return part.partScheme->name; },
        [](PartProductionScheme& part, std::wstring value) { part.part()->name = std::move(value); });
    addLabelled(first, *name, new dpm::StringControl(source_, name, this), 1);

    auto* second = addRow(sizer);
    auto material = substitutionField(
        L"Материал", catalogueChooser<SubstitutionsPanel>(context),
        &PartProductionScheme::material);
    addLabelled(second, *material, new dpm::LookupControl(source_, material, this), 1);
    // The captions and the scheme name the sides differently: what is typed under «Длина» goes to
    // setWidth, and what is typed under «Ширина» goes to setHeight. Swapping the accessors to
    // match the captions would turn the part by 90 degrees.
    auto width = sizeField(L"Длина", &cutting::PanelScheme::getWidth, &cutting::PartScheme::setWidth);
    addLabelled(second, *width, new dpm::DoubleControl(source_, width, this));
    auto height =
        sizeField(L"Ширина", &cutting::PanelScheme::getHeight, &cutting::PartScheme::setHeight);
    addLabelled(second, *height, new dpm::DoubleControl(source_, height, this));
    auto rotable = std::make_shared<dpm::BoolPropertyDataField<PartProductionScheme>>(
        translate(L"Допустим поворот"),
        [](const PartProductionScheme& part) { return part.partScheme->isRotable(); },
        [](PartProductionScheme& part, bool value) { part.part()->setRotable(value); });
    // Added without addLabelled, so no text with a colon precedes it; the 8 pixels match the gap
    // between labelled pairs.
    second->Add(new dpm::BoolControl(source_, rotable, this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);

    createEdgeBox(sizer);
    createOkCancelSizer(sizer, this, latinOk);
    // Fit measures the finished sizer, so it follows the last row, and centring needs the size
    // that Fit sets.
    Fit();
    CentreOnScreen();
}

PartEditDialog::~PartEditDialog() = default;

void PartEditDialog::createEdgeBox(wxSizer* sizer) {
    // The box is the parent of the labels, check boxes, lookups and picture inside it, which is
    // why labelOf is given it below instead of falling back to the dialog.
    auto* box = new wxStaticBox(this, wxID_ANY, translate(L"Кромка"), wxDefaultPosition,
                                wxDefaultSize, 0, wxS("groupBox"));
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    sizer->Add(boxSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    // One edge: its label, its check box 2 pixels on, its lookup 2 more.
    auto addEdge = [&](wxBoxSizer* row, const wchar_t* label, Edge member, int gapBefore) {
        // The lookup and the check box are two fields over the same pointer: one chooses the edge,
        // the other empties it. All four lookups share edgeChooser_.
        auto lookup = substitutionField(label, edgeChooser_, member);
        row->Add(labelOf(*lookup, box), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gapBefore);
        row->Add(new dpm::BoolControl(source_, presenceField(member), box), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        row->Add(new dpm::LookupControl(source_, lookup, box), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    };
    // The rows copy the part's outline: top edge, then left and right around the picture, then
    // bottom. The middle row puts 8 pixels on either side of the picture.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    addEdge(top, L"Сверху", &PartProductionScheme::topEdge, 0);
    boxSizer->Add(top, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 2);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    addEdge(middle, L"Слева", &PartProductionScheme::leftEdge, 0);
    middle->Add(new wxStaticBitmap(box, wxID_ANY, wx::TransparentBitmap(L"PART")), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    addEdge(middle, L"Справа", &PartProductionScheme::rightEdge, 8);
    boxSizer->Add(middle, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    addEdge(bottom, L"Снизу", &PartProductionScheme::bottomEdge, 0);
    boxSizer->Add(bottom, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
}

// PartEditDialog derives from RecordDialog, so editInDialog hands onOk to setOkStep: a refused
// save keeps this same dialog open instead of showing it again. mayEnd is not overridden here, so
// it lets every OK through.
bool editPart(const std::shared_ptr<PartProductionScheme>& part, AppContext& context,
              const catalogue::OkStep& onOk) {
    return editInDialog<pvn::PartProductionSchemeClass, PartEditDialog>(part, context, onOk);
}

}  // namespace qz::Tavrin
