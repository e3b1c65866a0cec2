#pragma once
// Which live objects a snapshot read back only links, keeping what they
// hold now: a snapshot restores an edit of the user's, never the values of
// a record that was read or stored since it was taken.
#include "app/core/snapshots/refresh_stream_serializer.h"

namespace qz::Tavrin {

// The records stored on their own (materials, machines, products, part
// schemes of the catalogue), but root: the record a snapshot was taken of.
RefreshStreamSerializer::Keeps keepsOtherRecords(const void* root);

// Those and everything a save through an owner only merges into its stored
// row: the sheet formats, sheets, stock records and part schemes that a cut
// map's patterns reach. A cut map's edits change none of them.
RefreshStreamSerializer::Keeps keepsStoredRecords();

}  // namespace qz::Tavrin
