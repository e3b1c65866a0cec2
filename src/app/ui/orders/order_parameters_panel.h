#pragma once
// The page of the current order's code, customer, archive flag and state.
// The code, customer and flag are edited in memory like the rest of the
// order; choosing another state asks, then goes through the application's
// change of state, which moves the stock and saves the order. Nothing is
// disabled by the state: this page is how an order goes back to waiting.
#include <memory>

#include <wx/panel.h>

#include "pvn/order.h"

class wxChoice;

namespace qz::dpm {
class PersistentSingleDataSource;
class StringControl;
class BoolControl;
}

namespace qz::Tavrin {

class AppContext;

namespace orderParameters {
constexpr int stateChoice = 4097;
}

class OrderParametersPanel : public wxPanel {
public:
    OrderParametersPanel(wxWindow* parent, AppContext& context);

    wxChoice* stateChoice() const { return stateChoice_; }
    dpm::StringControl* labelControl() const { return label_; }
    dpm::StringControl* customerControl() const { return customer_; }
    dpm::BoolControl* archiveControl() const { return archive_; }

    void onStateChanged(wxCommandEvent& event);

private:
    void onUpdateUI(wxUpdateUIEvent& event);

    AppContext& context_;
    std::shared_ptr<pvn::Order> order_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
    wxChoice* stateChoice_ = nullptr;
    dpm::StringControl* label_ = nullptr;
    dpm::StringControl* customer_ = nullptr;
    dpm::BoolControl* archive_ = nullptr;
};

}  // namespace qz::Tavrin
