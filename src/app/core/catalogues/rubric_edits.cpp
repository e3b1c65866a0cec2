#include "app/core/catalogues/rubric_edits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale>
#include <utility>
#include <vector>

#include "tools/text.h"

namespace qz::Tavrin {

namespace {

// Saves rubric's subtree (saveRubricTree: alsoStored, insideWrite). A
// refused save first runs putBack, which gives the objects back the state
// that is stored: the edit is then neither shown nor stored unseen by the
// next save of the tree. A folder deleted elsewhere refuses so too.
void saveOrPutBack(odbc::Connection& data, const std::shared_ptr<Rubric>& rubric,
                   const std::function<void()>& putBack, const std::vector<std::int32_t>& alsoStored = {},
                   const std::function<void()>& insideWrite = {}) {
    try {
        saveRubricTree(data, rubric, alsoStored, insideWrite);
    } catch (...) {
        putBack();
        throw;
    }
}

// Where a folder stood in its parent's list.
struct Place {
    std::shared_ptr<Rubric> parent;
    std::ptrdiff_t index;
};

Place takeOut(const std::shared_ptr<Rubric>& parent, const std::shared_ptr<Rubric>& child) {
    auto& children = parent->rubrics;
    const Place place{parent, std::find(children.begin(), children.end(), child) - children.begin()};
    removeChild(*parent, child);
    return place;
}

void putBack(const Place& place, const std::shared_ptr<Rubric>& child) {
    auto& children = place.parent->rubrics;
    children.insert(children.begin() + place.index, child);
}

}  // namespace

std::shared_ptr<Rubric> findParent(const std::shared_ptr<Rubric>& root, const Rubric* child) {
    if (!root) return nullptr;
    for (const auto& candidate : root->rubrics) {
        if (candidate.get() == child) return root;
        if (auto found = findParent(candidate, child)) return found;
    }
    return nullptr;
}

std::shared_ptr<Rubric> addRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& /*root*/,
                                  const std::shared_ptr<Rubric>& parent, const std::wstring& name) {
    auto made = std::make_shared<Rubric>();
    made->name = name;
    parent->rubrics.push_back(made);
    // A folder the database refused is not in the tree.
    saveOrPutBack(data, parent, [&] { removeChild(*parent, made); });
    return made;
}

bool renameRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& /*root*/,
                  const std::shared_ptr<Rubric>& rubric, const std::wstring& name) {
    if (rubric->name == name) return false;
    // A refused name stays the stored one, so that the same name given again
    // is saved.
    std::wstring stored = std::exchange(rubric->name, name);
    saveOrPutBack(data, rubric, [&] { rubric->name = std::move(stored); });
    return true;
}

bool deleteRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const DeletionCheck& check) {
    const auto parent = findParent(root, rubric.get());
    if (!parent) return false;
    const auto below = collectDescendants(*rubric);
    // The deleted folders must be stored still, their rows locked by the
    // deleting write; the check asks about each inside that write, so that a
    // record another desktop files into one of them meanwhile is counted
    // rather than left in a folder that is gone.
    std::vector<std::int32_t> deleted{rubric->peekId()};
    for (const auto& folder : below) deleted.push_back(folder->peekId());
    const auto askEach = [&] {
        if (!check) return;
        for (const auto& folder : below) check(folder);
        check(rubric);
    };
    // A refused deletion leaves the folder where it was.
    const Place place = takeOut(parent, rubric);
    saveOrPutBack(data, parent, [&] { putBack(place, rubric); }, deleted, askEach);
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
    // A refused move leaves the folder in its place in its old list.
    const Place place = takeOut(findParent(root, dragged.get()), dragged);
    target->rubrics.push_back(dragged);
    saveOrPutBack(data, root, [&] {
        removeChild(*target, dragged);
        putBack(place, dragged);
    });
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
