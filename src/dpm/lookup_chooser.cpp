#include "dpm/lookup_chooser.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

#include "tools/translation.h"

namespace qz::dpm {

namespace {

// The chooser windows that exist, in the order they were made.
std::vector<LookupChooserDialog*>& liveChoosers() {
    static std::vector<LookupChooserDialog*> choosers;
    return choosers;
}

}  // namespace

LookupChooserDialog::LookupChooserDialog(std::wstring section)
    : wx::Dialog(tools::translate(L"Выберите элемент")), section_(std::move(section)) {
    liveChoosers().push_back(this);
}

LookupChooserDialog::~LookupChooserDialog() {
    auto& live = liveChoosers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void LookupChooserDialog::placePanel(wxWindow* panel) {
    panel_ = panel;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    panel->Fit();
    sizer->Add(panel, 1, wxEXPAND | wxALL, 2);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 8);
    auto* choose = new wxButton(this, wxID_OK, tools::translate(L"Выбрать"), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "button");
    choose->SetDefault();
    buttons->Add(choose, 0, wxALIGN_CENTRE);
    auto* cancel = new wxButton(this, wxID_CANCEL, tools::translate(L"Отменить"),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    buttons->Add(cancel, 0, wxALIGN_CENTRE | wxLEFT, 8);

    Fit();
    const wxSize fitted = GetSize();
    SetSize(std::clamp(fitted.x, 400, 640), std::clamp(fitted.y, 300, 480));
    Layout();
    keepSizeIn(section_);
    CentreOnScreen(wxBOTH);
}

void LookupChooserDialog::EndModal(int returnCode) {
    if (IsModal()) wx::Dialog::EndModal(returnCode);
}

bool LookupChooserDialog::showChooser() {
    // The keys start in the panel: when "Выбрать" cannot take the focus, the
    // toolkit may give it to no control, and Escape then does nothing.
    if (panel_) panel_->SetFocus();
    return ShowModal() == wxID_OK;
}

ChooserWindow::~ChooserWindow() { delete dialog_.get(); }

void destroyLookupChoosers() {
    // Each deletion takes its window off the list.
    while (!liveChoosers().empty()) delete liveChoosers().back();
}

}  // namespace qz::dpm
