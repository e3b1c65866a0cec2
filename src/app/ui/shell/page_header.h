#pragma once
// The header toolbar that opens every page and list of the order workspace:
// the translated title in a bold face, then a separator; the caller adds its
// tools and realizes it.
#include <string>

class wxToolBar;
class wxWindow;

namespace qz::Tavrin {

wxToolBar* makeHeaderToolbar(wxWindow* parent, const std::wstring& header, int id = -1);
// A tool with a resource bitmap and a translated short help.
void addHeaderTool(wxToolBar* toolbar, int id, const wchar_t* bitmap, const wchar_t* tip);

}  // namespace qz::Tavrin
