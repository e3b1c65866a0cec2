#pragma once
// The imports of parts into the current order as the menu and the command
// line start them: each asks for its file (or reads the clipboard), runs
// its parser and reports whether parts were added. Errors reach the caller,
// which shows them in the box "Ошибка".
#include <functional>
#include <optional>
#include <string>

namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

struct PartImports;

// The clipboard's text through the text import dialog. std::logic_error
// "Невозможно открыть буфер обмена" or "Буфер обмена не содержит текста".
bool importPartsFromClipboard(pvn::Order& order);
// A text file chosen by the user through the text import dialog; false when
// either dialog was cancelled.
bool importPartsFromTextFile(pvn::Order& order);
// A transfer file ("*.qtf") chosen by the user; false when cancelled.
bool importPartsFromTransferFile(pvn::Order& order);
// A task file of the previous version at path, or chosen by the user when
// path is empty; false when cancelled. An error leaves the order as it was.
bool importV1TaskFile(pvn::Order& order, const std::wstring& path);

// Shows the text import dialog over text; Import appends its parts.
bool runTextImportDialog(pvn::Order& order, const std::wstring& text);

// Asks for a file to open with the message and the filter (both already
// translated); nothing when the user cancelled. The toolkit's file dialog
// unless a test put another chooser in its place.
using FileToOpenChooser = std::function<std::optional<std::wstring>(const std::wstring& message,
                                                                    const std::wstring& filter)>;
FileToOpenChooser& fileToOpenChooser();

// Supplies the four imports to the application's menu and command line,
// and the materials chooser to the text import's default material.
void installPartImports(PartImports& imports);

}  // namespace qz::Tavrin
