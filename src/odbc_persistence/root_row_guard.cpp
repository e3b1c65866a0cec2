/*
 * Compares a root's stored row with what a copy knows of it, and reports the outcome as a row, as
 * none, or as one of three typed errors. The guard keeps one select for the root's table; check
 * fetches through it and leaves the row in its recordset, where column reads single values. The
 * two free functions serve the steps around it: giving up a key that turned out to be taken, and
 * reading a row without the lock.
 */
#include "odbc_persistence/root_row_guard.h"

#include "odbc_persistence/dialect.h"
#include "odbc_persistence/drawn_keys.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/output_serializer.h"
#include "persistence/id_support.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::odbc_persistence {

RootRowGuard::RootRowGuard(odbc::Connection& connection, const meta::IAggregateClass& root)
    : root_(root),
      select_(Mapper::instance().buildTable(connection, root), L"id", 1,
              Dialect::of(connection).rowLockClause()) {}

std::optional<RowSnapshot> RootRowGuard::check(std::int32_t key, const KnownRootRow& known) {
    std::vector<RowSnapshot> rows = select_.fetch({key});
    if (rows.empty()) {
        // A missing row is an error only against a confirmed one. If there is just an unconfirmed
        // row, the commit may simply not have taken effect, so the result is none, as for a root
        // never stored.
        if (known.confirmed)
            throw row_deleted_error(tools::toNarrow(tools::formatMessage(
                L"Строка объекта класса [%1%] с первичным ключом [%2%] удалена другим соединением",
                root_.getTypeName(), key)));
        return std::nullopt;
    }
    // This test has to precede matches, which is false without known rows and would report a taken
    // key as a changed row.
    if (!known.confirmed && !known.unconfirmed)
        throw key_taken_error(tools::toNarrow(tools::formatMessage(
            L"Строка с первичным ключом [%2%] уже есть в таблице класса [%1%], хотя объект не сохранялся",
            root_.getTypeName(), key)));
    RowSnapshot& stored = rows.front();
    stored.restore(select_.getRecordset());
    if (!known.matches(stored))
        throw row_changed_error(tools::toNarrow(tools::formatMessage(
            L"Строка объекта класса [%1%] с первичным ключом [%2%] изменена другим соединением",
            root_.getTypeName(), key)));
    return std::move(stored);
}

// Call it after a check that returned a row. The reference points into the select's recordset, so
// a later check that finds a row replaces the value behind it.
const odbc::IDataHolder& RootRowGuard::column(const std::wstring& name) const {
    return *select_.getRecordset().getColumnByName(name)->holder;
}

// The refusal ends up in the log and is not thrown on, so the caller can go on to save the root
// under a new key.
void giveUpTakenKey(const key_taken_error& taken, const meta::IAggregateClass& root,
                    const std::shared_ptr<void>& object, std::int32_t key,
                    const std::shared_ptr<persistence::WeakControlledValueRegistry>& registry) {
    tools::Logger::instance().log(tools::toWide(taken.what()));
    DrawnKeys::takeBack(root, object, key, registry, root.getTypeName());
    persistence::currentIdGenerator().moveAboveKeysInUse();
}

std::optional<RowSnapshot> readStoredRow(odbc::Connection& connection, const meta::IAggregateClass& root,
                                         std::int32_t key) {
    // Passes no lock clause, unlike the guard's select, so the row may change once it has been
    // read.
    KeyedSelect select(Mapper::instance().buildTable(connection, root), L"id", 1);
    std::vector<RowSnapshot> rows = select.fetch({key});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

}  // namespace qz::odbc_persistence
