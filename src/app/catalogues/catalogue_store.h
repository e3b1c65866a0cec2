#pragma once
// The database work of the catalogue pages, apart from their windows: every
// command is one transaction on the data connection, ended inside it, so
// that no transaction stays open between two user actions.
#include <cstdint>
#include <memory>
#include <string>

#include "meta/pointer_class.h"
#include "odbc/connection.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

class Rubric;

// The connection and the registry of live objects a catalogue works with.
struct CatalogueDatabase {
    odbc::Connection& data;
    std::shared_ptr<persistence::WeakControlledValueRegistry> registry;
};

// The application's.
CatalogueDatabase applicationCatalogue();

// Saves the record behind pointer (a shared pointer of the descriptor's
// kind) with what it owns. A database error is shown in the box "Ошибка"
// and gives false; any other error is rolled back and raised.
bool saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer);
// Deletes the record with that key and what it owns; errors as above.
bool deleteCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                           std::int32_t key);
// Loads the record with that key into pointer through the registry of live
// objects (a record in memory is that same object). Errors reach the caller,
// so that a field being chosen keeps its value.
void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer);

template <class C>
std::shared_ptr<typename C::Type> loadCatalogueRecord(const CatalogueDatabase& db, std::int32_t key) {
    std::shared_ptr<typename C::Type> record;
    loadCatalogueRecord(db, meta::SPClass<C>::instance(), key, &record);
    return record;
}
template <class C>
bool saveCatalogueRecord(const CatalogueDatabase& db, std::shared_ptr<typename C::Type> record) {
    return saveCatalogueRecord(db, meta::SPClass<C>::instance(), &record);
}
template <class C>
bool deleteCatalogueRecord(const CatalogueDatabase& db, std::int32_t key) {
    return deleteCatalogueRecord(db, meta::SPClass<C>::instance(), key);
}

// The records of table that lie in the folder with that key.
std::int32_t countFolderRecords(odbc::Connection& data, const std::wstring& table,
                                std::int32_t rubricId);
// What a query counting the records of a folder gives: its one column
// "idCount", its one parameter ?rubricId?; read in a transaction of its own.
std::int32_t countInFolder(odbc::Connection& data, const std::wstring& countQuery,
                           std::int32_t rubricId);
// Refuses (std::invalid_argument, "Невозможно удалить непустую папку [name]")
// a folder that holds records of table.
void refuseNonEmptyFolder(odbc::Connection& data, const std::wstring& table, Rubric& folder);
// The same refusal for a folder that holds that many records.
void refuseNonEmptyFolder(std::int32_t records, const Rubric& folder);

}  // namespace qz::Tavrin
