#pragma once
// A bitmap of the program's resources with pure red (255, 0, 0) transparent:
// toolbar, selector and panel pictures.
#include <wx/bitmap.h>

#include <string>

namespace qz::wx {

class TransparentBitmap : public wxBitmap {
public:
    TransparentBitmap() = default;
    // An invalid bitmap (logged) when the resource is missing.
    explicit TransparentBitmap(const std::wstring& resourceName);
};

}  // namespace qz::wx
