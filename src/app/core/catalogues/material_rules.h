#pragma once
// Which controls of the material dialog a material's type and offcut mode
// leave open: texture and offcuts only for boards, the smallest offcut only
// when offcuts of the board are kept.
#include <cstdint>

namespace qz::Tavrin {

namespace materialControl {
constexpr int offcutMode = 4101;
constexpr int minOffcutWidth = 4102;
constexpr int minOffcutHeight = 4103;
constexpr int texture = 4104;
}  // namespace materialControl

// Whether the control of that id is enabled for the material's class_ and
// offcutMode; true for every other id.
bool isMaterialControlEnabled(int id, std::int32_t materialClass, std::int32_t offcutMode);

}  // namespace qz::Tavrin
