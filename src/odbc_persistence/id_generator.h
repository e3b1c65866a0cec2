#pragma once
// The database's key generator: one key sequence per name in a key table,
// handed out from blocks of keys that are reserved and committed on the key
// connection at once. Keys drawn during a save that is then rolled back stay
// reserved; several processes sharing the database never get the same key.
// A sequence that the key table lacks starts above every key the database's
// tables already hold, so a database restored without its key table (on
// SQLite a separate file) goes on saving without collisions.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
    // Raises every sequence of the key table that stands at or below the
    // highest key in use to just above it, and drops the blocks held here:
    // the next key of every name is above every stored row (logged).
    void moveAboveKeysInUse() override;

    // The table as the key connection names it.
    const std::wstring& getTableName() const { return keyTable->getTableName(); }

private:
    // [first, limit) of a new block of size keys of the name.
    std::pair<std::int32_t, std::int32_t> reserveBlock(const std::wstring& name, std::int32_t size);
    // The new limit of the name's stored row, raised by size; none without a row.
    std::optional<std::int32_t> raiseStored(const std::wstring& name, std::int32_t size);
    // The first key of a sequence the key table lacks (logged when above 1).
    std::int32_t firstKeyOf(const std::wstring& name, std::int32_t size);
    // The highest "id" of the database's tables, the key table aside, leaving
    // room for two blocks of room keys; 0 for none.
    std::int32_t highestKeyInUse(std::int32_t room);
    // Every stored sequence below floor starts at floor.
    void raiseSequencesTo(std::int32_t floor);

    odbc::Connection& connection;
    std::wstring bareTableName;
    std::shared_ptr<odbc::StringDataHolder> nameHolder;
    std::shared_ptr<odbc::LongDataHolder> idHolder;
    std::shared_ptr<odbc::LongDataHolder> stepHolder;
    std::unique_ptr<odbc::Recordset> keyTable;
    std::unique_ptr<odbc::Statement> raiseStatement;
    // Raises every row below floorHolder's value to it.
    std::shared_ptr<odbc::LongDataHolder> floorHolder;
    std::unique_ptr<odbc::Statement> floorStatement;
    // Per name: the next key to give and the first key after its block.
    std::map<std::wstring, std::pair<std::int32_t, std::int32_t>> blocks;
    // Per name: keys expected beyond the current block.
    std::map<std::wstring, std::int32_t> expected;
};

}  // namespace qz::odbc_persistence
