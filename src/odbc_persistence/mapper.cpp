/*
 * Turns class descriptors and paths into recordsets with the right table name and columns, and
 * keeps idle recordsets for reuse. Settings are stored in maps under a text key made from path and
 * number; what they say of a whole class is gathered once into a ClassEntry, which the setters
 * discard so that the next look-up gathers it anew. Borrowing goes from the entry or path to a
 * stack of idle recordsets, and a table is built only when none there belongs to the connection.
 * Names are fixed when a recordset is built, so settings belong before the first borrowing.
 */
#include "odbc_persistence/mapper.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "odbc_persistence/dialect.h"
#include "odbc_persistence/fields_builder.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

constexpr int defaultStringWidth = 127;

// A column that may not be empty and takes the whole 32-bit range; an empty referencedTable means
// that it refers to no other table.
std::shared_ptr<odbc::Column> keyColumn(const std::wstring& name, bool primaryKey,
                                        const std::wstring& referencedTable = std::wstring()) {
    return std::make_shared<odbc::Column>(
        std::make_shared<odbc::LongDataHolder>(name,
                                               domains::IntegerDomain(name, INT32_MIN, INT32_MAX)),
        false, primaryKey, referencedTable);
}

// Doubles are read back exactly on every database.
void selectDoublesExactly(odbc::Recordset& recordset, odbc::Connection& connection) {
    // An empty expression means that the dialect reads doubles exactly without help, so the
    // columns stay as they are.
    const std::wstring expression = Dialect::of(connection).doubleSelectExpression();
    if (expression.empty()) return;
    for (int i = 0; i < recordset.getColumnsNumber(); ++i) {
        odbc::Column& column = *recordset.getColumn(i);
        if (column.holder->getSqlType() == SQL_DOUBLE) column.selectExpression = expression;
    }
}

// Empty for a path that is only a class, which has no last field.
std::wstring lastFieldName(const MappingPath& path) {
    return path.getFields().empty() ? std::wstring() : path.getFields().back()->getName();
}

}  // namespace

Mapper& Mapper::instance() {
    static Mapper mapper;
    return mapper;
}

// Names, flags and widths may use the same number for one path without clashing, because each kind
// has a map of its own.
std::wstring Mapper::settingKey(const MappingPath& path, int number) {
    return path.getKey() + L"." + std::to_wstring(number);
}

// The reference stays good while other entries are added, since an unordered_map does not move its
// elements, but not past a setter or clearRecordsetPool, which empty the map.
Mapper::ClassEntry& Mapper::classEntry(const meta::IClass& descriptor) const {
    const auto known = classEntries.find(&descriptor);
    if (known != classEntries.end() && known->second.typeName == descriptor.getTypeName())
        return known->second;
    const MappingPath path(descriptor);
    ClassEntry entry;
    entry.typeName = descriptor.getTypeName();
    entry.key = path.getKey();
    const auto name = nameOverrides.find(settingKey(path, tableNameKind));
    entry.tableName = name != nameOverrides.end() ? name->second : descriptor.getName();
    for (const int flag :
         {unboundReferenceFlag, independentClassFlag, sharedClassFlag, changeCountedClassFlag, mergedClassFlag}) {
        // Each flag becomes one bit: a class set as independent (1) and merged (4) gets 2 + 16 =
        // 18, and getFlag finds the merged bit again as 18 >> 4 & 1 = 1.
        const auto set = pathFlags.find(settingKey(path, flag));
        if (set != pathFlags.end() && set->second) entry.flags |= 1 << flag;
    }
    // Also replaces the entry of an earlier descriptor at the same address; its pool pointer
    // starts as null again, so poolOf looks up the stack for the new key.
    return classEntries[&descriptor] = std::move(entry);
}

void Mapper::setName(const MappingPath& path, const std::wstring& name) {
    nameOverrides[settingKey(path, tableNameKind)] = name;
    // Entries hold copies of the table names, so one gathered before the change would go on giving
    // the old name.
    classEntries.clear();
}

std::wstring Mapper::getName(const MappingPath& path, int kind) const {
    // Only tables are renamed (setName), so the other kinds need no look-up.
    switch (kind) {
        case tableNameKind: {
            // A bare class path is answered from the cached entry; a path with fields is looked up
            // by its own key and falls back to the short name of its root class.
            if (path.getFields().empty()) return classEntry(path.getClass()).tableName;
            const auto found = nameOverrides.find(settingKey(path, kind));
            return found != nameOverrides.end() ? found->second : path.getClass().getName();
        }
        case elementTableNameKind:
            // Always the root's own short name, never its table's override.
            return lastFieldName(path) + L"Of" + path.getClass().getName();
        case columnNameKind:
            return lastFieldName(path);
        default:
            QZ_ASSERT(false);
            return std::wstring();
    }
}

void Mapper::setFlag(const MappingPath& path, int flag) {
    pathFlags[settingKey(path, flag)] = true;
    classEntries.clear();
}

bool Mapper::getFlag(const MappingPath& path, int flag) const {
    const bool known = flag == unboundReferenceFlag || flag == independentClassFlag ||
                       flag == sharedClassFlag || flag == changeCountedClassFlag || flag == mergedClassFlag ||
                       flag == cacheLinkFlag;
    // Class paths are asked for with every object, so they are answered from the cached bits
    // without building a text key.
    if (known && path.getFields().empty()) return (classEntry(path.getClass()).flags >> flag & 1) != 0;
    const auto found = pathFlags.find(settingKey(path, flag));
    if (found != pathFlags.end()) return found->second;
    // A flag outside the known ones must have been set on the path before it is asked for; a known
    // one that was never set is simply off.
    QZ_ASSERT(known);
    return false;
}

