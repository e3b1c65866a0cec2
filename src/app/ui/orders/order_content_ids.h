#pragma once
// The identifiers of the order content page's tools, grids and keys.
namespace qz::Tavrin::orderContent {

constexpr int addItem = 4097;
constexpr int deleteItem = 4098;
constexpr int addPart = 4099;
constexpr int deletePart = 4100;
constexpr int itemsGrid = 4101;
constexpr int formParts = 4102;
constexpr int addPartFromCatalogue = 4103;
constexpr int partsBar = 4104;
constexpr int itemsBar = 4105;
constexpr int substitutionsBar = 4106;
constexpr int partProperties = 4107;
// Ctrl+C of the parts pane: copies inside an open cell editor, else adds
// a part from the catalogue.
constexpr int copyOrAddPart = 4108;

}  // namespace qz::Tavrin::orderContent
