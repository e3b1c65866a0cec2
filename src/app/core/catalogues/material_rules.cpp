/*
 * Answers from its arguments alone, keeping no state, so a caller must ask again when the
 * material's class or offcut mode changes.
 */
#include "app/core/catalogues/material_rules.h"

#include "pvn/catalogue.h"

namespace qz::Tavrin {

bool isMaterialControlEnabled(int id, std::int32_t materialClass, std::int32_t offcutMode) {
    const bool board = materialClass == pvn::Material::sheetClass;
    switch (id) {
        case materialControl::texture:
        case materialControl::offcutMode:
            return board;
        case materialControl::minOffcutWidth:
        case materialControl::minOffcutHeight:
            // A sheet in another mode closes these, yet offcutMode stays open.
            return board && offcutMode == pvn::Material::saveOffcuts;
        default:
            return true;
    }
}

}  // namespace qz::Tavrin
