#pragma once
// The database work of the catalogue pages, apart from their windows: every
// operation is one read or one write of its own on the data connection
// (odbc::readFromDatabase / writeToDatabase), ended inside it, so that no
// transaction stays open between two user actions. Operations throw; the
// command the user started shows the error.
#include <cstdint>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_records.h"
#include "meta/pointer_class.h"
#include "odbc/connection.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

// The connection and the registry of live objects a catalogue works with.
struct CatalogueDatabase {
    odbc::Connection& data;
    std::shared_ptr<persistence::WeakControlledValueRegistry> registry;
};

// Saves the record behind pointer (a shared pointer of the descriptor's
// kind) with what it owns.
void saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer);
// Deletes the record with that key and what it owns.
void deleteCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                           std::int32_t key);
// Loads the record with that key into pointer through the registry of live
// objects (a record in memory is that same object).
void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer);

template <class C>
std::shared_ptr<typename C::Type> loadCatalogueRecord(const CatalogueDatabase& db, std::int32_t key) {
    std::shared_ptr<typename C::Type> record;
    loadCatalogueRecord(db, meta::SPClass<C>::instance(), key, &record);
    return record;
}
template <class C>
void saveCatalogueRecord(const CatalogueDatabase& db, std::shared_ptr<typename C::Type> record) {
    saveCatalogueRecord(db, meta::SPClass<C>::instance(), &record);
}
template <class C>
void deleteCatalogueRecord(const CatalogueDatabase& db, std::int32_t key) {
    deleteCatalogueRecord(db, meta::SPClass<C>::instance(), key);
}

// What a query counting the records of a folder gives: its one column
// "idCount", its one parameter ?rubricId?.
std::int32_t countInFolder(odbc::Connection& data, const std::wstring& countQuery,
                           std::int32_t rubricId);

// The records of one catalogue (class descriptor C) as its controller reads
// and writes them.
template <class C>
class StoredRecords : public catalogue::CatalogueRecords {
public:
    explicit StoredRecords(CatalogueDatabase db) : db_(std::move(db)) {}

    catalogue::Record load(int key) override { return loadCatalogueRecord<C>(db_, key); }
    void save(const catalogue::Record& record) override {
        saveCatalogueRecord<C>(db_, catalogue::recordAs<typename C::Type>(record));
    }
    std::function<void()> laterSave(const catalogue::Record& record) override {
        return [db = db_, record = catalogue::recordAs<typename C::Type>(record)] {
            saveCatalogueRecord<C>(db, record);
        };
    }
    void remove(int key) override { deleteCatalogueRecord<C>(db_, key); }
    int countInFolder(const std::wstring& countQuery, int folderKey) override {
        return Tavrin::countInFolder(db_.data, countQuery, folderKey);
    }

private:
    CatalogueDatabase db_;
};

}  // namespace qz::Tavrin
