#pragma once
// The About box: the logo, the version and the program's one-line
// description on a small HTML page, and "Закрыть".
#include <string>

#include "wx/dialog_base.h"

namespace qz::wx {
class HtmlWindow;
}

namespace qz::Tavrin {

// The page; its logo is "memory:Tavrin.bmp".
std::wstring aboutPage();

class AboutDialog : public wx::Dialog {
public:
    AboutDialog();
    wx::HtmlWindow* html() const { return html_; }

private:
    void createHtml(wxSizer* sizer);
    void createCloseButton(wxSizer* sizer);

    wx::HtmlWindow* html_ = nullptr;
};

// The logo "Tavrin.bmp" in the toolkit's memory file system for the life of the object.
class AboutLogo {
public:
    AboutLogo();
    ~AboutLogo();
    AboutLogo(const AboutLogo&) = delete;
    AboutLogo& operator=(const AboutLogo&) = delete;

private:
    bool added_ = false;
};

// Puts the logo into the memory file system for as long as the box is
// shown, shows the box modally, destroys it and removes the logo again.
void showAboutDialog();

}  // namespace qz::Tavrin
