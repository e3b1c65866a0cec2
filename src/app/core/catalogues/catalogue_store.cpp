#include "app/core/catalogues/catalogue_store.h"

#include <climits>

#include "odbc/concurrent_write.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/independent_records.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/serializer_support.h"
#include "odbc/odbc_error.h"
#include "persistence/id_manager.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::Tavrin {

void saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer,
                         KnownRecordRow* known) {
    using odbc_persistence::RowSnapshot;
    const std::shared_ptr<void> target = descriptor.get(pointer);
    const meta::IAggregateClass& record = odbc_persistence::pointeeRecord(descriptor);
    std::optional<RowSnapshot> written;
    odbc_persistence::RowBases::Pending rows;
    try {
        odbc::repeatOnceOnConflict([&] {
            odbc::writeToDatabase(db.data, [&] {
                written.reset();
                const auto key = target ? persistence::IdManager::instance().peekKey(record, target.get()) : std::nullopt;
                std::optional<RowSnapshot> stored;
                if (known && key.value_or(0) != 0) {
                    const std::wstring table = odbc_persistence::Mapper::instance().getName(
                        odbc_persistence::MappingPath(record), odbc_persistence::tableNameKind);
                    odbc_persistence::Dialect::of(db.data).lockForWriting(db.data, table);
                    odbc_persistence::RootRowGuard guard(db.data, record);
                    stored = guard.check(*key, *known);
                }
                odbc_persistence::OutputODBCSerializer serializer(db.data, db.registry, nullptr);
                if (stored) serializer.expectRootRow(*stored);
                odbc_persistence::saveValue(descriptor, serializer, pointer);
                written = serializer.getRootRow();
                rows = std::move(serializer.getWrittenRows());
            });
        });
    } catch (const odbc_persistence::row_changed_error&) {
        throw record_changed_elsewhere();
    } catch (const odbc_persistence::row_deleted_error&) {
        throw record_deleted_elsewhere();
    } catch (const odbc::odbc_error& error) {
        if (known && written && error.isConnectionLost()) known->unconfirmed = std::move(written);
        throw;
    }
    rows.confirm();
    if (known && written) *known = KnownRecordRow{std::move(written), std::nullopt};
}

void KnownRecordRows::read(std::int32_t key, std::optional<odbc_persistence::RowSnapshot> row) {
    rows_[key] = KnownRecordRow{std::move(row), std::nullopt};
}

KnownRecordRow KnownRecordRows::rowOf(std::int32_t key) const {
    const auto found = key != 0 ? rows_.find(key) : rows_.end();
    return found != rows_.end() ? found->second : KnownRecordRow{};
}

void KnownRecordRows::keep(std::int32_t key, KnownRecordRow row) {
    if (key != 0) rows_[key] = std::move(row);
}

void readAnewAfterRefusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& error) {
        tools::Logger::instance().log(tools::toWide(error.what()));
    }
}

void deleteCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                           std::int32_t key) {
    odbc::repeatOnceOnConflict([&] {
        odbc::writeToDatabase(db.data, [&] {
            odbc_persistence::DeleteODBCSerializer serializer(db.data, db.registry, nullptr);
            odbc_persistence::deleteValue(descriptor, serializer, key);
        });
    });
}

void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer, std::optional<odbc_persistence::RowSnapshot>* row) {
    // The copies in memory may be older than the stored rows: another
    // desktop may have saved the record since they were read. The record in
    // memory stays the object others hold (an order's line, a chooser),
    // refreshed from its row; what it owns is read anew, and the other
    // records it links to are the ones in memory.
    const meta::IAggregateClass& record = odbc_persistence::pointeeRecord(descriptor);
    const auto fresh = std::make_shared<persistence::WeakControlledValueRegistry>();
    const auto shared =
        db.registry ? std::make_shared<odbc_persistence::IndependentRecords>(db.registry, record, key) : nullptr;
    const auto inMemory = db.registry && db.registry->contains(record.getTypeName(), key)
                              ? db.registry->find(record.getTypeName(), key)
                              : nullptr;
    odbc::readFromDatabase(db.data, [&] {
        odbc_persistence::InputODBCSerializer serializer(db.data, fresh, shared);
        if (inMemory) serializer.readRootInto(inMemory);
        odbc_persistence::loadValue(descriptor, serializer, key, pointer);
        if (row) *row = serializer.getRootRow();
    });
    if (db.registry) db.registry->replaceWith(*fresh);
}

std::int32_t countInFolder(odbc::Connection& data, const std::wstring& countQuery,
                           std::int32_t rubricId) {
    return odbc::readFromDatabase(data, [&] {
        const domains::IntegerDomain anyInteger(L"", INT32_MIN, INT32_MAX);
        auto folder = std::make_shared<odbc::LongDataHolder>(L"rubricId", anyInteger);
        folder->setValue(rubricId);
        odbc::Recordset count(L"", data);
        count.addParameter(folder);
        count.executeQuery(countQuery);
        std::int32_t result = 0;
        if (count.fetch()) {
            const auto& holder = count.getColumnByName(L"idCount")->holder;
            if (!holder->isNull()) result = std::stoi(holder->getAsString());
        }
        count.closeCursor();
        return result;
    });
}

}  // namespace qz::Tavrin
