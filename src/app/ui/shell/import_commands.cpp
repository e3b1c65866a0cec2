/*
 * Runs the context's imports on the current order. The four commands share runImport, which turns
 * a missing import or a standard exception into false.
 */
#include "app/ui/shell/import_commands.h"

#include <functional>

#include "app/ui/context/app_context.h"
#include "wx/guarded_dispatch.h"

namespace qz::Tavrin {
namespace {

bool runImport(AppContext& context, const std::function<bool(pvn::Order&)>& import) {
    if (!import) return false;
    try {
        return import(*context.getCurrentOrder());
    } catch (const std::exception&) {
        // Called inside the handler, while the exception is still the current one.
        wx::showCurrentException();
        return false;
    }
}

}  // namespace

bool importFromClipboard(AppContext& context) {
    return runImport(context, context.imports().fromClipboard);
}

bool importFromTextFile(AppContext& context) {
    return runImport(context, context.imports().fromTextFile);
}

bool importTransferFile(AppContext& context) {
    return runImport(context, context.imports().fromTransferFile);
}

bool importFromV1File(AppContext& context, const std::wstring& path) {
    const auto& import = context.imports().fromPreviousVersionFile;
    // Tested before wrapping: the lambda below is never empty, so runImport's own test would not
    // notice a missing import.
    if (!import) return false;
    return runImport(context, [&](pvn::Order& order) { return import(order, path); });
}

}  // namespace qz::Tavrin
