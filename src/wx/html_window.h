#pragma once
// An HTML view whose links with the target "shell" open outside the program
// (http, https and mailto only); every other link loads into the window.
#include <wx/html/htmlwin.h>

#include <functional>
#include <string>

namespace qz::wx {

enum class LinkAction { loadInside, openOutside, refuse };

// What a click on a link does: the target "shell" opens http, https and
// mailto addresses through the desktop and refuses any other address.
LinkAction linkActionOf(const std::wstring& target, const std::wstring& href);

class HtmlWindow : public wxHtmlWindow {
public:
    using Opener = std::function<bool(const wxString& href)>;

    HtmlWindow(wxWindow* parent, const wxSize& size, const wxString& name = wxS("htmlWindow"));

    // How addresses leave the program: the desktop's default handler unless a
    // test put another opener in.
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    Opener opener_;
};

}  // namespace qz::wx
