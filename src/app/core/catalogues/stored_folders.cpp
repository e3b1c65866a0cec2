/*
 * Turns folder edits into SQL statements on two tables, one of folder rows and one of links that
 * place a folder under another, both named by the object mapping. Reading takes both tables whole,
 * walks the links from the top folders to find the surplus ones, and hands the rest out as maps by
 * key. The functions that insert, rename, relink and delete folders open no transaction and count
 * on the caller's write, whereas dropSurplusFolderLinks wraps its reading and deleting in a write
 * of its own.
 */
#include "app/core/catalogues/stored_folders.h"

#include <climits>
#include <deque>
#include <memory>

#include "app/core/catalogues/rubric.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc_persistence/mapper.h"
#include "persistence/id_support.h"

namespace qz::Tavrin {

std::wstring folderTable() {
    return odbc_persistence::Mapper::instance().getName(odbc_persistence::MappingPath(RubricClass::instance()),
                                                        odbc_persistence::tableNameKind);
}

namespace {

// The place of a folder's list of folders in the object mapping: it names
// the list's element table and the key sequence its rows are drawn from.
odbc_persistence::MappingPath folderListPath() {
    const RubricClass& folder = RubricClass::instance();
    return odbc_persistence::MappingPath(folder, {folder.getFields().at(L"rubrics").get()});
}

std::wstring linkTable() {
    return odbc_persistence::Mapper::instance().getName(folderListPath(), odbc_persistence::elementTableNameKind);
}

std::int32_t nextLinkKey() { return persistence::currentIdGenerator().nextId(folderListPath().getKey()); }

// Used both for a parameter, with its value set, and for a result column, where fetched values
// take the place of the 0. The domain spans all 32-bit values, so no key falls outside it.
std::shared_ptr<odbc::LongDataHolder> folderKeyHolder(const std::wstring& name, std::int32_t value = 0) {
    auto holder = std::make_shared<odbc::LongDataHolder>(name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    holder->setValue(value);
    return holder;
}

std::shared_ptr<odbc::StringDataHolder> folderTextHolder(const std::wstring& name, const std::wstring& value,
                                                   std::uint32_t width) {
    auto holder = std::make_shared<odbc::StringDataHolder>(name, domains::StringDomain{0, width});
    holder->setValue(value);
    return holder;
}

// Table names are joined into the text because an identifier cannot be a bound value; keys and
// names go in as parameters. Each caller lists its holders in the order their ?name? marks stand
// in the text.
void runFolderStatement(odbc::Connection& data, const std::wstring& text,
             const std::vector<std::shared_ptr<odbc::IDataHolder>>& parameters) {
    odbc::Statement statement(data);
    for (const auto& parameter : parameters) statement.addParameter(parameter);
    statement.setText(text);
    statement.execute(true);
}

// The order by id matters: surplusOf and the lists of StoredFolders take the order of links from
// it. A row with a null on either side links nothing and is skipped. Each fetch refills the same
// three holders, so their values are copied into the result before the next one.
std::vector<FolderLink> readFolderLinks(odbc::Connection& data) {
    auto key = folderKeyHolder(L"id");
    auto owner = folderKeyHolder(L"ownerId");
    auto folder = folderKeyHolder(L"valueId");
    odbc::Recordset rows(L"", data);
    for (const auto& holder : {key, owner, folder}) rows.addColumn(std::make_shared<odbc::Column>(holder, true, false));
    rows.executeQuery(L"SELECT id, ownerId, valueId FROM " + linkTable() + L" ORDER BY id");
    std::vector<FolderLink> links;
    while (rows.fetch())
        if (!owner->isNull() && !folder->isNull()) links.push_back({key->getValue(), owner->getValue(), folder->getValue()});
    rows.closeCursor();
    return links;
}

struct StoredFolderRow {
    std::int32_t key;
    std::wstring name;
    bool top;  // the root of a catalogue
};

std::vector<StoredFolderRow> readFolderRows(odbc::Connection& data) {
    auto key = folderKeyHolder(L"id");
    auto name = std::make_shared<odbc::StringDataHolder>(L"name", domains::StringDomain{0, folderNameWidth});
    auto root = std::make_shared<odbc::StringDataHolder>(L"root", domains::StringDomain{0, 127});
    odbc::Recordset rows(L"", data);
    // The holders differ in type, so each is converted to the common interface to form one list;
    // the columns must be added in the order the query selects them.
    for (const std::shared_ptr<odbc::IDataHolder>& holder : {std::shared_ptr<odbc::IDataHolder>(key),
                                                             std::shared_ptr<odbc::IDataHolder>(name),
                                                             std::shared_ptr<odbc::IDataHolder>(root)})
        rows.addColumn(std::make_shared<odbc::Column>(holder, true, false));
    rows.executeQuery(L"SELECT id, name, root FROM " + folderTable() + L" ORDER BY id");
    std::vector<StoredFolderRow> folders;
    while (rows.fetch()) folders.push_back({key->getValue(), name->getValue(), !root->getValue().empty()});
    rows.closeCursor();
    return folders;
}

// The links an earlier version left beside a folder's first one (see
// surplusFolderLinks), of the links and folder rows read.
std::vector<FolderLink> surplusOf(const std::vector<FolderLink>& links, const std::vector<StoredFolderRow>& rows) {
    // The pointers lead into links, which must stay unchanged while this map is in use.
    std::map<std::int32_t, std::vector<const FolderLink*>> linksOf;  // by owner, in key order
    // Counts links, not different owners: a folder linked twice under the same parent counts 2.
    std::map<std::int32_t, int> parentCount;
    for (const FolderLink& link : links) {
        linksOf[link.owner].push_back(&link);
        ++parentCount[link.folder];
    }
    // Top folders are reached before any link is followed, so a link that leads to one never gets
    // into kept.
    std::set<std::int32_t> reached;
    std::deque<std::int32_t> pending;
    for (const StoredFolderRow& row : rows)
        if (row.top && reached.insert(row.key).second) pending.push_back(row.key);
    std::set<std::int32_t> kept;
    // The nearest link to the top wins, and key order decides only within one owner. With top
    // folder 1 and links 10 (1 to 2), 11 (2 to 3) and 12 (1 to 3), folder 1 is taken first and
    // keeps 10 and 12; at folder 2, link 11 finds 3 already reached and becomes surplus, though
    // its key is lower than 12.
    while (!pending.empty()) {
        const std::int32_t owner = pending.front();
        pending.pop_front();
        for (const FolderLink* link : linksOf[owner]) {
            if (!reached.insert(link->folder).second) continue;
            kept.insert(link->key);
            pending.push_back(link->folder);
        }
    }
    // The count spares the single link of a folder, even one to a top folder, which the walk never
    // keeps. The test for reached spares folders the walk did not get to, for which no link was
    // chosen.
    std::vector<FolderLink> surplus;
    for (const FolderLink& link : links)
        if (parentCount[link.folder] > 1 && reached.count(link.folder) && !kept.count(link.key))
            surplus.push_back(link);
    return surplus;
}

// Here key is the folder placed and parent its owner; the link's own key is drawn anew from the
// list's sequence.
void insertLink(odbc::Connection& data, std::int32_t key, std::int32_t parent) {
    runFolderStatement(data, L"INSERT INTO " + linkTable() + L" (id, ownerId, valueId) VALUES (?id?, ?ownerId?, ?valueId?)",
            {folderKeyHolder(L"id", nextLinkKey()), folderKeyHolder(L"ownerId", parent), folderKeyHolder(L"valueId", key)});
}

}  // namespace

// The found set also stops the walk from going round a loop. With links 1 to 2 and 2 to 1,
// below(1) finds 2, then 1 itself, then meets 2 again and ends with {1, 2}. Since key is not
// entered at the start, it appears only in such a case.
std::set<std::int32_t> StoredFolders::below(std::int32_t key) const {
    std::set<std::int32_t> found;
    std::vector<std::int32_t> pending{key};
    while (!pending.empty()) {
        const std::int32_t next = pending.back();
        pending.pop_back();
        const auto linked = children.find(next);
        if (linked == children.end()) continue;
        for (const std::int32_t child : linked->second)
            if (found.insert(child).second) pending.push_back(child);
    }
    return found;
}

StoredFolders readStoredFolders(odbc::Connection& data) {
    StoredFolders stored;
    std::vector<StoredFolderRow> rows = readFolderRows(data);
    const std::vector<FolderLink> links = readFolderLinks(data);
    // A folder left under two parents stands where the next start keeps it,
    // as the tree shows it: until then an edit of it or near it is no
    // change of another desktop's.
    std::set<std::int32_t> surplus;
    for (const FolderLink& link : surplusOf(links, rows)) surplus.insert(link.key);
    for (auto& row : rows) stored.names[row.key] = std::move(row.name);
    // Links arrive in key order and are appended, so each list keeps that order. A folder without
    // a link gets no entry in parents, and one without subfolders none in children; look them up
    // with find.
    for (const FolderLink& link : links) {
        if (surplus.count(link.key)) continue;
        stored.parents[link.folder].push_back(link.owner);
        stored.children[link.owner].push_back(link.folder);
    }
    return stored;
}

// The row goes in before its link, so the link never names a folder that is not there yet.
void insertFolder(odbc::Connection& data, std::int32_t key, const std::wstring& name, std::int32_t parent) {
    runFolderStatement(data, L"INSERT INTO " + folderTable() + L" (id, name, root) VALUES (?id?, ?name?, ?root?)",
            {folderKeyHolder(L"id", key), folderTextHolder(L"name", name, folderNameWidth), folderTextHolder(L"root", L"", 127)});
    insertLink(data, key, parent);
}

void renameFolder(odbc::Connection& data, std::int32_t key, const std::wstring& name) {
    runFolderStatement(data, L"UPDATE " + folderTable() + L" SET name = ?name? WHERE id = ?id?",
            {folderTextHolder(L"name", name, folderNameWidth), folderKeyHolder(L"id", key)});
}

// Only links to the folder are deleted, not those to its own subfolders, so its subtree moves
// along with it.
void relinkFolder(odbc::Connection& data, std::int32_t key, std::int32_t parent) {
    runFolderStatement(data, L"DELETE FROM " + linkTable() + L" WHERE valueId = ?valueId?", {folderKeyHolder(L"valueId", key)});
    insertLink(data, key, parent);
}

// Two passes let the keys come in any order, parents before children or after. A link between two
// of the folders goes with whichever comes first, and the delete for the other finds it already
// gone.
void deleteFolders(odbc::Connection& data, const std::vector<std::int32_t>& keys) {
    // Every link first: no row about to go may still be named by one.
    for (const std::int32_t key : keys)
        runFolderStatement(data, L"DELETE FROM " + linkTable() + L" WHERE ownerId = ?ownerId? OR valueId = ?valueId?",
                {folderKeyHolder(L"ownerId", key), folderKeyHolder(L"valueId", key)});
    for (const std::int32_t key : keys)
        runFolderStatement(data, L"DELETE FROM " + folderTable() + L" WHERE id = ?id?", {folderKeyHolder(L"id", key)});
}

std::vector<FolderLink> surplusFolderLinks(odbc::Connection& data) {
    return surplusOf(readFolderLinks(data), readFolderRows(data));
}

// The surplus is worked out inside the write that deletes it, so both act on the same links. A
// repeated run finds none, because each folder reached from the top is then left with one link at
// most.
std::size_t dropSurplusFolderLinks(odbc::Connection& data) {
    return odbc::writeToDatabase(data, [&] {
        const auto surplus = surplusFolderLinks(data);
        for (const FolderLink& link : surplus)
            runFolderStatement(data, L"DELETE FROM " + linkTable() + L" WHERE id = ?id?", {folderKeyHolder(L"id", link.key)});
        return surplus.size();
    });
}

}  // namespace qz::Tavrin
