#include "odbc_persistence/structure_builder.h"

#include <set>

#include "odbc/driver_info.h"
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

void ODBCStructureBuilder::buildAll() {
    for (const meta::IAggregateClass* descriptor : classes) prepareClass(*descriptor);

    // Names compare without regard to case, as the databases compare them.
    // Two places that map to one table would share it with two layouts:
    // refused before anything is executed.
    std::map<std::wstring, std::wstring> pathByName;
    for (const auto& [key, table] : tables) {
        const auto [at, added] = pathByName.emplace(tools::toUpper(table->getTableName()), key);
        if (!added)
            QZ_THROW(std::logic_error, L"Таблица [%1%] получается и для [%2%], и для [%3%]",
                     table->getTableName(), at->second, key);
    }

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
    if (dialect.foreignKeysInCreateTable()) return;
    for (odbc::Recordset* table : created) table->create(2);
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
