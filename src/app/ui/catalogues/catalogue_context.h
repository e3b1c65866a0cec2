#pragma once
// The catalogue database of the program's context: its data connection and
// its registry of live objects.
#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/context/app_context.h"

namespace qz::Tavrin {

inline CatalogueDatabase catalogueDatabase(AppContext& context) {
    return {context.getDataConnection(), context.getValueRegistry()};
}

}  // namespace qz::Tavrin
