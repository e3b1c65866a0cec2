#pragma once
// The catalogue pages (products, materials, part schemes, sheet stock,
// substitutions, cutting machines) as page makers of the main frame.
namespace qz::Tavrin {

class AppContext;
struct PageMakers;

// Puts the catalogue page makers into makers; the pages read from context.
void addCataloguePages(PageMakers& makers, AppContext& context);

}  // namespace qz::Tavrin
