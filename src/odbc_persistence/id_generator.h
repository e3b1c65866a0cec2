#pragma once
// The database's key generator: one key sequence per name in a key table,
// handed out from blocks of keys that are reserved and committed on the key
// connection at once. Keys drawn during a save that is then rolled back stay
// reserved; several processes sharing the database never get the same key.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "odbc/connection.h"
#include "odbc/recordset.h"
#include "persistence/id_support.h"

namespace qz::odbc_persistence {

class ODBCIdGenerator : public persistence::IIdGenerator {
public:
    static constexpr std::int32_t blockSize = 100;
    static constexpr std::uint32_t nameWidth = 128;

    // Creates the key table unless it exists; a failed creation is logged.
    // connection serves the generator alone.
    ODBCIdGenerator(odbc::Connection& connection, const std::wstring& tableName);
    ~ODBCIdGenerator() override;

    std::int32_t nextId(const std::wstring& name) override;
    // The next reservation of the name takes as many whole blocks as the
    // keys expected beyond its current block need, in one round trip.
    void expect(const std::wstring& name, std::int32_t count) override;

    // The table as the key connection names it.
    const std::wstring& getTableName() const { return keyTable->getTableName(); }

private:
    // [first, limit) of a new block of size keys of the name.
    std::pair<std::int32_t, std::int32_t> reserveBlock(const std::wstring& name, std::int32_t size);

    odbc::Connection& connection;
    std::shared_ptr<odbc::StringDataHolder> nameHolder;
    std::shared_ptr<odbc::LongDataHolder> idHolder;
    std::shared_ptr<odbc::LongDataHolder> stepHolder;
    std::unique_ptr<odbc::Recordset> keyTable;
    std::unique_ptr<odbc::Statement> raiseStatement;
    // Per name: the next key to give and the first key after its block.
    std::map<std::wstring, std::pair<std::int32_t, std::int32_t>> blocks;
    // Per name: keys expected beyond the current block.
    std::map<std::wstring, std::int32_t> expected;
};

}  // namespace qz::odbc_persistence
