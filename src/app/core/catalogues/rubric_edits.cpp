#include "app/core/catalogues/rubric_edits.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <locale>
#include <set>
#include <utility>
#include <vector>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/stored_folders.h"
#include "odbc/database_work.h"
#include "odbc_persistence/user_write.h"
#include "tools/text.h"

namespace qz::Tavrin {

namespace {

// The name as the table stores it.
std::wstring storableFolderName(const std::wstring& name) { return name.substr(0, folderNameWidth); }

// Runs one folder edit as a write of the user's: the catalogue's top folder
// is locked first, so that the folder edits of one catalogue, on every
// desktop, run one after another and never wait for each other crosswise;
// then the stored folders are read for the edit to check what it acts on
// before it writes.
void runFolderEdit(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                   const std::function<void(const StoredFolders&)>& edit) {
    odbc_persistence::runUserWrite(data, [&] {
        odbc::writeToDatabase(data, [&] {
            lockStoredFolders(data, {root->peekId()});
            edit(readStoredFolders(data));
        });
    });
}

// What an edit asks of a folder it acts on, besides that it is stored.
struct FolderCheck {
    static constexpr unsigned place = 1;  // under the parent the tree shows, and no other
    static constexpr unsigned name = 2;   // the name the tree shows
    static constexpr unsigned all = place | name;
};

// Refuses the edit when another desktop deleted the folder, or, as asked,
// moved it elsewhere (its stored links are not the one the tree shows) or
// renamed it.
void checkAsShown(const StoredFolders& folders, const std::shared_ptr<Rubric>& root, const Rubric& folder,
                  unsigned checks) {
    const std::int32_t key = folder.peekId();
    if (!folders.contains(key)) throw folder_deleted_elsewhere();
    if ((checks & FolderCheck::name) && folders.names.at(key) != folder.name) throw folder_changed_elsewhere();
    if (!(checks & FolderCheck::place)) return;
    std::vector<std::int32_t> shownParent;
    if (const auto parent = findParent(root, &folder)) shownParent.push_back(parent->peekId());
    const auto storedParents = folders.parents.find(key);
    const std::vector<std::int32_t> none;
    if ((storedParents == folders.parents.end() ? none : storedParents->second) != shownParent)
        throw folder_changed_elsewhere();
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

std::shared_ptr<Rubric> addRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                                  const std::shared_ptr<Rubric>& parent, const std::wstring& name) {
    auto made = std::make_shared<Rubric>();
    made->name = storableFolderName(name);
    runFolderEdit(data, root, [&](const StoredFolders& folders) {
        checkAsShown(folders, root, *parent, FolderCheck::all);
        // Drawn in each run: the repeat of a run that met another desktop's
        // folder under its key takes a key above those in use.
        made->setId(0);
        insertFolder(data, made->getId(), made->name, parent->peekId());
    });
    made->markKeyStored();
    // The objects follow what is stored: a refused edit leaves them as they were.
    parent->rubrics.push_back(made);
    return made;
}

bool renameRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const std::wstring& name) {
    const std::wstring newName = storableFolderName(name);
    if (rubric->name == newName) return false;
    runFolderEdit(data, root, [&](const StoredFolders& folders) {
        checkAsShown(folders, root, *rubric, FolderCheck::all);
        renameFolder(data, rubric->peekId(), newName);
    });
    rubric->name = newName;
    return true;
}

bool deleteRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const DeletionCheck& check) {
    const auto parent = findParent(root, rubric.get());
    if (!parent) return false;
    const auto below = collectDescendants(*rubric);
    runFolderEdit(data, root, [&](const StoredFolders& folders) {
        checkAsShown(folders, root, *rubric, FolderCheck::all);
        std::set<std::int32_t> shownBelow;
        // Each as shown, its name too: a folder renamed there would be
        // deleted unseen, or refused as holding records under a name
        // that is no longer stored.
        for (const auto& folder : below) {
            checkAsShown(folders, root, *folder, FolderCheck::all);
            shownBelow.insert(folder->peekId());
        }
        // Folders another desktop stored under it would go unasked.
        if (folders.below(rubric->peekId()) != shownBelow) throw folder_changed_elsewhere();
        // Their rows are locked before each is asked whether it holds
        // records, so that a record another desktop files into one of them
        // meanwhile is counted rather than left in a folder that is gone.
        std::vector<std::int32_t> deleted{rubric->peekId()};
        deleted.insert(deleted.end(), shownBelow.begin(), shownBelow.end());
        lockStoredFolders(data, deleted);
        if (check) {
            for (const auto& folder : below) check(folder);
            check(rubric);
        }
        deleteFolders(data, deleted);
    });
    removeChild(*parent, rubric);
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
    runFolderEdit(data, root, [&](const StoredFolders& folders) {
        checkAsShown(folders, root, *dragged, FolderCheck::all);
        checkAsShown(folders, root, *target, FolderCheck::all);
        // The target's way up stands as shown, so the folder never comes
        // under a folder of its own subtree.
        for (auto above = findParent(root, target.get()); above; above = findParent(root, above.get()))
            checkAsShown(folders, root, *above, FolderCheck::place);
        relinkFolder(data, dragged->peekId(), target->peekId());
    });
    removeChild(*findParent(root, dragged.get()), dragged);
    target->rubrics.push_back(dragged);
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
