#pragma once
// Creates the tables of described classes and of everything they reach:
// the table of each listed class, of every class reached through a
// reference, and the element table of every collection.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "odbc/connection.h"
#include "odbc/recordset.h"

namespace qz::odbc_persistence {

class ODBCStructureBuilder : public meta::IClassOperation {
public:
    explicit ODBCStructureBuilder(odbc::Connection& connection);
    virtual ~ODBCStructureBuilder() = default;

    void addClass(const meta::IAggregateClass& descriptor);

    // Prepares every table, then creates those the database lacks and gives
    // them their foreign keys and the indexes of their link columns
    // (odbc::Recordset::getLinkIndexes). Tables that exist are left as they
    // are, so the build completes a database that has only some of its
    // tables. Nothing is committed; the first refused statement throws. One
    // call per builder.
    void buildAll();

    // The CREATE INDEX texts of the link columns of every table that lead no
    // index of their table, read from the catalogue without touching the
    // tables; a table the database lacks is passed over. Executes nothing.
    std::vector<std::wstring> missingLinkIndexes();

    // The tables prepared so far, by path key.
    const std::map<std::wstring, std::shared_ptr<odbc::Recordset>>& getTables() const {
        return tables;
    }

    // The visiting context is the MappingPath of the visited place.
    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    // Prepares the tables of the listed classes, once; std::logic_error when
    // two places map to one name.
    void prepareAll();
    void prepareClass(const meta::IAggregateClass& descriptor);
    void execute(const std::wstring& text);

    odbc::Connection& connection;
    std::vector<const meta::IAggregateClass*> classes;
    std::map<std::wstring, std::shared_ptr<odbc::Recordset>> tables;
    bool prepared = false;
};

}  // namespace qz::odbc_persistence
