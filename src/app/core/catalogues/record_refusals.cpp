#include "app/core/catalogues/record_refusals.h"

#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {

record_changed_elsewhere::record_changed_elsewhere()
    : std::runtime_error(tools::toNarrow(tools::translate(recordChangedElsewhereText))) {}

record_deleted_elsewhere::record_deleted_elsewhere()
    : std::runtime_error(tools::toNarrow(tools::translate(recordDeletedElsewhereText))) {}

}  // namespace qz::Tavrin
