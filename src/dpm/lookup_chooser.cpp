#include "dpm/lookup_chooser.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "tools/logger.h"
#include "tools/property_registry.h"
#include "tools/translation.h"

namespace qz::dpm {

namespace {

const int defaultWidth = 640;
const int defaultHeight = 480;

// The chooser windows that exist, in the order they were made.
std::vector<LookupChooserDialog*>& liveChoosers() {
    static std::vector<LookupChooserDialog*> choosers;
    return choosers;
}

}  // namespace

wxSize loadChooserSize(const std::wstring& section) {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = section;
    return wxSize(settings.getInt(L"width", defaultWidth), settings.getInt(L"height", defaultHeight));
}

void saveChooserSize(const std::wstring& section, const wxSize& size) {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = section;
    settings.setInt(L"width", size.x);
    settings.setInt(L"height", size.y);
}

LookupChooserDialog::LookupChooserDialog(std::wstring section)
    : wx::Dialog(tools::translate(L"Выберите элемент")), section_(std::move(section)) {
    liveChoosers().push_back(this);
}

LookupChooserDialog::~LookupChooserDialog() {
    auto& live = liveChoosers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    try {
        // A chooser made while the toolkit did not know the window frame's
        // size grew by the frame when shown: unless resized, it keeps the
        // size it was given, or it would grow at every start.
        saveChooserSize(section_, GetClientSize() == givenClientSize_ ? givenSize_ : GetSize());
    } catch (...) {
        tools::logSwallowed(L"LookupChooserDialog", std::current_exception());
    }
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
    givenSize_ = loadChooserSize(section_);
    SetSize(givenSize_);
    givenClientSize_ = GetClientSize();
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
