#include "app/core/catalogues/rubric_edits.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <utility>

#include "tools/text.h"

namespace qz::Tavrin {

std::shared_ptr<Rubric> findParent(const std::shared_ptr<Rubric>& root, const Rubric* child) {
    if (!root) return nullptr;
    for (const auto& candidate : root->rubrics) {
        if (candidate.get() == child) return root;
        if (auto found = findParent(candidate, child)) return found;
    }
    return nullptr;
}

std::shared_ptr<Rubric> addRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& parent,
                                  const std::wstring& name) {
    auto made = std::make_shared<Rubric>();
    made->name = name;
    parent->rubrics.push_back(made);
    // A folder the database refused is not in the tree: the next save of
    // its parent must not store it unseen.
    try {
        saveRubricTree(data, parent);
    } catch (...) {
        removeChild(*parent, made);
        throw;
    }
    return made;
}

bool renameRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& rubric,
                  const std::wstring& name) {
    if (rubric->name == name) return false;
    // A refused name stays the stored one, so that the same name given again
    // is saved.
    std::wstring stored = std::exchange(rubric->name, name);
    try {
        saveRubricTree(data, rubric);
    } catch (...) {
        rubric->name = std::move(stored);
        throw;
    }
    return true;
}

bool deleteRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const DeletionCheck& check) {
    const auto parent = findParent(root, rubric.get());
    if (!parent) return false;
    if (check) {
        for (const auto& folder : collectDescendants(*rubric)) check(folder);
        check(rubric);
    }
    // A save the database refuses leaves the folder where it was, so that
    // the next save of its parent does not try to delete it again.
    const auto place = std::find(parent->rubrics.begin(), parent->rubrics.end(), rubric) - parent->rubrics.begin();
    removeChild(*parent, rubric);
    try {
        saveRubricTree(data, parent);
    } catch (...) {
        parent->rubrics.insert(parent->rubrics.begin() + place, rubric);
        throw;
    }
    return true;
}

bool canDropRubric(const std::shared_ptr<Rubric>& root, const std::shared_ptr<Rubric>& dragged,
                   const std::shared_ptr<Rubric>& target) {
    if (!dragged || !target || dragged == root || target == dragged) return false;
    if (!findParent(root, dragged.get())) return false;
    for (const auto& below : collectDescendants(*dragged))
        if (below == target) return false;
    return true;
}

bool moveRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                const std::shared_ptr<Rubric>& dragged, const std::shared_ptr<Rubric>& target) {
    if (!canDropRubric(root, dragged, target)) return false;
    removeChild(*findParent(root, dragged.get()), dragged);
    target->rubrics.push_back(dragged);
    saveRubricTree(data, root);
    return true;
}

namespace {

// Upper case, with "Ё" in the place of "Е" so that it sorts with it.
std::wstring collationKey(const std::wstring& name) {
    std::wstring key = tools::toUpper(name);
    for (wchar_t& c : key)
        if (c == L'\u0401') c = L'\u0415';
    return key;
}

}  // namespace

int compareRubricNames(const std::wstring& first, const std::wstring& second) {
    const std::wstring a = collationKey(first);
    const std::wstring b = collationKey(second);
    const auto& collate = std::use_facet<std::collate<wchar_t>>(std::locale());
    return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

bool startsRowDrag(int dx, int dy) { return std::abs(dx) > 5 || std::abs(dy) > 5; }

}  // namespace qz::Tavrin
