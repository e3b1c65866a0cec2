#pragma once
// The catalogue pages (products, materials, part schemes, sheet stock,
// substitutions, cutting machines) as page makers of the main frame.
namespace qz::Tavrin {

struct PageMakers;

// Puts the catalogue page makers into makers.
void addCataloguePages(PageMakers& makers);
// The same into the process-wide makers; called at start-up before the
// frame opens a page.
void registerCataloguePages();

}  // namespace qz::Tavrin
