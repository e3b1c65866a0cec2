#include "odbc_persistence/id_generator.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc/quoted_identifier.h"
#include "odbc/transaction.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/lock_wait_budget.h"
#include "odbc_persistence/structure_refusal.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/translation.h"

namespace qz::odbc_persistence {
namespace {

// Attempts when other processes keep inserting the same new name first.
constexpr int reserveAttempts = 3;

void logLine(const std::wstring& text) { tools::Logger::instance().log(tools::translate(text)); }

// Inside a write the user started, the key table's row is waited for within
// that write's budget, like the rows the write locks itself: a desktop
// stopped inside its own reservation holds the action up no longer than
// another desktop's lock of them would.
void waitWithinUserWrite(odbc::Connection& connection) {
    if (const LockWaitBudget* budget = LockWaitBudget::running()) budget->limitLocksOf(connection);
}

}  // namespace

ODBCIdGenerator::ODBCIdGenerator(odbc::Connection& connection, const std::wstring& tableName)
    : connection(connection),
      nameHolder(
          std::make_shared<odbc::StringDataHolder>(L"name", domains::StringDomain{0, nameWidth})),
      idHolder(std::make_shared<odbc::LongDataHolder>(
          L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX))),
      stepHolder(std::make_shared<odbc::LongDataHolder>(
          L"step", domains::IntegerDomain(L"step", INT32_MIN, INT32_MAX))) {
    const std::wstring table = Dialect::of(connection).prepareKeyTable(connection, tableName);
    bareTableName = tableName;
    keyTable = std::make_unique<odbc::Recordset>(table, connection);
    keyTable->addColumn(std::make_shared<odbc::Column>(nameHolder, false, true));
    keyTable->addColumn(std::make_shared<odbc::Column>(idHolder, false, false));

    // Raising the stored value in place is what makes a reservation safe
    // between processes: the database serialises the updates of one row.
    raiseStatement = std::make_unique<odbc::Statement>(connection);
    raiseStatement->addParameter(nameHolder);
    raiseStatement->addParameter(stepHolder);
    raiseStatement->setText(L"UPDATE " + table + L" SET id = id + ?step? WHERE name = ?name?");
    floorHolder = std::make_shared<odbc::LongDataHolder>(L"floor", domains::IntegerDomain(L"floor", INT32_MIN, INT32_MAX));
    floorStatement = std::make_unique<odbc::Statement>(connection);
    floorStatement->addParameter(floorHolder);
    floorStatement->setText(L"UPDATE " + table + L" SET id = ?floor? WHERE id < ?floor?");

    // Only a missing table is asked for: a login granted the data alone may
    // not create tables, and would be refused at every start.
    odbc::Transaction look(connection);
    const bool exists = Dialect::of(connection).keyTableExists(connection, table);
    look.commit();
    if (exists) return;
    logLine(L"Создается таблица первичных ключей...");
    try {
        keyTable->create(0);
        connection.commit();
        logLine(L"Создание таблицы первичных ключей завершено");
    } catch (const odbc::odbc_error& e) {
        try {
            connection.rollback();
        } catch (...) {
            tools::logSwallowed(L"ODBCIdGenerator", std::current_exception());
        }
        logStructureRefusal(e, tools::translate(L"Таблица первичных ключей не создана: у пользователя базы данных "
                                                L"нет права создавать таблицы."));
        logLine(L"Создание таблицы первичных ключей прервано");
    }
}

ODBCIdGenerator::~ODBCIdGenerator() = default;

std::int32_t ODBCIdGenerator::nextId(const std::wstring& name) {
    auto& block = blocks[name];
    if (block.first == block.second) {
        // Whole blocks, so the keys stay those that blocks of 100 one after
        // another would give.
        const auto wanted = expected.find(name);
        std::int32_t size = blockSize;
        if (wanted != expected.end()) size = std::max(1, (wanted->second + blockSize - 1) / blockSize) * blockSize;
        block = reserveBlock(name, size);
        if (wanted != expected.end()) expected.erase(wanted);
    }
    return block.first++;
}

void ODBCIdGenerator::expect(const std::wstring& name, std::int32_t count) {
    const auto& block = blocks[name];
    const std::int32_t beyond = count - (block.second - block.first);
    if (beyond > 0) expected[name] = beyond;
}

