#pragma once
// Bitmaps, cursors and the icon are PNG files in the folder "res" beside the
// executable, found by name ("ADD" is "res/ADD.png"). A missing or unreadable
// file is logged and reported through the toolkit's log, and gives an invalid
// object; it never stops the program.
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <string>

namespace qz::wx {

// The folder of the executable, with a trailing separator.
std::wstring programFolder();

// The folder the resources are read from: programFolder() + "res/" unless a
// test chose another one.
std::wstring resourceFolder();
void setResourceFolder(const std::wstring& folder);  // with a trailing separator; empty: the default

// The file of a resource: resourceFolder() + name + ".png".
std::wstring resourcePath(const std::wstring& name);

// The picture of a resource; an invalid image (logged) when it cannot be read.
wxImage loadResourceImage(const std::wstring& name);
// The picture with pure red (255, 0, 0) as its transparent colour.
wxBitmap loadTransparentBitmap(const std::wstring& name);
// A cursor whose hot spot is (0, 0) and whose red pixels are transparent;
// the standard arrow when the resource is missing.
wxCursor loadResourceCursor(const std::wstring& name);
wxIcon loadResourceIcon(const std::wstring& name);

}  // namespace qz::wx
