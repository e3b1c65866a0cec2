#pragma once
// The catalogue pages (products, materials, part schemes, sheet stock,
// substitutions, cutting machines) as page makers of the main frame.
namespace qz::Tavrin {

struct PageMakers;

// Puts the catalogue page makers into makers.
void addCataloguePages(PageMakers& makers);

}  // namespace qz::Tavrin
