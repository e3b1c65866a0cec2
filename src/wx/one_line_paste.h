#pragma once
// One-line text boxes take the first line of what is pasted into them. A
// cell copied from a spreadsheet comes with its line break ("M19\n", or
// "M19\r\n" from a Windows program); kept, the break is stored unseen and
// the value no longer matches what the box showed. This is GTK's own rule
// for a one-line entry ("truncate-multiline"): the text up to the first
// '\n' or '\r', tabs and all.
#include <string>

class wxWindow;

namespace qz::wx {

// What a one-line box takes of a pasted text: the text up to its first line
// break; all of it when it holds none.
std::wstring firstLine(const std::wstring& text);

// Every paste into the box takes the first line: Ctrl+V, the box's menu,
// the middle button and a drop alike. For any window whose native widget is
// a one-line entry, a spin box or an editable combo box; a multi-line box,
// and a window without an entry, are left as they are.
void takeFirstLineOfPastes(wxWindow* box);
// The same for every box in a window made by the toolkit (the help viewer's).
void takeFirstLineOfPastesIn(wxWindow* window);

}  // namespace qz::wx
