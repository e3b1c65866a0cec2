#pragma once
// The mapping of described classes to tables: the few settings that the rules
// leave open (table-name overrides, string widths, per-path flags) and the
// pool of recordsets that the database serializers share.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "meta/container_class.h"
#include "odbc/recordset.h"
#include "odbc_persistence/mapping_path.h"
#include "odbc_persistence/pooled.h"

namespace qz::odbc_persistence {

// What a name of the mapping names.
enum NameKind : int {
    tableNameKind = 0,         // the table of a class (class path)
    elementTableNameKind = 1,  // the element table of a collection (collection path)
    columnNameKind = 2,        // the column of a field (field path)
};

// Per-path switches; a path without a flag has it off.
enum PathFlag : int {
    // On a reference field: no foreign key, and a "<field>Class" column beside it.
    unboundReferenceFlag = 0,
    // On a class: written and deleted only as the root of an operation.
    independentClassFlag = 1,
    // On a class: written through owners, never deleted through them.
    sharedClassFlag = 2,
    // On a class: its table carries a change counter (changeCountColumn),
    // which every save that writes the object's row or a row of anything it
    // owns raises. A copy that read the count before another connection's
    // save then differs from the stored row in its own row alone.
    changeCountedClassFlag = 3,
    // On a class: a save whose root is another object writes into a stored
    // row of it only the columns this program changed since it last read or
    // wrote that row (row_bases.h), leaving the rest as stored: what another
    // connection wrote there since stays.
    mergedClassFlag = 4,
    // On a reference field: a cache, a link that memory alone keeps up (an
    // object made from the record's values, kept while anybody holds it). A
    // save writes it into a row it adds, as memory holds it; a stored row
    // keeps the link it has, and no save follows the link from it: a cache
    // made, dropped or expired in memory is no change of the record.
    cacheLinkFlag = 5,
};

// The column of a change-counted class's table that holds its change count.
inline constexpr const wchar_t* changeCountColumn = L"changeCount";

class Mapper {
public:
    static Mapper& instance();
    Mapper(const Mapper&) = delete;
    Mapper& operator=(const Mapper&) = delete;

    // The table name of a class (kind 0 only).
    void setName(const MappingPath& path, const std::wstring& name);
    std::wstring getName(const MappingPath& path, int kind) const;
    void setFlag(const MappingPath& path, int flag);
    bool getFlag(const MappingPath& path, int flag) const;
    int getStringWidth(const MappingPath& path) const;

    // New recordsets with the columns of the rules; nothing is executed.
    std::shared_ptr<odbc::Recordset> buildTable(odbc::Connection& connection,
                                                const meta::IClass& descriptor) const;
    std::shared_ptr<odbc::Recordset> buildElementTable(odbc::Connection& connection,
                                                       const meta::IContainerClass& descriptor,
                                                       const MappingPath& path) const;

    // A recordset of the table from the pool, built on connection when the
    // pool has none idle. Every pooled recordset stays on the connection it
    // was built on.
    tools::Pooled<odbc::Recordset> borrowRecordset(const meta::IClass& descriptor,
                                                   odbc::Connection& connection);
    tools::Pooled<odbc::Recordset> borrowElementRecordset(const MappingPath& path,
                                                          odbc::Connection& connection,
                                                          const meta::IContainerClass& descriptor);
    // Before the connections close; no borrowing may be alive.
    void clearRecordsetPool();

private:
    // What the mapping says of a class path, looked up once per descriptor:
    // the serializers ask for every object they meet.
    struct ClassEntry {
        std::wstring typeName;  // a descriptor made later at the same address is told apart
        std::wstring key;
        std::wstring tableName;
        int flags = 0;  // bit i: PathFlag i
        std::vector<std::shared_ptr<odbc::Recordset>>* pool = nullptr;
    };

    Mapper() = default;
    static std::wstring settingKey(const MappingPath& path, int number);
    ClassEntry& classEntry(const meta::IClass& descriptor) const;
    // An idle recordset of the stack on connection, or a new one from build.
    template <class Build>
    static tools::Pooled<odbc::Recordset> takeFrom(std::vector<std::shared_ptr<odbc::Recordset>>& stack,
                                                   odbc::Connection& connection, Build build);
    std::vector<std::shared_ptr<odbc::Recordset>>& poolOf(ClassEntry& entry);

    std::map<std::wstring, std::wstring> nameOverrides;
    std::map<std::wstring, int> stringWidths;
    std::map<std::wstring, bool> pathFlags;
    std::map<std::wstring, std::vector<std::shared_ptr<odbc::Recordset>>> recordsetPool;
    // Filled from the maps above and emptied whenever they change; used by one
    // thread at a time, as the pool is.
    mutable std::unordered_map<const meta::IClass*, ClassEntry> classEntries;
};

// Adds the columns of the content at the path's end to the recordset.
void addFieldColumns(odbc::Recordset& recordset, const MappingPath& path);

}  // namespace qz::odbc_persistence
