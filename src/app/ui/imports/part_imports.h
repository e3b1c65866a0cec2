#pragma once
// The imports of parts into the current order as the menu and the command
// line start them: each asks for its file (or reads the clipboard), runs
// its parser and reports whether parts were added. Errors reach the caller,
// which shows them in the box "Ошибка".
#include <string>

#include "app/core/imports/material_lookup.h"
#include "app/ui/context/part_imports.h"

namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

class AppContext;

// Each asks for its file through the context's file chooser (the toolkit's
// file dialog when it has none), finds materials by their code through the
// context's order operations and shows its status on the context's main
// window.
// The clipboard's text through the text import dialog. std::logic_error
// "Невозможно открыть буфер обмена" or "Буфер обмена не содержит текста".
bool importPartsFromClipboard(AppContext& context, pvn::Order& order);
// A text file chosen by the user through the text import dialog; false when
// either dialog was cancelled.
bool importPartsFromTextFile(AppContext& context, pvn::Order& order);
// A transfer file ("*.qtf") chosen by the user; false when cancelled.
bool importPartsFromTransferFile(AppContext& context, pvn::Order& order);
// A task file of the previous version at path, or chosen by the user when
// path is empty; false when cancelled. An error leaves the order as it was.
bool importV1TaskFile(AppContext& context, pvn::Order& order, const std::wstring& path);

// Shows the text import dialog over text with the materials chooser and
// look-up (text_import_dialog.h); Import appends its parts.
bool runTextImportDialog(pvn::Order& order, const std::wstring& text,
                         MaterialChooserMaker chooseMaterial = {}, MaterialLookup lookup = {});

// Supplies the four imports to the context for the menu and the command
// line, and the materials chooser to the text import's default material.
void installPartImports(AppContext& context);

}  // namespace qz::Tavrin
