#pragma once
// Folders made in memory for the tests of the catalogue folders.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_edits.h"

namespace qz::Tavrin::testing {

inline std::shared_ptr<Rubric> folder(const std::wstring& name,
                                      std::vector<std::shared_ptr<Rubric>> children = {}) {
    auto made = std::make_shared<Rubric>();
    made->name = name;
    made->rubrics = std::move(children);
    return made;
}

// Stores the folders made in memory, with their subtrees, under parent (a
// folder of root's tree) through the tree's own edits: the stored folders,
// in the order given.
inline std::vector<std::shared_ptr<Rubric>> storeFolders(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                                                         const std::shared_ptr<Rubric>& parent,
                                                         const std::vector<std::shared_ptr<Rubric>>& made) {
    std::vector<std::shared_ptr<Rubric>> stored;
    for (const auto& folder : made) {
        stored.push_back(addRubric(data, root, parent, folder->name));
        storeFolders(data, root, stored.back(), folder->rubrics);
    }
    return stored;
}

inline std::vector<std::wstring> namesOf(const std::vector<std::shared_ptr<Rubric>>& rubrics) {
    std::vector<std::wstring> names;
    for (const auto& rubric : rubrics) names.push_back(rubric->name);
    return names;
}

// Each folder below root by its path, depth first, each before its
// children: "Кухни", "Кухни/Фасады".
inline std::vector<std::wstring> pathsOf(const Rubric& root, const std::wstring& above = {}) {
    std::vector<std::wstring> paths;
    for (const auto& child : root.rubrics) {
        paths.push_back(above + child->name);
        for (auto& below : pathsOf(*child, paths.back() + L"/")) paths.push_back(std::move(below));
    }
    return paths;
}

// The folder of that path under root (names joined by "/"), null when none.
inline std::shared_ptr<Rubric> folderAt(const std::shared_ptr<Rubric>& root, const std::wstring& path) {
    std::shared_ptr<Rubric> found = root;
    std::size_t start = 0;
    while (found && start <= path.size()) {
        const std::size_t end = std::min(path.find(L'/', start), path.size());
        const std::wstring name = path.substr(start, end - start);
        std::shared_ptr<Rubric> next;
        for (const auto& child : found->rubrics)
            if (child->name == name) next = child;
        found = next;
        start = end + 1;
    }
    return found;
}

}  // namespace qz::Tavrin::testing
