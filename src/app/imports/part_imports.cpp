/*
 * Starts each import of parts: it finds the source, hands it to a parser or dialog, and lets
 * errors pass up as exceptions. Clipboard and text file meet in one import dialog, while the two
 * file formats go straight to their readers. A cancelled dialog returns false before the order is
 * touched. The functions become reachable through the slots that installPartImports fills.
 */
#include "app/imports/part_imports.h"

#include <optional>
#include <stdexcept>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>

#include "app/catalogues/materials_panel.h"
#include "app/imports/imported_text.h"
#include "app/imports/text_import_dialog.h"
#include "app/imports/transfer_file.h"
#include "app/imports/v1_task_file.h"
#include "app/shell/application_shell.h"
#include "app/shell/status_message.h"
#include "dpm/lookup_data_field_editor.h"
#include "pvn/order.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

using tools::translate;

std::optional<std::wstring> showFileDialog(const std::wstring& message,
                                           const std::wstring& filter) {
    wxFileDialog dialog(nullptr, message, wxEmptyString, wxEmptyString, filter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().ToStdWstring();
}

// Translates both texts on either branch, so callers pass them untranslated. An empty chooser, the
// initial state, means the toolkit's dialog.
std::optional<std::wstring> chooseFileToOpen(const std::wstring& message,
                                             const std::wstring& filter) {
    const auto& chooser = fileToOpenChooser();
    return chooser ? chooser(translate(message), translate(filter))
                   : showFileDialog(translate(message), translate(filter));
}

[[noreturn]] void fail(const wchar_t* message) {
    throw std::logic_error(tools::toNarrow(translate(message)));
}

// The clipboard's text; the desktop clipboard, not the primary selection.
std::wstring clipboardText() {
    // Holds the clipboard open until the function is left, so the throws from fail below close it
    // too.
    wxClipboardLocker locker;
    if (!locker) fail(L"Невозможно открыть буфер обмена");
    wxTheClipboard->UsePrimarySelection(false);
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT))
        fail(L"Буфер обмена не содержит текста");
    wxTextDataObject data;
    // A supported format does not guarantee that the transfer succeeds, so a failed read is
    // reported like missing text.
    if (!wxTheClipboard->GetData(data)) fail(L"Буфер обмена не содержит текста");
    return data.GetText().ToStdWstring();
}

}  // namespace

FileToOpenChooser& fileToOpenChooser() {
    // One instance for the whole program, returned by reference so that an assignment to the
    // result replaces the chooser for later calls.
    static FileToOpenChooser chooser;
    return chooser;
}

bool runTextImportDialog(pvn::Order& order, const std::wstring& text) {
    TextImportDialog dialog(text);
    if (dialog.ShowModal() != wxID_OK) return false;
    dialog.importInto(order);
    return true;
}

bool importPartsFromClipboard(pvn::Order& order) {
    return runTextImportDialog(order, clipboardText());
}

bool importPartsFromTextFile(pvn::Order& order) {
    const auto path = chooseFileToOpen(L"Выберите текстовый файл с разделителями колонок",
                                       L"Все файлы (*.*)|*.*");
    if (!path) return false;
    return runTextImportDialog(order, readImportedFile(*path));
}

bool importPartsFromTransferFile(pvn::Order& order) {
    const auto path = chooseFileToOpen(L"Выберите файл", L"Файлы обмена (*.qtf)|*.qtf;*.QTF");
    if (!path) return false;
    // Named so that it lives until the function returns or throws; an unnamed temporary would be
    // gone before the reading starts.
    const StatusMessage status(translate(L"Выполняется импорт..."));
    readTransferFileParts(order, *path, applicationMaterialLookup());
    return true;
}

bool importV1TaskFile(pvn::Order& order, const std::wstring& path) {
    std::wstring chosen = path;
    if (chosen.empty()) {
        // The toolkit's filters here tell letter cases apart; Windows files are often ".TV".
        const auto asked =
            chooseFileToOpen(L"Выберите файл", L"Задания Tavrin 1.2 (*.tv)|*.tv;*.TV");
        if (!asked) return false;
        chosen = *asked;
    }
    const StatusMessage status(translate(L"Выполняется импорт..."));
    const auto document = parseV1Document(chosen);
    // Reads every part before it changes the order, so a format error adds nothing. Parts are
    // appended, but the order's label is replaced by the project name, even an empty one. A task
    // with a details-size of 0 adds no parts and still yields true.
    importV1Document(order, *document);
    return true;
}

void installPartImports(PartImports& imports) {
    imports.fromClipboard = importPartsFromClipboard;
    imports.fromTextFile = importPartsFromTextFile;
    imports.fromTransferFile = importPartsFromTransferFile;
    imports.fromPreviousVersionFile = importV1TaskFile;
    // Stores a maker, not an editor: nothing is built here, and each call returns a new one.
    materialChooserMaker() = [] {
        return std::make_shared<dpm::LookupDataFieldEditor<MaterialsPanel>>();
    };
}

}  // namespace qz::Tavrin