int Mapper::getStringWidth(const MappingPath& path) const {
    const auto found = stringWidths.find(settingKey(path, 0));
    return found != stringWidths.end() ? found->second : defaultStringWidth;
}

std::shared_ptr<odbc::Recordset> Mapper::buildTable(odbc::Connection& connection,
                                                    const meta::IClass& descriptor) const {
    const MappingPath path(descriptor);
    auto recordset = std::make_shared<odbc::Recordset>(getName(path, tableNameKind), connection);
    // The key comes first, then the fields, and the change counter, if the class has one, last.
    recordset->addColumn(keyColumn(L"id", true));
    addFieldColumns(*recordset, path);
    // Empty in the rows of a database from before the counter: counted from 0.
    if (path.getFields().empty() && (classEntry(descriptor).flags >> changeCountedClassFlag & 1))
        recordset->addColumn(std::make_shared<odbc::Column>(
            std::make_shared<odbc::LongDataHolder>(changeCountColumn,
                                                   domains::IntegerDomain(changeCountColumn, INT32_MIN, INT32_MAX)),
            true, false));
    // Has to follow the last addColumn, as it goes over the columns present at that moment.
    selectDoublesExactly(*recordset, connection);
    return recordset;
}

std::shared_ptr<odbc::Recordset> Mapper::buildElementTable(odbc::Connection& connection,
                                                           const meta::IContainerClass& descriptor,
                                                           const MappingPath& path) const {
    // The rows of such a collection would belong to rows of another element
    // table, which no owner key of a class can name.
    if (passesElement(path) || !dynamic_cast<const meta::IAggregateClass*>(&path.getClass()))
        QZ_THROW(std::logic_error, L"Коллекция в элементе коллекции не поддерживается: [%1%]",
                 path.getKey());
    auto recordset =
        std::make_shared<odbc::Recordset>(getName(path, elementTableNameKind), connection);
    recordset->addColumn(keyColumn(L"id", true));
    // Refers to the owner's table by its mapped name, so an override set with setName is followed
    // here, unlike in the element table's own name.
    recordset->addColumn(
        keyColumn(L"ownerId", false, getName(MappingPath(path.getClass()), tableNameKind)));
    // Declared before the path it is appended to, so that it outlives that path; both are needed
    // only while the columns are added.
    const ElementField element(descriptor.getElementClass());
    MappingPath elementPath = path;
    elementPath.append(element);
    addFieldColumns(*recordset, elementPath);
    selectDoublesExactly(*recordset, connection);
    return recordset;
}

std::vector<std::shared_ptr<odbc::Recordset>>& Mapper::poolOf(ClassEntry& entry) {
    // The pool's map keeps its elements where they are; clearing it forgets
    // the entries that point into it.
    if (!entry.pool) entry.pool = &recordsetPool[entry.key];
    return *entry.pool;
}

template <class Build>
tools::Pooled<odbc::Recordset> Mapper::takeFrom(std::vector<std::shared_ptr<odbc::Recordset>>& stack,
                                                odbc::Connection& connection, Build build) {
    // A recordset runs its statements on the connection it was built on: two
    // connections of one process (two desktops in a test) must not run each
    // other's. With one connection the last one is taken at once.
    auto same = std::find_if(stack.rbegin(), stack.rend(),
                             [&](const auto& recordset) { return &recordset->getConnection() == &connection; });
    std::shared_ptr<odbc::Recordset> recordset;
    if (same == stack.rend()) {
        recordset = build();
    } else {
        // The move leaves a null pointer in the stack, which the next search would dereference, so
        // the place is erased at once.
        recordset = std::move(*same);
        // A reverse iterator's base lies one place after its element: in a stack of three with the
        // middle one found, same.base() is index 2 and std::next(same).base() is index 1, the
        // element itself.
        stack.erase(std::next(same).base());
    }
    // The handle is tied to this stack, which is why no borrowing may outlive the pool.
    return tools::Pooled<odbc::Recordset>(std::move(recordset), stack);
}

tools::Pooled<odbc::Recordset> Mapper::borrowRecordset(const meta::IClass& descriptor,
                                                       odbc::Connection& connection) {
    // The stack lives in recordsetPool, not in the entry, so it stays valid when buildTable looks
    // up class entries of its own.
    auto& stack = poolOf(classEntry(descriptor));
    return takeFrom(stack, connection, [&] { return buildTable(connection, descriptor); });
}

tools::Pooled<odbc::Recordset> Mapper::borrowElementRecordset(
    const MappingPath& path, odbc::Connection& connection,
    const meta::IContainerClass& descriptor) {
    // Class entries cover class paths only, so a collection's stack is found by its path key each
    // time.
    auto& stack = recordsetPool[path.getKey()];
    return takeFrom(stack, connection, [&] { return buildElementTable(connection, descriptor, path); });
}

void Mapper::clearRecordsetPool() {
    // The entries point into the pool and must go with it, or poolOf would hand out a stack that
    // no longer exists.
    classEntries.clear();
    recordsetPool.clear();
}

void addFieldColumns(odbc::Recordset& recordset, const MappingPath& path) {
    FieldsBuilder builder(recordset, path);
    // Only the description is walked, to learn the columns; there is no object, hence the null.
    path.getEndClass().accept(builder, nullptr);
}

}  // namespace qz::odbc_persistence
