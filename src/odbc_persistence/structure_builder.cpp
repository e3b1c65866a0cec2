#include "odbc_persistence/structure_builder.h"

#include <set>

#include "odbc/driver_info.h"
#include "odbc/statement.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/mapping_path.h"
#include "tools/errors.h"
#include "tools/text.h"

namespace qz::odbc_persistence {
namespace {

MappingPath& pathOf(void* object) { return *static_cast<MappingPath*>(object); }

}  // namespace

ODBCStructureBuilder::ODBCStructureBuilder(odbc::Connection& connection) : connection(connection) {}

void ODBCStructureBuilder::addClass(const meta::IAggregateClass& descriptor) {
    classes.push_back(&descriptor);
}

void ODBCStructureBuilder::prepareClass(const meta::IAggregateClass& descriptor) {
    MappingPath path(descriptor);
    const std::wstring key = path.getKey();
    if (tables.count(key)) return;
    tables[key] = Mapper::instance().buildTable(connection, descriptor);
    descriptor.accept(*this, &path);
}

void ODBCStructureBuilder::prepareAll() {
    if (prepared) return;
    prepared = true;
    for (const meta::IAggregateClass* descriptor : classes) prepareClass(*descriptor);

    // Names compare without regard to case, as the databases compare them.
    // Two places that map to one table would share it with two layouts, and
    // an index shares the tables' names: refused before anything is executed.
    std::map<std::wstring, std::wstring> placeByName;
    const auto claim = [&](const std::wstring& name, const std::wstring& place) {
        const auto [at, added] = placeByName.emplace(tools::toUpper(name), place);
        if (!added)
            QZ_THROW(std::logic_error, L"Имя таблицы или индекса [%1%] получается и для [%2%], и для [%3%]", name,
                     at->second, place);
    };
    for (const auto& [key, table] : tables) claim(table->getTableName(), key);
    for (const auto& [key, table] : tables)
        for (const auto& index : table->getLinkIndexes()) claim(index.name, key + L"." + index.column);
}

void ODBCStructureBuilder::buildAll() {
    prepareAll();

    // A refused CREATE would end the caller's transaction on some databases:
    // the tables that exist are found first and passed over.
    std::set<std::wstring> existing;
    for (const std::wstring& name : odbc::getTableNames(connection))
        existing.insert(tools::toUpper(name));

    const Dialect dialect = Dialect::of(connection);
    std::vector<odbc::Recordset*> created;
    for (const auto& [key, table] : tables) {
        if (existing.count(tools::toUpper(table->getTableName()))) continue;
        table->create(dialect.foreignKeysInCreateTable() ? 0 : 1);
        created.push_back(table.get());
    }
    if (!dialect.foreignKeysInCreateTable())
        for (odbc::Recordset* table : created) table->create(2);
    for (odbc::Recordset* table : created)
        for (const auto& index : table->getLinkIndexes()) execute(index.createText);
}

std::vector<std::wstring> ODBCStructureBuilder::missingLinkIndexes() {
    prepareAll();
    std::map<std::wstring, std::wstring> stored;  // the catalogue's spelling by upper-cased name
    for (const std::wstring& name : odbc::getTableNames(connection)) stored[tools::toUpper(name)] = name;
    std::vector<std::wstring> missing;
    for (const auto& [key, table] : tables) {
        const auto indexes = table->getLinkIndexes();
        const auto name = stored.find(tools::toUpper(table->getTableName()));
        if (indexes.empty() || name == stored.end()) continue;
        std::set<std::wstring> leading;
        for (const auto& [index, columns] : odbc::getIndexes(connection, name->second))
            if (!columns.empty()) leading.insert(columns.front());
        for (const auto& index : indexes)
            if (!leading.count(tools::toUpper(index.column))) missing.push_back(index.createText);
    }
    return missing;
}

void ODBCStructureBuilder::execute(const std::wstring& text) {
    odbc::Statement statement(connection);
    statement.setText(text);
    statement.execute(true);
}

void ODBCStructureBuilder::visitAggregate(const meta::IAggregateClass& descriptor, void* object) {
    MappingPath& path = pathOf(object);
    for (const auto& ancestor : descriptor.getAncestors())
        ancestor->getClass().accept(*this, object);
    for (const auto& [name, field] : descriptor.getFields()) {
        path.append(*field);
        field->getClass().accept(*this, object);
        path.removeLast();
    }
}

void ODBCStructureBuilder::visitPointer(const meta::IXPClass& descriptor, void*) {
    // A class that cannot be mapped stops the build before anything is
    // executed: passing over it would leave the referring table with a
    // foreign key to a table that never comes.
    if (const auto* pointee =
            dynamic_cast<const meta::IAggregateClass*>(&descriptor.getPointeeClass()))
        prepareClass(*pointee);
}

void ODBCStructureBuilder::visitContainer(const meta::IContainerClass& descriptor, void* object) {
    MappingPath& path = pathOf(object);
    tables[path.getKey()] = Mapper::instance().buildElementTable(connection, descriptor, path);
    const ElementField element(descriptor.getElementClass());
    path.append(element);
    descriptor.getElementClass().accept(*this, object);
    path.removeLast();
}

void ODBCStructureBuilder::visitString(const meta::IStringClass&, void*) {}
void ODBCStructureBuilder::visitPrimitive(const meta::IPrimitiveClass&, void*) {}

}  // namespace qz::odbc_persistence
