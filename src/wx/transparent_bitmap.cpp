/*
 * Initialises the base bitmap with whatever loadTransparentBitmap returns for the name.
 */
#include "wx/transparent_bitmap.h"

#include "wx/resources.h"

namespace qz::wx {

TransparentBitmap::TransparentBitmap(const std::wstring& resourceName)
    : wxBitmap(loadTransparentBitmap(resourceName)) {}

}  // namespace qz::wx
