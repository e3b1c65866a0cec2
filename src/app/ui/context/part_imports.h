#pragma once
// The imports of parts into the current order, supplied by the import
// windows, with the choosers they ask the user through. An import not
// supplied has its menu command disabled (the frame's command rules).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qz::dpm {
class ILookupDataFieldEditor;
}
namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

// Asks for a file to open with the message and the filter (both already
// translated); nothing when the user cancelled.
using FileToOpenChooser = std::function<std::optional<std::wstring>(const std::wstring& message,
                                                                    const std::wstring& filter)>;
// The chooser of the text import's default material, made when the user
// asks for it; the materials catalogue supplies it.
using MaterialChooserMaker = std::function<std::shared_ptr<dpm::ILookupDataFieldEditor>()>;

struct PartImports {
    // Each returns whether it added parts.
    std::function<bool(pvn::Order&)> fromClipboard;
    std::function<bool(pvn::Order&)> fromTextFile;
    std::function<bool(pvn::Order&)> fromTransferFile;
    // path empty: the import asks for the file.
    std::function<bool(pvn::Order&, const std::wstring& path)> fromPreviousVersionFile;

    // Empty: the toolkit's file dialog.
    FileToOpenChooser chooseFileToOpen;
    // Empty: the default material cannot be changed.
    MaterialChooserMaker materialChooser;
};

}  // namespace qz::Tavrin
