#include "app/ui/imports/part_imports.h"

#include <optional>
#include <stdexcept>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>

#include "app/core/imports/imported_text.h"
#include "app/core/imports/transfer_file.h"
#include "app/core/imports/v1_task_file.h"
#include "app/core/orders/order_operations.h"
#include "app/ui/catalogues/catalogue_chooser.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/context/app_context.h"
#include "app/ui/imports/text_import_dialog.h"
#include "app/ui/shell/status_message.h"
#include "pvn/order.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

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

// The file the user chose is written down like an answer: the import run
// once more on a connection opened anew reads it without asking again.
std::optional<std::wstring> chooseFileToOpen(AppContext& context, const std::wstring& message,
                                             const std::wstring& filter) {
    const auto& chooser = context.imports().chooseFileToOpen;
    return wx::askRecorded<std::optional<std::wstring>>(
        L"FileDialog\n" + translate(message), [&] {
            return chooser ? chooser(translate(message), translate(filter))
                           : showFileDialog(translate(message), translate(filter));
        });
}

[[noreturn]] void fail(const wchar_t* message) {
    throw std::logic_error(tools::toNarrow(translate(message)));
}

// The clipboard's targets that carry text, as bytes in whatever encoding
// the program that copied gave them: the toolkit's own text object reads
// only UTF-8 and leaves windows-1251 empty. UTF-8 first; "STRING" is
// Latin-1 and holds no Cyrillic.
const char* const textTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                   "TEXT", "STRING"};

// The clipboard's text, decoded as a file's; the desktop clipboard, not
// the primary selection.
std::wstring clipboardText() {
    wxClipboardLocker locker;
    if (!locker) fail(L"Невозможно открыть буфер обмена");
    wxTheClipboard->UsePrimarySelection(false);
    for (const char* target : textTargets) {
        const wxDataFormat format(target);
        if (!wxTheClipboard->IsSupported(format)) continue;
        wxCustomDataObject data(format);
        if (!wxTheClipboard->GetData(data)) continue;
        return decodeClipboardText(
            std::string(static_cast<const char*>(data.GetData()), data.GetSize()));
    }
    fail(L"Буфер обмена не содержит текста");
}

MaterialLookup materialLookupOf(AppContext& context) {
    return [&context](const std::wstring& code) {
        return context.orders().findMaterialByExternalLabel(code);
    };
}

bool runContextTextImport(AppContext& context, pvn::Order& order, const std::wstring& text) {
    return runTextImportDialog(order, text, context.imports().materialChooser,
                               materialLookupOf(context));
}

}  // namespace

bool runTextImportDialog(pvn::Order& order, const std::wstring& text,
                         MaterialChooserMaker chooseMaterial, MaterialLookup lookup) {
    // What the user chose for this text is written down: the import run once
    // more on a connection opened anew takes it without showing the dialog.
    const auto chosen = wx::askRecorded<std::optional<DelimitedTextSettings>>(
        L"TextImportDialog\n" + text, [&]() -> std::optional<DelimitedTextSettings> {
            TextImportDialog dialog(text, chooseMaterial, lookup);
            if (dialog.ShowModal() != wxID_OK) return std::nullopt;
            return dialog.choices().settings();
        });
    if (!chosen) return false;
    if (!lookup) lookup = [](const std::wstring&) -> std::shared_ptr<pvn::Material> { return nullptr; };
    importDelimitedText(order, text, *chosen, lookup);
    return true;
}

bool importPartsFromClipboard(AppContext& context, pvn::Order& order) {
    return runContextTextImport(context, order, clipboardText());
}

bool importPartsFromTextFile(AppContext& context, pvn::Order& order) {
    const auto path = chooseFileToOpen(context, L"Выберите текстовый файл с разделителями колонок",
                                       L"Все файлы (*.*)|*.*");
    if (!path) return false;
    return runContextTextImport(context, order, readImportedFile(*path));
}

bool importPartsFromTransferFile(AppContext& context, pvn::Order& order) {
    const auto path =
        chooseFileToOpen(context, L"Выберите файл", L"Файлы обмена (*.qtf)|*.qtf;*.QTF");
    if (!path) return false;
    const StatusMessage status(context.getMainWindow(), translate(L"Выполняется импорт..."));
    readTransferFileParts(order, *path, materialLookupOf(context));
    return true;
}

bool importV1TaskFile(AppContext& context, pvn::Order& order, const std::wstring& path) {
    std::wstring chosen = path;
    if (chosen.empty()) {
        // The toolkit's filters here tell letter cases apart; Windows files are often ".TV".
        const auto asked =
            chooseFileToOpen(context, L"Выберите файл", L"Задания Tavrin 1.2 (*.tv)|*.tv;*.TV");
        if (!asked) return false;
        chosen = *asked;
    }
    const StatusMessage status(context.getMainWindow(), translate(L"Выполняется импорт..."));
    importV1File(order, chosen);
    return true;
}

void installPartImports(AppContext& context) {
    PartImports& imports = context.imports();
    imports.fromClipboard = [&context](pvn::Order& order) {
        return importPartsFromClipboard(context, order);
    };
    imports.fromTextFile = [&context](pvn::Order& order) {
        return importPartsFromTextFile(context, order);
    };
    imports.fromTransferFile = [&context](pvn::Order& order) {
        return importPartsFromTransferFile(context, order);
    };
    imports.fromPreviousVersionFile = [&context](pvn::Order& order, const std::wstring& path) {
        return importV1TaskFile(context, order, path);
    };
    imports.materialChooser = [&context] { return catalogueChooser<MaterialsPanel>(context); };
}

}  // namespace qz::Tavrin
