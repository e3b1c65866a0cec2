#pragma once
// The identifiers of the cut-map page's tools, controls and accelerators.
namespace qz::Tavrin::cutmap {

constexpr int addPattern = 4097;
constexpr int deletePattern = 4098;
constexpr int cutTask = 4099;  // also the main frame's "cut the shown task"
constexpr int deleteAllPatterns = 4100;
constexpr int nextPattern = 4101;
constexpr int previousPattern = 4102;
constexpr int quantitySpin = 4103;
constexpr int sheetChoice = 4104;
constexpr int patternsCount = 4105;
constexpr int sheetsCount = 4106;
constexpr int yieldTotal = 4107;
constexpr int yieldTrue = 4108;
constexpr int patternNumber = 4353;
constexpr int undo = 4354;
constexpr int redo = 4355;
constexpr int showAll = 4356;
constexpr int partsBar = 4357;
constexpr int patternsBar = 4358;
constexpr int patternBar = 4359;
constexpr int zoomIn = 4360;
constexpr int zoomOut = 4361;

}  // namespace qz::Tavrin::cutmap
