#pragma once
// The catalogue records an order reaches whose stored rows decide what this
// desktop does with it and shows of it: the materials of its parts (their
// names, their offcut settings) and the machines of its patterns' sheets.
// Another desktop may have changed them since this one read them.
#include "app/core/catalogues/catalogue_store.h"
#include "pvn/order.h"

namespace qz::Tavrin {

// Reads each of them anew into the object in memory, inside the piece of
// work running on db's connection. A record deleted since is left as it is.
void readReachedRecordsAnew(const CatalogueDatabase& db, const pvn::Order& order);

}  // namespace qz::Tavrin