void ODBCIdGenerator::moveAboveKeysInUse() {
    blocks.clear();
    expected.clear();
    const std::int32_t floor = highestKeyInUse(blockSize) + 1;
    raiseSequencesTo(floor);
    tools::Logger::instance().log(tools::formatMessage(
        L"Ключ новой записи уже занят в базе: последовательности ключей продолжены выше %1%", floor - 1));
}

void ODBCIdGenerator::raiseSequencesTo(std::int32_t floor) {
    // Only raised: another process may have moved a sequence higher since.
    odbc::Transaction transaction(connection);
    floorHolder->setValue(floor);
    floorStatement->execute(false);
    transaction.commit();
}

std::int32_t ODBCIdGenerator::highestKeyInUse(std::int32_t room) {
    std::int64_t highest = 0;
    for (const std::wstring& table : odbc::getTableNames(connection)) {
        if (tools::toUpper(table) == tools::toUpper(bareTableName)) continue;
        // Each table alone: one without keys must not spoil the others' reads.
        try {
            odbc::Transaction transaction(connection);
            odbc::Recordset rows(L"", connection);
            rows.executeQuery(L"SELECT MAX(id) AS highestId FROM " + odbc::quotedIdentifier(table));
            if (rows.fetch()) {
                const auto& holder = rows.getColumnByName(L"highestId")->holder;
                if (!holder->isNull())
                    highest = std::max<std::int64_t>(highest, std::stoll(holder->getAsString()));
            }
            rows.closeCursor();
            transaction.commit();
        } catch (const odbc::odbc_error&) {
            // No "id" column: the table draws no keys.
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(highest, 0, INT32_MAX - 2 * room));
}

std::int32_t ODBCIdGenerator::firstKeyOf(const std::wstring& name, std::int32_t size) {
    // A database restored without its key table still holds its rows: a
    // sequence that starts at 1 would collide with them at every save.
    const std::int32_t highest = highestKeyInUse(size);
    if (highest == 0) return 1;
    tools::Logger::instance().log(tools::formatMessage(
        L"Последовательность ключей [%1%] начата с %2%: в базе уже есть ключи до %3%", name,
        highest + 1, highest));
    return highest + 1;
}

std::optional<std::int32_t> ODBCIdGenerator::raiseStored(const std::wstring& name, std::int32_t size) {
    odbc::Transaction transaction(connection);
    waitWithinUserWrite(connection);
    keyTable->clearValues();
    nameHolder->setValue(name);
    stepHolder->setValue(size);
    raiseStatement->execute(false);
    if (odbc::getRowCount(*raiseStatement) == 0) return std::nullopt;
    // The row stays locked by the raise until the commit, so what is read
    // back is this reservation's own value.
    keyTable->select(1);
    QZ_ASSERT(keyTable->fetch());
    const std::int32_t limit = idHolder->getValue();
    keyTable->closeCursor();
    transaction.commit();
    return limit;
}

std::pair<std::int32_t, std::int32_t> ODBCIdGenerator::reserveBlock(const std::wstring& name, std::int32_t size) {
    for (int attempt = 1;; ++attempt) {
        if (const auto limit = raiseStored(name, size)) {
            if (std::int64_t{*limit} - size >= 1) return {*limit - size, *limit};
            // A row set below its block by hand would hand out 0, the key of
            // no record, or less: the sequence starts above the keys in use,
            // as a missing one does.
            raiseSequencesTo(firstKeyOf(name, size));
            if (attempt >= reserveAttempts) throw std::runtime_error("key sequence below its first key");
            continue;
        }
        const std::int32_t first = firstKeyOf(name, size);
        odbc::Transaction transaction(connection);
        waitWithinUserWrite(connection);
        keyTable->clearValues();
        nameHolder->setValue(name);
        idHolder->setValue(first + size);
        try {
            keyTable->insert();
            transaction.commit();
            return {first, first + size};
        } catch (const odbc::odbc_error&) {
            // Another process may have inserted the name first: its row can
            // now be raised. The failed statement ends the transaction.
            transaction.rollback();
            if (attempt >= reserveAttempts) throw;
        }
    }
}

}  // namespace qz::odbc_persistence
