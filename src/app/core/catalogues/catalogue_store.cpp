#include "app/core/catalogues/catalogue_store.h"

#include <climits>

#include "app/core/catalogues/records_in_edit.h"
#include "app/core/catalogues/rubric.h"
#include "app/core/snapshots/record_snapshot.h"
#include "meta/class_registry.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/row_errors.h"
#include "odbc_persistence/serializer_support.h"
#include "odbc_persistence/user_write.h"
#include "odbc/odbc_error.h"
#include "persistence/id_manager.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::Tavrin {

void saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer,
                         KnownRecordRow* known, std::int32_t folder) {
    using odbc_persistence::RowSnapshot;
    const std::shared_ptr<void> target = descriptor.get(pointer);
    const meta::IAggregateClass& record = odbc_persistence::pointeeRecord(descriptor);
    std::optional<RowSnapshot> written;
    odbc_persistence::RowBases::Pending rows;
    try {
        odbc_persistence::runUserWrite(db.data, [&] {
            odbc::writeToDatabase(db.data, [&] {
                written.reset();
                const auto key = target ? persistence::IdManager::instance().peekKey(record, target.get()) : std::nullopt;
                std::optional<RowSnapshot> stored;
                if (known && key.value_or(0) != 0) {
                    odbc_persistence::RootRowGuard guard(db.data, record);
                    try {
                        stored = guard.check(*key, *known);
                    } catch (const odbc_persistence::key_taken_error& taken) {
                        // A new record's key (drawn by its dialog, say) that
                        // another desktop's record holds: it takes a new one.
                        odbc_persistence::giveUpTakenKey(taken, record, target, *key, db.registry);
                    }
                }
                // After the record's own row: a record changed elsewhere is
                // refused for that, and read anew, whatever its folder.
                if (folder != 0) lockStoredFolders(db.data, {folder});
                odbc_persistence::OutputODBCSerializer serializer(db.data, db.registry, nullptr);
                if (stored)
                    serializer.expectRootRow(*stored);
                else if (known)
                    serializer.expectNewRoot();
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
    try {
        odbc_persistence::runUserWrite(db.data, [&] {
            odbc::writeToDatabase(db.data, [&] {
                odbc_persistence::DeleteODBCSerializer serializer(db.data, db.registry, nullptr);
                odbc_persistence::deleteValue(descriptor, serializer, key);
            });
        });
    } catch (const odbc_persistence::row_deleted_error&) {
        throw record_deleted_elsewhere(GoneRecordAction::deleting);
    } catch (const odbc_persistence::object_in_use_error& held) {
        tools::Logger::instance().log(tools::toWide(held.what()));
        throw record_held_here();
    }
}

void readRecordAnew(const CatalogueDatabase& db, const meta::IXPClass& descriptor, std::int32_t key,
                    void* pointer, std::optional<odbc_persistence::RowSnapshot>* row, RecordInEditRead inEdit) {
    // The copies in memory may be older than the stored rows: another
    // desktop may have saved the record since they were read. Every object
    // of the record already in memory stays the object others hold (an
    // order's line, a cut map's sheet format, a chooser), read anew from its
    // row; the other records it links to are the ones in memory.
    const meta::IAggregateClass& record = odbc_persistence::pointeeRecord(descriptor);
    const std::wstring& typeName = record.getTypeName();
    const auto inMemory = db.registry && db.registry->contains(typeName, key) ? db.registry->find(typeName, key) : nullptr;
    if (inMemory && inEdit == RecordInEditRead::takenAsTyped && RecordInEdit::isInEdit(inMemory.get())) {
        descriptor.set(pointer, inMemory);
        // Its row all the same: a save of it here is guarded by the row, and
        // a record without one known counts as never stored.
        if (row) *row = odbc_persistence::readStoredRow(db.data, record, key);
        return;
    }
    // A read that fails midway leaves the objects as they were, not half read.
    std::optional<PointerSnapshot> before;
    std::shared_ptr<void> held = inMemory;
    if (inMemory) before.emplace(descriptor, &held, db.registry);
    try {
        odbc_persistence::InputODBCSerializer serializer(db.data, db.registry, nullptr);
        if (inMemory) serializer.readRootInto(inMemory);
        serializer.refreshInPlace([](const std::wstring& name, std::int32_t) {
            return !odbc_persistence::isIndependent(meta::ClassRegistry::instance().findClass(name));
        });
        odbc_persistence::loadValue(descriptor, serializer, key, pointer);
        if (row) *row = serializer.getRootRow();
    } catch (const odbc_persistence::row_deleted_error&) {
        if (before) before->restore(&held);
        throw record_deleted_elsewhere(GoneRecordAction::reading);
    } catch (...) {
        if (before) before->restore(&held);
        throw;
    }
}

void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer, std::optional<odbc_persistence::RowSnapshot>* row,
                         RecordInEditRead inEdit) {
    odbc::readFromDatabase(db.data, [&] { readRecordAnew(db, descriptor, key, pointer, row, inEdit); });
}

std::int32_t countInFolder(odbc::Connection& data, const std::wstring& countQuery,
                           std::int32_t rubricId) {
    const auto counted = [&] {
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
    };
    // A folder's deletion counts inside its write, once it locked the
    // folder's row: a record filed there meanwhile is counted.
    return data.workRunning ? counted() : odbc::readFromDatabase(data, counted);
}

}  // namespace qz::Tavrin
