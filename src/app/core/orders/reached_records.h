#pragma once
// The catalogue records an order reaches whose stored rows decide what this
// desktop does with it and shows of it: the materials of its parts (their
// names, their offcut settings), the machines of its patterns' sheets and,
// when it is opened, those sheet formats.
// Another desktop may have changed them since this one read them.
#include "app/core/catalogues/catalogue_store.h"
#include "pvn/order.h"

namespace qz::Tavrin {

// Reads each of them anew into the object in memory, inside the piece of
// work running on db's connection. A record deleted since is left as it is.
// The formats are left out of a change of state, whose refusal puts back
// what the order's patterns reach as it was.
enum class ReachedFormats { left, readAnew };
void readReachedRecordsAnew(const CatalogueDatabase& db, const pvn::Order& order, ReachedFormats formats);

// Whether objects of the class stand for rows of the sheet stock (its
// records, their sheet batches, formats, sheets and cut policies), which an
// order reaches but shares with the stock pages and the cut maps' stock.
bool isStockClass(const std::wstring& typeName);

}  // namespace qz::Tavrin
