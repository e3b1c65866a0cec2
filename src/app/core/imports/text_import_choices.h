#pragma once
// What the user chooses in the text import dialog, kept between dialogs in
// the settings section "TextImportDialog" (the default material is not
// kept), and the rules the dialog enforces while it is open.
#include <memory>
#include <vector>

#include "app/core/imports/delimited_text.h"

namespace qz::tools {
class PropertyRegistry;
}

namespace qz::Tavrin {

struct TextImportChoices {
    // The separators in the order of the dialog's list.
    enum Separator { tab, space, comma, semicolon, separatorCount };

    static TextImportChoices load(tools::PropertyRegistry& registry);
    void save(tools::PropertyRegistry& registry) const;

    // The rotation check box counts only while no column holds the rotation.
    bool rotationEnabled() const;
    // Tab is checked again when no separator is: one always splits the lines.
    void keepOneSeparator();
    // The characters of the checked separators, tab when none is.
    std::wstring separatorCharacters() const;
    DelimitedTextSettings settings() const;

    double getScale() const { return scale; }
    void setScale(double value) { scale = value; }
    std::shared_ptr<pvn::Material> getDefaultMaterial() const { return defaultMaterial; }
    void setDefaultMaterial(std::shared_ptr<pvn::Material> value) {
        defaultMaterial = std::move(value);
    }

    std::vector<ImportedColumn> columns;
    bool separators[separatorCount] = {true, false, false, false};
    double scale = 1;
    std::shared_ptr<pvn::Material> defaultMaterial;
    bool rotableByDefault = false;
};

}  // namespace qz::Tavrin
