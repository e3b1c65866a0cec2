#pragma once
// Another desktop, a process of its own on the test's database, deletes a
// folder of a catalogue's tree, found by its name below the root.
#include <memory>
#include <stdexcept>
#include <string>

#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/orders/other_desktop.h"

namespace qz::Tavrin::testing {

inline void deleteFolderThere(const std::wstring& databaseFolder, const std::wstring& catalogueKey,
                              const std::wstring& rootName, const std::wstring& folderName) {
    runOnOtherDesktop(databaseFolder, [&](ApplicationData& data) {
        odbc::Connection& connection = data.getDataConnection();
        const auto root = loadRubricRoot(connection, catalogueKey, rootName);
        std::shared_ptr<Rubric> gone;
        for (const auto& folder : root->rubrics)
            if (folder->name == folderName) gone = folder;
        if (!gone || !deleteRubric(connection, root, gone, {})) throw std::runtime_error("no folder to delete");
    });
}

}  // namespace qz::Tavrin::testing
