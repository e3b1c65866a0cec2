#pragma once
// The folder rows as they are stored, read and written row by row inside a
// write: a folder edit writes only what it changes (a name, a new folder and
// its link, a moved link, the deleted rows), never a tree from memory, so
// that what other desktops stored meanwhile stays.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "odbc/connection.h"

namespace qz::Tavrin {

// The widest folder name the table holds; a longer one is cut to it.
inline constexpr std::size_t folderNameWidth = 127;

// A row of a folder's list of folders: folder is linked under owner.
struct FolderLink {
    std::int32_t key;
    std::int32_t owner;
    std::int32_t folder;
};

// Every stored folder with its name and the folders it is linked under; a
// folder an earlier version left under two parents only where the next
// start keeps it (surplusFolderLinks).
struct StoredFolders {
    std::map<std::int32_t, std::wstring> names;
    std::map<std::int32_t, std::vector<std::int32_t>> parents;   // in the order of the links' keys
    std::map<std::int32_t, std::vector<std::int32_t>> children;  // likewise

    bool contains(std::int32_t key) const { return names.count(key) > 0; }
    // Every folder linked below key, however deep; key itself only when a
    // link leads back to it.
    std::set<std::int32_t> below(std::int32_t key) const;
};

// The folders' table as the object mapping names it.
std::wstring folderTable();

// Both tables read whole, inside the caller's transaction.
StoredFolders readStoredFolders(odbc::Connection& data);

// Inside a write: the folder's row and its link under parent.
void insertFolder(odbc::Connection& data, std::int32_t key, const std::wstring& name, std::int32_t parent);
void renameFolder(odbc::Connection& data, std::int32_t key, const std::wstring& name);
// The folder's links replaced by one under parent, last in its list.
void relinkFolder(odbc::Connection& data, std::int32_t key, std::int32_t parent);
// The rows of the folders and every link to or from them.
void deleteFolders(odbc::Connection& data, const std::vector<std::int32_t>& keys);

// The links an earlier version left beside a folder's first one: a folder
// stored under two parents. Kept is, for each folder, the link by which it
// is first reached from the top folders (breadth first, links in the order
// of their keys), so that every folder stays reachable and none comes under
// itself; folders reached from no top folder keep their links. Returns the
// links to drop.
std::vector<FolderLink> surplusFolderLinks(odbc::Connection& data);
// Drops those links in one write; the number dropped.
std::size_t dropSurplusFolderLinks(odbc::Connection& data);

}  // namespace qz::Tavrin
