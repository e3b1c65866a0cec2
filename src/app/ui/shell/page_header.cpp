/*
 * Builds a flat toolbar that carries its title as an ordinary child control, so that the title,
 * the separator and the tools added later share one row.
 */
#include "app/ui/shell/page_header.h"

#include <wx/font.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "tools/translation.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {

wxToolBar* makeHeaderToolbar(wxWindow* parent, const std::wstring& header, int id) {
    auto* toolbar = new wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxNO_BORDER, wxS("toolbar"));
    // This replaces the constructor's style flags instead of adding to them, so wxTB_HORIZONTAL
    // has to be named again.
    toolbar->SetWindowStyle(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxCLIP_CHILDREN);
    toolbar->SetToolBitmapSize(wxSize(24, 24));
    auto* title = new wxStaticText(toolbar, wxID_ANY, tools::translate(header), wxDefaultPosition,
                                   wxDefaultSize, 0, wxS("message"));
    // Set before the measuring below: GetTextExtent uses the control's current font, and bold text
    // is wider. A label measured as 120 by 18 pixels gets 124 by 18.
    title->SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold()));
    // GTK would wrap the label to the narrow width the toolbar first offers.
    const wxSize text = title->GetTextExtent(title->GetLabel()) + wxSize(4, 0);
    title->SetMinSize(text);
    title->SetSize(text);
    toolbar->AddControl(title);
    toolbar->AddSeparator();
    return toolbar;
}

void addHeaderTool(wxToolBar* toolbar, int id, const wchar_t* bitmap, const wchar_t* tip) {
    toolbar->AddTool(id, wxEmptyString, wx::TransparentBitmap(bitmap), tools::translate(tip));
}

}  // namespace qz::Tavrin
