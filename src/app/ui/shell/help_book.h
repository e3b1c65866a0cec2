#pragma once
// The program's help: an HTML help book ("res/help/Tavrin.hhp" in the program
// folder, with its contents and pages) shown in the toolkit's help viewer.
#include <memory>
#include <string>

class wxHtmlHelpController;

namespace qz::Tavrin {

class HelpBook {
public:
    // The book's file: folder + "res/help/Tavrin.hhp". Nothing is read yet.
    explicit HelpBook(const std::wstring& programFolder);
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    const std::wstring& bookFile() const { return bookFile_; }
    // Opens the viewer at the contents; a missing book is shown as an error.
    void showContents();
    // Closes the viewer's window, so it keeps no program alive after the main frame.
    void close();
    // The viewer, made on first use (null before).
    wxHtmlHelpController* controller() const { return controller_.get(); }

private:
    std::wstring bookFile_;
    std::unique_ptr<wxHtmlHelpController> controller_;
    bool loaded_ = false;
};

}  // namespace qz::Tavrin
