/*
 * Checks where a clicked link goes: to an outside opener, into the window, or nowhere. The table
 * tests linkActionOf alone; the second case hands links to HtmlWindow and watches a recording
 * opener and the page loaded.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "support/wx_test.h"
#include "tools/text.h"
#include "wx/html_window.h"

namespace qz::wx {
namespace {

TEST(HtmlLinks, ActionByTargetAndAddress) {
    // The target decides first: only under "shell" does the address choose between opening and
    // refusing. The scheme matches in any letter case, as the HTTPS row shows, but the target does
    // not.
    const struct {
        const wchar_t* target;
        const wchar_t* href;
        LinkAction action;
    } cases[] = {
        {L"shell", L"http://tavrin.example/", LinkAction::openOutside},
        {L"shell", L"HTTPS://tavrin.example/help", LinkAction::openOutside},
        {L"shell", L"mailto:shop@tavrin.example", LinkAction::openOutside},
        {L"shell", L"file:///etc/passwd", LinkAction::refuse},
        {L"shell", L"/usr/bin/xterm", LinkAction::refuse},
        {L"shell", L"javascript:alert(1)", LinkAction::refuse},
        {L"shell", L"", LinkAction::refuse},
        {L"Shell", L"http://tavrin.example/", LinkAction::loadInside},  // exactly "shell"
        {L"", L"http://tavrin.example/", LinkAction::loadInside},
        {L"_blank", L"page.html", LinkAction::loadInside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkActionOf(c.target, c.href), c.action)
            << tools::toNarrow(c.target) << " " << tools::toNarrow(c.href);
}

TEST(HtmlLinks, WindowRoutesClicksByTarget) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "html");
    auto* html = new HtmlWindow(frame, wxSize(360, 255), "about");
    std::vector<wxString> opened;
    // Stands in for the real opener, so no outside program starts.
    html->setOpener([&opened](const wxString& href) {
        opened.push_back(href);
        return true;
    });
    EXPECT_TRUE(html->HasFlag(wxHW_SCROLLBAR_AUTO));

    // The call creates a file to reserve the name, which must go before a folder can take the same
    // path.
    const wxString folder = wxFileName::CreateTempFileName("qzhtml");
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder);
    const wxString page = folder + "/next.html";
    // The temporary wxFFile closes at the end of the statement, so the page is on disk before it
    // is loaded.
    wxFFile(page, "w").Write("<html><body>Next page</body></html>");

    html->SetPage(L"<a href='http://tavrin.example/' target='shell'>сайт</a>");
    html->OnLinkClicked(wxHtmlLinkInfo("http://tavrin.example/", "shell"));
    html->OnLinkClicked(wxHtmlLinkInfo("file:///bin/sh", "shell"));
    // Two links were clicked but one address recorded: the file link was refused.
    EXPECT_EQ(opened, std::vector<wxString>{"http://tavrin.example/"});

    html->OnLinkClicked(wxHtmlLinkInfo(page, ""));  // loads into the window
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(html->GetOpenedPage().EndsWith("next.html")) << html->GetOpenedPage();
    EXPECT_NE(html->ToText().Find("Next page"), wxNOT_FOUND);

    frame->Destroy();
    // Recursive because next.html is still in the folder.
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

}  // namespace
}  // namespace qz::wx
