#pragma once
// The texts GTK itself shows, read from its widgets. A wx label may say one
// thing while GTK draws another: a stock button shows GTK's text for its id
// in the desktop's language, whatever label wx keeps.
#include <optional>
#include <string>

class wxWindow;

namespace qz::wx::testing {

// The text of the first GTK label inside `window`'s widget (a button's
// text as drawn), in UTF-8; empty when it holds none.
std::string shownText(const wxWindow& window);

// The text GTK draws on the child of `window` with that id, as shownText;
// "(no button)" when there is none.
std::string shownButtonText(const wxWindow& window, int id);

// The desktops a window's words are checked on: an English, a Russian and a
// Ukrainian one (a language chosen over the locale's, as LANGUAGE does), on
// which GTK's stock buttons read "OK", "ОК" and "Гаразд".
struct Desktop {
    const char* locale;
    const char* language;  // none: the locale's
};
inline constexpr Desktop desktopsOfThreeLanguages[] = {
    {"C.UTF-8", nullptr}, {"ru_RU.UTF-8", nullptr}, {"ru_RU.UTF-8", "uk"}};

// The text on the button answering `response` (a GtkResponseType, such as
// GTK_RESPONSE_OK = -5) of the GTK message box shown now (the native box
// of wxMessageDialog, which is no window of wx); none when no such box is
// shown or it has no such button.
std::optional<std::string> shownMessageBoxButtonText(int response);

}  // namespace qz::wx::testing
