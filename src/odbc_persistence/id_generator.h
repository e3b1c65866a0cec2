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

    // The table as the key connection names it.
    const std::wstring& getTableName() const { return keyTable->getTableName(); }

private:
    // [first, limit) of a new block of the name.
    std::pair<std::int32_t, std::int32_t> reserveBlock(const std::wstring& name);

    odbc::Connection& connection;
    std::shared_ptr<odbc::StringDataHolder> nameHolder;
    std::shared_ptr<odbc::LongDataHolder> idHolder;
    std::shared_ptr<odbc::LongDataHolder> stepHolder;
    std::unique_ptr<odbc::Recordset> keyTable;
    std::unique_ptr<odbc::Statement> raiseStatement;
    // Per name: the next key to give and the first key after its block.
    std::map<std::wstring, std::pair<std::int32_t, std::int32_t>> blocks;
};

}  // namespace qz::odbc_persistence
