#pragma once
// Puts the catalogue pages (products, materials, part schemes, sheet stock,
// substitutions, cutting machines) into the frame's page makers; called at
// start-up before the frame opens a page.
namespace qz::Tavrin {

void registerCataloguePages();

}  // namespace qz::Tavrin
