#include "wx/html_window.h"

#include <wx/utils.h>

#include <cwchar>

#include "tools/logger.h"
#include "tools/text.h"

namespace qz::wx {
namespace {

// Only addresses that a browser or a mail program handles leave the program:
// a page must not be able to run a local file or a command through the desktop.
bool hasSafeScheme(const std::wstring& href) {
    static const wchar_t* const schemes[] = {L"HTTP://", L"HTTPS://", L"MAILTO:"};
    const std::wstring upper = tools::toUpper(href);
    for (const wchar_t* scheme : schemes)
        if (upper.compare(0, std::wcslen(scheme), scheme) == 0) return true;
    return false;
}

bool openWithDesktop(const wxString& href) { return wxLaunchDefaultBrowser(href); }

}  // namespace

LinkAction linkActionOf(const std::wstring& target, const std::wstring& href) {
    if (target != L"shell") return LinkAction::loadInside;
    return hasSafeScheme(href) ? LinkAction::openOutside : LinkAction::refuse;
}

HtmlWindow::HtmlWindow(wxWindow* parent, const wxSize& size, const wxString& name)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, size, wxHW_SCROLLBAR_AUTO, name),
      opener_(openWithDesktop) {}

void HtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link) {
    const std::wstring href = link.GetHref().ToStdWstring();
    switch (linkActionOf(link.GetTarget().ToStdWstring(), href)) {
        case LinkAction::loadInside:
            wxHtmlWindow::OnLinkClicked(link);
            return;
        case LinkAction::openOutside: {
            wxBusyCursor busy;
            // A desktop without a handler reports its failure itself.
            opener_(link.GetHref());
            return;
        }
        case LinkAction::refuse:
            tools::Logger::instance().log(L"Ссылка не открыта: " + href);
            return;
    }
}

}  // namespace qz::wx
