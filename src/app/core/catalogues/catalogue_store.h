#pragma once
// The database work of the catalogue pages, apart from their windows: every
// operation is one read or one write of its own on the data connection
// (odbc::readFromDatabase / writeToDatabase), ended inside it, so that no
// transaction stays open between two user actions. Operations throw; the
// command the user started shows the error.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_records.h"
#include "app/core/catalogues/record_refusals.h"
#include "meta/pointer_class.h"
#include "odbc/connection.h"
#include "odbc_persistence/root_row_guard.h"
#include "odbc_persistence/row_snapshot.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

// The connection and the registry of live objects a catalogue works with.
struct CatalogueDatabase {
    odbc::Connection& data;
    std::shared_ptr<persistence::WeakControlledValueRegistry> registry;
};

// What a desktop knows of a record's stored row: as it read it, and as it
// wrote it when the commit got no answer.
using KnownRecordRow = odbc_persistence::KnownRootRow;

// Saves the record behind pointer (a shared pointer of the descriptor's
// kind) with what it owns. With known, only over the row known holds: the
// record's row, read locked against other writers, must match it, or the
// save is refused with nothing written (record_changed_elsewhere,
// record_deleted_elsewhere: record_refusals.h); a record never stored
// passes, stored under a new key where another desktop's record holds the
// key it was given (odbc_persistence/user_write.h). known then holds the
// row as committed, or the row written as unconfirmed when the commit got
// no answer (the connection lost), so that a repeat takes that row, if
// stored, for its own. A folder other than 0 is
// the folder the record is filed in: its row, read locked against other
// writers in the same write (lockStoredFolders, rubric.h), must be stored,
// or the save is refused with folder_deleted_elsewhere, nothing written.
void saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer,
                         KnownRecordRow* known = nullptr, std::int32_t folder = 0);
// Deletes the record with that key and what it owns; a record whose row is
// gone refuses it with record_deleted_elsewhere, one this desktop holds in
// memory with record_held_here, nothing deleted.
void deleteCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                           std::int32_t key);
// Loads the stored record with that key into pointer, read anew: the
// record in memory, if any, and every object it owns that is in memory stay
// the same objects, refreshed from their rows (no second object stands for
// a row); the other catalogue records it reaches are the live ones. A read
// that fails leaves them as they were; a record whose row is gone fails it
// with record_deleted_elsewhere. A record that an open dialog edits
// is taken as it stands, unread, unless inEdit says to read it (its own
// save was refused). row, if given, takes the record's row as read (left
// empty when nothing was read).
enum class RecordInEditRead { takenAsTyped, readAnew };
void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer,
                         std::optional<odbc_persistence::RowSnapshot>* row = nullptr,
                         RecordInEditRead inEdit = RecordInEditRead::takenAsTyped);

// The same inside the piece of work running on the connection.
void readRecordAnew(const CatalogueDatabase& db, const meta::IXPClass& descriptor, std::int32_t key,
                    void* pointer, std::optional<odbc_persistence::RowSnapshot>* row = nullptr,
                    RecordInEditRead inEdit = RecordInEditRead::takenAsTyped);

template <class C>
std::shared_ptr<typename C::Type> loadCatalogueRecord(const CatalogueDatabase& db, std::int32_t key,
                                                      std::optional<odbc_persistence::RowSnapshot>* row = nullptr,
                                                      RecordInEditRead inEdit = RecordInEditRead::takenAsTyped) {
    std::shared_ptr<typename C::Type> record;
    loadCatalogueRecord(db, meta::SPClass<C>::instance(), key, &record, row, inEdit);
    return record;
}
template <class C>
void saveCatalogueRecord(const CatalogueDatabase& db, std::shared_ptr<typename C::Type> record,
                         KnownRecordRow* known = nullptr, std::int32_t folder = 0) {
    saveCatalogueRecord(db, meta::SPClass<C>::instance(), &record, known, folder);
}

// The rows a catalogue's desktop knows, by record key: what its saves are
// guarded by. Shared with the saves kept for later.
class KnownRecordRows {
public:
    void read(std::int32_t key, std::optional<odbc_persistence::RowSnapshot> row);
    // Saves the record (in folder: saveCatalogueRecord) under the row known
    // of its key, which then follows the save (a new record's under the key
    // it was given).
    template <class C>
    void save(const CatalogueDatabase& db, std::shared_ptr<typename C::Type> record, std::int32_t folder = 0) {
        KnownRecordRow row = rowOf(record->peekId());
        try {
            saveCatalogueRecord(db, meta::SPClass<C>::instance(), &record, &row, folder);
        } catch (...) {
            keep(record->peekId(), std::move(row));
            throw;
        }
        keep(record->peekId(), std::move(row));
    }

private:
    KnownRecordRow rowOf(std::int32_t key) const;
    void keep(std::int32_t key, KnownRecordRow row);

    std::map<std::int32_t, KnownRecordRow> rows_;
};
template <class C>
void deleteCatalogueRecord(const CatalogueDatabase& db, std::int32_t key) {
    deleteCatalogueRecord(db, meta::SPClass<C>::instance(), key);
}

// Runs the reading; whatever fails in it is logged only: the refusal that
// asked for it is what the user is shown.
void readAnewAfterRefusal(const std::function<void()>& read);

// What a query counting the records of a folder gives: its one column
// "idCount", its one parameter ?rubricId?. Read in the work running on the
// connection, if any (a folder's deletion asks inside its write), else in a
// read of its own.
std::int32_t countInFolder(odbc::Connection& data, const std::wstring& countQuery,
                           std::int32_t rubricId);

// The records of one catalogue (class descriptor C) as its controller reads
// and writes them.
template <class C>
class StoredRecords : public catalogue::CatalogueRecords {
public:
    explicit StoredRecords(CatalogueDatabase db) : db_(std::move(db)) {}

    // The stored record, read anew; its row guards its save.
    catalogue::Record load(int key) override { return read(key, RecordInEditRead::takenAsTyped); }
    void remove(int key) override { deleteCatalogueRecord<C>(db_, key); }
    int countInFolder(const std::wstring& countQuery, int folderKey) override {
        return Tavrin::countInFolder(db_.data, countQuery, folderKey);
    }

protected:
    // Refused for a change made elsewhere, the record in memory is read anew
    // (and the page's rows, by the controller).
    void store(const catalogue::Record& record, int folderKey) override {
        const auto typed = catalogue::recordAs<typename C::Type>(record);
        try {
            known_->save<C>(db_, typed, folderKey);
        } catch (const record_changed_elsewhere&) {
            // Read even while its dialog is open: what was typed was refused.
            readAnewAfterRefusal([&] { read(static_cast<int>(typed->peekId()), RecordInEditRead::readAnew); });
            throw;
        }
    }
    std::function<void()> storeLater(const catalogue::Record& record, int folderKey) override {
        return [db = db_, known = known_, record = catalogue::recordAs<typename C::Type>(record), folderKey] {
            known->save<C>(db, record, folderKey);
        };
    }

private:
    catalogue::Record read(int key, RecordInEditRead inEdit) {
        std::optional<odbc_persistence::RowSnapshot> row;
        auto record = loadCatalogueRecord<C>(db_, key, &row, inEdit);
        if (row) known_->read(key, std::move(row));
        return record;
    }

    CatalogueDatabase db_;
    std::shared_ptr<KnownRecordRows> known_ = std::make_shared<KnownRecordRows>();
};

}  // namespace qz::Tavrin
