/*
 * Builds the predicates by which a snapshot reader decides, from an object's actual class and
 * address, whether to link it or read into it.
 */
#include "app/core/snapshots/kept_records.h"

#include "odbc_persistence/serializer_support.h"

namespace qz::Tavrin {

// root is only compared by address, never dereferenced.
RefreshStreamSerializer::Keeps keepsOtherRecords(const void* root) {
    return [root](const meta::IClass& actual, const void* object) {
        return object != root && odbc_persistence::isIndependent(actual);
    };
}

RefreshStreamSerializer::Keeps keepsStoredRecords() {
    return [](const meta::IClass& actual, const void*) {
        return odbc_persistence::isIndependent(actual) || odbc_persistence::isMerged(actual);
    };
}

}  // namespace qz::Tavrin
