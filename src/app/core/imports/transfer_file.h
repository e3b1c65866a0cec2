#pragma once
// Parts from a transfer file ("*.qtf") of another program: an INI text with
// a section "Detal1", "Detal2", ... per part, up to the first section
// without a code ("Shifr").
#include <string>

#include "app/core/imports/material_lookup.h"

namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

// Appends the parts of the text to the order's parts; returns how many.
// A text without a first part (no section "Detal1" with a code) is refused
// with std::logic_error "Файл обмена не содержит деталей: ...".
// A value that does not parse, or a quantity out of bounds, ends the import
// with std::logic_error naming the section and the key, and the order keeps
// the parts it had; so does an error of the material look-up.
std::size_t importTransferText(pvn::Order& order, const std::wstring& text,
                               const MaterialLookup& lookup);

// The same for the file at path; std::logic_error "Невозможно открыть файл
// для чтения" when it cannot be read.
std::size_t readTransferFileParts(pvn::Order& order, const std::wstring& path,
                                  const MaterialLookup& lookup);

}  // namespace qz::Tavrin
