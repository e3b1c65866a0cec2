#include "app/core/catalogues/rubric.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/stored_folders.h"
#include "meta/string_class.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/keyed_select.h"
#include "odbc_persistence/output_serializer.h"
#include "tools/translation.h"

namespace qz::Tavrin {

void RubricClass::build() {
    addAncestor<persistence::IdSupportClass>();
    addField<meta::StringClass>(L"name", &Rubric::name);
    addField<meta::StringClass>(L"root", &Rubric::root);
    addField<RubricVectorClass>(L"rubrics", &Rubric::rubrics);
}

void registerRubricClasses() {
    RubricClass::instance();
    RubricPointerClass::instance();
    RubricVectorClass::instance();
}

const std::vector<CatalogueRoot>& catalogueRoots() {
    static const std::vector<CatalogueRoot> roots = {
        {L"items", L"Изделия"},
        {L"materials", L"Материалы"},
        {L"parts", L"Детали"},
        {L"sheets", L"Листы"},
    };
    return roots;
}

namespace {

std::shared_ptr<odbc::LongDataHolder> keyHolder() {
    return std::make_shared<odbc::LongDataHolder>(L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
}

// The lowest key of a rubric whose root is key; 0 when there is none. Two
// desktops on a shared database that once both made a root agree on one.
std::int32_t findRootKey(odbc::Connection& data, const std::wstring& key) {
    auto id = keyHolder();
    auto root = std::make_shared<odbc::StringDataHolder>(L"root", domains::StringDomain{0, 63});
    odbc::Recordset rubrics(folderTable(), data);
    rubrics.addColumn(std::make_shared<odbc::Column>(id, true, false));
    rubrics.addColumn(std::make_shared<odbc::Column>(root, true, false));
    rubrics.getColumn(0)->orderIndex = 1;
    root->setValue(key);
    rubrics.select(2);
    const std::int32_t found = rubrics.fetch() ? id->getValue() : 0;
    rubrics.closeCursor();
    return found;
}

// A folder an earlier version left under two parents is read into the
// lists of both: it is shown once, where the next start keeps it, so that
// the tree the user edits is the one the edits check against.
void showEachFolderOnce(Rubric& root, const std::vector<FolderLink>& surplus) {
    if (surplus.empty()) return;
    std::map<std::int32_t, Rubric*> byKey;
    std::vector<Rubric*> pending{&root};
    while (!pending.empty()) {
        Rubric* folder = pending.back();
        pending.pop_back();
        if (!byKey.emplace(folder->peekId(), folder).second) continue;
        for (const auto& child : folder->rubrics)
            if (child) pending.push_back(child.get());
    }
    for (const FolderLink& link : surplus) {
        const auto owner = byKey.find(link.owner);
        if (owner == byKey.end()) continue;
        // A list holds its folders in the order of their links' keys, and a
        // surplus link comes after the one kept of the same owner.
        auto& list = owner->second->rubrics;
        const auto last = std::find_if(list.rbegin(), list.rend(),
                                       [&](const auto& child) { return child && child->peekId() == link.folder; });
        if (last != list.rend()) list.erase(std::next(last).base());
    }
}

}  // namespace

std::shared_ptr<Rubric> loadRubricRoot(odbc::Connection& data, const std::wstring& key,
                                       const std::wstring& rootName) {
    const auto readRoot = [&] {
        std::shared_ptr<Rubric> result;
        if (const std::int32_t found = findRootKey(data, key)) {
            odbc_persistence::InputODBCSerializer serializer(data, nullptr, nullptr);
            odbc_persistence::loadValue(RubricPointerClass::instance(), serializer, found, &result);
            if (result) showEachFolderOnce(*result, surplusFolderLinks(data));
        }
        return result;
    };
    // A stored root is only read: a page that opens takes no write lock (on
    // SQLite the file's), so it does not wait for another desktop's write.
    if (auto stored = odbc::readFromDatabase(data, readRoot)) return stored;
    // A missing root is looked for again inside the write that makes it.
    return odbc::writeToDatabase(data, [&] {
        if (auto stored = readRoot()) return stored;
        auto result = std::make_shared<Rubric>();
        result->root = key;
        result->name = tools::translate(rootName);
        odbc_persistence::OutputODBCSerializer serializer(data, nullptr, nullptr);
        odbc_persistence::saveValue(RubricPointerClass::instance(), serializer, &result);
        return result;
    });
}

void lockStoredFolders(odbc::Connection& data, std::vector<std::int32_t> keys) {
    keys.erase(std::remove(keys.begin(), keys.end(), 0), keys.end());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (keys.empty()) return;
    const auto dialect = odbc_persistence::Dialect::of(data);
    auto rubrics = std::make_shared<odbc::Recordset>(folderTable(), data);
    rubrics->addColumn(std::make_shared<odbc::Column>(keyHolder(), false, true));
    // Up to 32 folders a statement: a larger tree takes several.
    constexpr std::size_t groupSize = 32;
    odbc_persistence::KeyedSelect stored(rubrics, L"id", std::min(groupSize, keys.size()),
                                         dialect.rowLockClause());
    if (stored.fetchAll(keys).size() != keys.size()) throw folder_deleted_elsewhere();
}

void removeChild(Rubric& parent, const std::shared_ptr<Rubric>& child) {
    auto& children = parent.rubrics;
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

namespace {

void appendDescendants(const Rubric& rubric, std::vector<std::shared_ptr<Rubric>>& out) {
    for (const auto& child : rubric.rubrics) {
        if (!child) continue;
        out.push_back(child);
        appendDescendants(*child, out);
    }
}

}  // namespace

std::vector<std::shared_ptr<Rubric>> collectDescendants(const Rubric& rubric) {
    std::vector<std::shared_ptr<Rubric>> result;
    appendDescendants(rubric, result);
    return result;
}

}  // namespace qz::Tavrin
