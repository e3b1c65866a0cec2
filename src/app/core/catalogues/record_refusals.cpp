/*
 * Builds the refusal exceptions, whose text is translated once, at construction, then narrowed
 * because std::runtime_error holds narrow strings; what() therefore returns the wording in the
 * language current at the throw.
 */
#include "app/core/catalogues/record_refusals.h"

#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

const wchar_t* goneRecordText(GoneRecordAction action) {
    switch (action) {
        case GoneRecordAction::reading:
            return recordNotFoundText;
        case GoneRecordAction::deleting:
            return recordAlreadyDeletedText;
        // Covers saving, the constructor's default action, so a plain record_deleted_elsewhere()
        // speaks of a save.
        default:
            return recordDeletedElsewhereText;
    }
}

}  // namespace

record_changed_elsewhere::record_changed_elsewhere()
    : std::runtime_error(tools::toNarrow(tools::translate(recordChangedElsewhereText))) {}

record_deleted_elsewhere::record_deleted_elsewhere(GoneRecordAction action)
    : std::runtime_error(tools::toNarrow(tools::translate(goneRecordText(action)))) {}

// Derives from folder_refused_elsewhere, so one handler can catch both folder refusals; a handler
// for this type must precede it.
folder_deleted_elsewhere::folder_deleted_elsewhere()
    : folder_refused_elsewhere(tools::toNarrow(tools::translate(folderDeletedElsewhereText))) {}

folder_changed_elsewhere::folder_changed_elsewhere()
    : folder_refused_elsewhere(tools::toNarrow(tools::translate(folderChangedElsewhereText))) {}

record_held_here::record_held_here()
    : std::runtime_error(tools::toNarrow(tools::translate(recordHeldHereText))) {}

}  // namespace qz::Tavrin
