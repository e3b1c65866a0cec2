#pragma once
// The program's help: an HTML help book ("res/help/Tavrin.hhp" in the program
// folder, with its contents and pages) shown in the toolkit's help viewer.
// The viewer opens centred over the program's window, whole on its screen,
// laid out before it shows.
#include <memory>
#include <string>

#include <wx/gdicmn.h>

class wxHtmlHelpController;
class wxWindow;

namespace qz::Tavrin {

class HelpBook {
public:
    // The book's file: folder + "res/help/Tavrin.hhp". Nothing is read yet.
    explicit HelpBook(const std::wstring& programFolder);
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    const std::wstring& bookFile() const { return bookFile_; }
    // Opens the viewer at the contents, over `over` (the program's window)
    // when the viewer's window is made; a missing book is shown as an error.
    void showContents(wxWindow* over = nullptr);
    // Closes the viewer's window, so it keeps no program alive after the main frame.
    void close();
    // The viewer, made on first use (null before).
    wxHtmlHelpController* controller() const { return controller_.get(); }

private:
    std::wstring bookFile_;
    std::unique_ptr<wxHtmlHelpController> controller_;
    bool loaded_ = false;
};

// Where a window of `size` opens over `owner`: centred on it, moved and if
// need be shrunk to lie whole in `area` (the screen's part for windows).
wxRect placeOver(const wxRect& owner, const wxSize& size, const wxRect& area);

}  // namespace qz::Tavrin
