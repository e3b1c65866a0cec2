#pragma once
// The OK and cancel row at the bottom of the record dialogs and the options
// dialog.
#include <string>

class wxDialog;
class wxSizer;

namespace qz::Tavrin {

// "OK" in Latin letters for most dialogs; the product and material dialogs
// pass "ОК" in Cyrillic letters.
inline constexpr const wchar_t* latinOk = L"OK";
inline constexpr const wchar_t* cyrillicOk = L"\u041E\u041A";

// Appends to sizer, centred with an 8-pixel border, a row of the OK button
// (wxID_OK, the default button) and "Отменить" (wxID_CANCEL) 8 pixels to its
// right. Both end the modal loop through the toolkit's handling of their ids.
void createOkCancelSizer(wxSizer* sizer, wxDialog* dialog, const std::wstring& okText = latinOk);

}  // namespace qz::Tavrin
