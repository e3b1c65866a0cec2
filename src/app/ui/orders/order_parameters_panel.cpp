/*
 * Builds a page of controls bound to the current order through one shared data source. The code,
 * customer and archive controls go through property getters and setters, while the state choice is
 * a plain list outside that binding: picking a state runs onStateChanged, which hands the change
 * to the order operations, and onUpdateUI brings the list back in step when the state differs. The
 * order is taken once, at construction, so a page works on that same order for its whole life.
 */
#include "app/ui/orders/order_parameters_panel.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/core/orders/order_operations.h"
#include "app/ui/context/app_context.h"
#include "app/ui/shell/page_header.h"
#include "domains/unit_formats.h"
#include "dpm/property_data_fields.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_text_controls.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

namespace {

using OrderText = dpm::StringPropertyDataField<pvn::Order>;

// The item i of the choice stands for the state i.
const wchar_t* const stateNames[] = {L"Ожидает", L"Отдан в производство", L"Готов"};

// Translates the title itself, so callers pass the untranslated text; the colon is added after
// translation and is not part of the text looked up.
wxStaticText* fieldLabel(wxWindow* parent, const std::wstring& title) {
    return new wxStaticText(parent, wxID_ANY, tools::translate(title) + L":", wxDefaultPosition,
                            wxDefaultSize, 0, wxS("message"));
}

}  // namespace

// order_ is initialised before source_, which is given the bare pointer; the shared pointer held
// here keeps the order alive for as long as the controls use it.
OrderParametersPanel::OrderParametersPanel(wxWindow* parent, AppContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxNO_BORDER | wxCLIP_CHILDREN, wxS("panel")),
      context_(context),
      order_(context.getCurrentOrder()),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(order_.get())) {
    using tools::translate;
    const auto& units = domains::DisplayUnits::instance();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto* toolbar = makeHeaderToolbar(this, L" Реквизиты и состояние заказа ");
    toolbar->Realize();
    sizer->Add(toolbar, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 2);

    auto* requisites = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, translate(L"Реквизиты"), wxDefaultPosition, wxDefaultSize, 0,
                        wxS("groupBox")),
        wxVERTICAL);
    sizer->Add(requisites, 0, wxGROW | wxLEFT | wxRIGHT, 8);
    // Makes one labelled row: a field wrapping the getter and setter, and a text control that
    // reads and writes the order through source_. The label and the control are children of the
    // static box, while their layout belongs to the row's sizer. The control is returned so that
    // the page can keep it for its accessors.
    auto textRow = [&](const wchar_t* title, const domains::StringDomain& domain,
                       OrderText::Access::Getter getter, OrderText::Access::Setter setter) {
        auto field = std::make_shared<OrderText>(translate(title), domain, std::move(getter),
                                                 std::move(setter));
        auto* box = requisites->GetStaticBox();
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(fieldLabel(box, title), 0, wxALIGN_CENTER_VERTICAL);
        auto* control = new dpm::StringControl(source_, field, box);
        row->Add(control, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        requisites->Add(row, 0, wxGROW | wxALL, 2);
        return control;
    };
    label_ = textRow(L"Код заказа", units.orderCodeText, &pvn::Order::getLabel, &pvn::Order::setLabel);
    customer_ = textRow(L"Заказчик", units.customerText, &pvn::Order::getCustomer,
                        &pvn::Order::setCustomer);

    auto* stateBox = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, translate(L"Состояние"), wxDefaultPosition, wxDefaultSize, 0,
                        wxS("groupBox")),
        wxVERTICAL);
    sizer->Add(stateBox, 0, wxGROW | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* box = stateBox->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, translate(L" Состояние заказа:"), wxDefaultPosition,
                              wxDefaultSize, 0, wxS("message")),
             0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    wxArrayString states;
    for (const wchar_t* name : stateNames) states.Add(translate(name));
    stateChoice_ = new wxChoice(box, orderParameters::stateChoice, wxDefaultPosition, wxDefaultSize,
                                states, 0, wxDefaultValidator, wxS("choice"));
    // State numbers double as list positions, so an order in state 1 selects the second name;
    // reordering the names would show and set the wrong states.
    stateChoice_->SetSelection(order_->getState());
    row->Add(stateChoice_, 0, wxALIGN_CENTER_VERTICAL);
    archive_ = new dpm::BoolControl(
        source_,
        std::make_shared<dpm::BoolPropertyDataField<pvn::Order>>(
            translate(L"Помещен в архив"), &pvn::Order::getArchive, &pvn::Order::setArchive),
        box);
    row->Add(archive_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    stateBox->Add(row, 0, wxGROW | wxALL, 2);

    Bind(wxEVT_UPDATE_UI, &OrderParametersPanel::onUpdateUI, this);
    Bind(wxEVT_CHOICE, &OrderParametersPanel::onStateChanged, this, orderParameters::stateChoice);
}

void OrderParametersPanel::onUpdateUI(wxUpdateUIEvent& event) {
    event.Skip();
    // While the choice has the focus the user may be browsing it.
    if (stateChoice_->HasFocus()) return;
    // Compared first so that the selection is set only on a real difference, as these events
    // arrive again and again while the application runs.
    if (stateChoice_->GetSelection() != order_->getState()) stateChoice_->SetSelection(order_->getState());
}

void OrderParametersPanel::onStateChanged(wxCommandEvent& event) {
    // The event's, not the list's: a change run once more after a lost
    // connection finds the list put back by the first run.
    const int chosen = event.GetSelection();
    // Negative means nothing is selected. Picking the present state ends here as well: with the
    // order in state 1, choosing item 1 asks nothing and saves nothing.
    if (chosen < 0 || chosen == order_->getState()) return;
    if (!wx::askYesNo(L"Заказ будет сохранен. Продолжить?", false, L"Предупреждение")) return;
    try {
        context_.orders().changeOrderState(chosen);
    } catch (...) {
        // The order is as it was; so is its choice, and the dispatcher shows why.
        stateChoice_->SetSelection(order_->getState());
        throw;
    }
}

}  // namespace qz::Tavrin
