#pragma once
// The import commands of the menu and the command line over the imports the
// context supplies: an error is shown in the box "Ошибка" and gives false,
// the order keeping what it had; an import not supplied gives false.
#include <string>

namespace qz::Tavrin {

class AppContext;

bool importFromClipboard(AppContext& context);
bool importFromTextFile(AppContext& context);
bool importTransferFile(AppContext& context);
// path empty: the import asks for the file.
bool importFromV1File(AppContext& context, const std::wstring& path);

}  // namespace qz::Tavrin
