/*
 * Shows a modal box whose HTML page takes its picture from memory instead of from disk. The logo
 * must be in the memory file system before the page is parsed, so showAboutDialog makes the
 * AboutLogo first and the dialog after it. The dialog's constructor measures the laid-out page,
 * fixes the window at that size, adds the button below and only then sizes and centres itself.
 */
#include "app/ui/shell/about_dialog.h"

#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/sizer.h>

#include "tools/translation.h"
#include "wx/html_window.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {
namespace {

// Must stay equal to the name after "memory:" in aboutPage, or the page finds no picture.
constexpr const wchar_t* logoFile = L"Tavrin.bmp";

void ensureMemoryFileSystem() {
    static bool added = false;
    // The handler list is shared by the whole process and owns what it is given, so one handler
    // serves every later logo.
    if (added) return;
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    added = true;
}

}  // namespace

AboutLogo::AboutLogo() {
    ensureMemoryFileSystem();
    wx::TransparentBitmap logo(L"TAVRIN");
    if (!logo.IsOk()) return;  // logged by the resource lookup; the page shows no picture
    wxMemoryFSHandler::AddFile(logoFile, logo, wxBITMAP_TYPE_BMP);
    added_ = true;
}

AboutLogo::~AboutLogo() {
    // Only a logo that was really added is taken out again.
    if (added_) wxMemoryFSHandler::RemoveFile(logoFile);
}

std::wstring aboutPage() {
    using tools::translate;
    return L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
           translate(L"windows-1251") +
           L"\"></head><body>"
           L"<table border=0 cellspacing=0 cellpadding=0>"
           L"<tr><td width=60 rowspan=2 bgcolor=\"#000761\"><img src=\"memory:Tavrin.bmp\"></td>"
           L"<td><table width=\"100%\" cellpadding=5><tr><td align=right>"
           L"<font color=\"#000000\" size=\"-1\">" +
           translate(L"Версия") +
           L" 1.3.0</font></td></tr></table></td></tr>"
           L"<tr><td><table width=\"100%\" cellspacing=10 border=0><tr>"
           L"<td colspan=2 align=center><font size=\"+2\">" +
           translate(L"Оптимальный раскрой листовых материалов") +
           L"</font></td></tr></table></td></tr></table></body></html>";
}

AboutDialog::AboutDialog() : wx::Dialog(tools::translate(L"О программе")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createHtml(sizer);
    createCloseButton(sizer);
    SetSizer(sizer);
    // Fits the dialog around the minimum size set in createHtml, so it must follow both create
    // calls and precede the centring.
    sizer->SetSizeHints(this);
    CentreOnScreen(wxBOTH);
}

void AboutDialog::createHtml(wxSizer* sizer) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    html_ = new wx::HtmlWindow(this, wxSize(360, 255));
    html_->SetBorders(0);
    const std::wstring page = aboutPage();
    // This first pass exists to be measured: the cells have a width and height only after a page
    // is set.
    html_->SetPage(page);
    html_->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    // The window takes the size of its laid-out page, so no scroll bar is needed.
    const wxSize content(html_->GetInternalRepresentation()->GetWidth(),
                         html_->GetInternalRepresentation()->GetHeight());
    // The larger value wins on each axis: content of 400 x 200 in a client area of 360 x 255 gives
    // 400 x 255.
    const wxSize size(std::max(content.x, html_->GetClientSize().x),
                      std::max(content.y, html_->GetClientSize().y));
    html_->SetMinSize(size);
    html_->SetSize(size);
    // Set again so that the layout is made for the final size.
    html_->SetPage(page);
    row->Add(html_, 1, wxGROW);
    sizer->Add(row, 1, wxGROW);
}

void AboutDialog::createCloseButton(wxSizer* sizer) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The standard wxID_OK handling ends the modal loop, so no handler is bound.
    auto* close = new wxButton(this, wxID_OK, tools::translate(L"Закрыть"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    close->SetDefault();
    row->Add(close, 0, wxALIGN_CENTER);
    sizer->Add(row, 0, wxALIGN_CENTER | wxALL, 8);
}

void showAboutDialog() {
    AboutLogo logo;
    auto* dialog = new AboutDialog;
    dialog->ShowModal();
    dialog->Destroy();
}

}  // namespace qz::Tavrin
