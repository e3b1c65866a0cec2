#include "app/core/catalogues/stored_folders.h"

#include <climits>
#include <deque>
#include <memory>

#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "persistence/id_support.h"

namespace qz::Tavrin {
namespace {

// The element table of a folder's list of folders, and the key sequence its
// rows are drawn from (the one the object mapping draws them from).
constexpr const wchar_t* linkTable = L"rubricsOfRubric";
constexpr const wchar_t* linkSequence = L"class qz::Tavrin::Rubric/rubrics";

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

void runFolderStatement(odbc::Connection& data, const std::wstring& text,
             const std::vector<std::shared_ptr<odbc::IDataHolder>>& parameters) {
    odbc::Statement statement(data);
    for (const auto& parameter : parameters) statement.addParameter(parameter);
    statement.setText(text);
    statement.execute(true);
}

struct StoredLink {
    std::int32_t key;
    std::int32_t owner;
    std::int32_t folder;
};

std::vector<StoredLink> readFolderLinks(odbc::Connection& data) {
    auto key = folderKeyHolder(L"id");
    auto owner = folderKeyHolder(L"ownerId");
    auto folder = folderKeyHolder(L"valueId");
    odbc::Recordset rows(L"", data);
    for (const auto& holder : {key, owner, folder}) rows.addColumn(std::make_shared<odbc::Column>(holder, true, false));
    rows.executeQuery(std::wstring(L"SELECT id, ownerId, valueId FROM ") + linkTable + L" ORDER BY id");
    std::vector<StoredLink> links;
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
    for (const std::shared_ptr<odbc::IDataHolder>& holder : {std::shared_ptr<odbc::IDataHolder>(key),
                                                             std::shared_ptr<odbc::IDataHolder>(name),
                                                             std::shared_ptr<odbc::IDataHolder>(root)})
        rows.addColumn(std::make_shared<odbc::Column>(holder, true, false));
    rows.executeQuery(L"SELECT id, name, root FROM Rubric ORDER BY id");
    std::vector<StoredFolderRow> folders;
    while (rows.fetch()) folders.push_back({key->getValue(), name->getValue(), !root->getValue().empty()});
    rows.closeCursor();
    return folders;
}

}  // namespace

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
    for (auto& row : readFolderRows(data)) stored.names[row.key] = std::move(row.name);
    for (const StoredLink& link : readFolderLinks(data)) {
        stored.parents[link.folder].push_back(link.owner);
        stored.children[link.owner].push_back(link.folder);
    }
    return stored;
}

void insertFolder(odbc::Connection& data, std::int32_t key, const std::wstring& name, std::int32_t parent) {
    runFolderStatement(data, L"INSERT INTO Rubric (id, name, root) VALUES (?id?, ?name?, ?root?)",
            {folderKeyHolder(L"id", key), folderTextHolder(L"name", name, folderNameWidth), folderTextHolder(L"root", L"", 127)});
    runFolderStatement(data, std::wstring(L"INSERT INTO ") + linkTable + L" (id, ownerId, valueId) VALUES (?id?, ?ownerId?, ?valueId?)",
            {folderKeyHolder(L"id", persistence::currentIdGenerator().nextId(linkSequence)), folderKeyHolder(L"ownerId", parent),
             folderKeyHolder(L"valueId", key)});
}

void renameFolder(odbc::Connection& data, std::int32_t key, const std::wstring& name) {
    runFolderStatement(data, L"UPDATE Rubric SET name = ?name? WHERE id = ?id?",
            {folderTextHolder(L"name", name, folderNameWidth), folderKeyHolder(L"id", key)});
}

void relinkFolder(odbc::Connection& data, std::int32_t key, std::int32_t parent) {
    runFolderStatement(data, std::wstring(L"DELETE FROM ") + linkTable + L" WHERE valueId = ?valueId?", {folderKeyHolder(L"valueId", key)});
    runFolderStatement(data, std::wstring(L"INSERT INTO ") + linkTable + L" (id, ownerId, valueId) VALUES (?id?, ?ownerId?, ?valueId?)",
            {folderKeyHolder(L"id", persistence::currentIdGenerator().nextId(linkSequence)), folderKeyHolder(L"ownerId", parent),
             folderKeyHolder(L"valueId", key)});
}

void deleteFolders(odbc::Connection& data, const std::vector<std::int32_t>& keys) {
    // Every link first: no row about to go may still be named by one.
    for (const std::int32_t key : keys)
        runFolderStatement(data, std::wstring(L"DELETE FROM ") + linkTable + L" WHERE ownerId = ?ownerId? OR valueId = ?valueId?",
                {folderKeyHolder(L"ownerId", key), folderKeyHolder(L"valueId", key)});
    for (const std::int32_t key : keys)
        runFolderStatement(data, L"DELETE FROM Rubric WHERE id = ?id?", {folderKeyHolder(L"id", key)});
}

std::vector<std::int32_t> surplusFolderLinks(odbc::Connection& data) {
    const std::vector<StoredLink> links = readFolderLinks(data);
    std::map<std::int32_t, std::vector<const StoredLink*>> linksOf;  // by owner, in key order
    std::map<std::int32_t, int> parentCount;
    for (const StoredLink& link : links) {
        linksOf[link.owner].push_back(&link);
        ++parentCount[link.folder];
    }
    std::set<std::int32_t> reached;
    std::deque<std::int32_t> pending;
    for (const StoredFolderRow& row : readFolderRows(data))
        if (row.top && reached.insert(row.key).second) pending.push_back(row.key);
    std::set<std::int32_t> kept;
    while (!pending.empty()) {
        const std::int32_t owner = pending.front();
        pending.pop_front();
        for (const StoredLink* link : linksOf[owner]) {
            if (!reached.insert(link->folder).second) continue;
            kept.insert(link->key);
            pending.push_back(link->folder);
        }
    }
    std::vector<std::int32_t> surplus;
    for (const StoredLink& link : links)
        if (parentCount[link.folder] > 1 && reached.count(link.folder) && !kept.count(link.key))
            surplus.push_back(link.key);
    return surplus;
}

std::size_t dropSurplusFolderLinks(odbc::Connection& data) {
    return odbc::writeToDatabase(data, [&] {
        const auto surplus = surplusFolderLinks(data);
        for (const std::int32_t key : surplus)
            runFolderStatement(data, std::wstring(L"DELETE FROM ") + linkTable + L" WHERE id = ?id?", {folderKeyHolder(L"id", key)});
        return surplus.size();
    });
}

}  // namespace qz::Tavrin
