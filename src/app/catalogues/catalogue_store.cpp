/*
 * Saves, deletes, loads and counts catalogue records, each call inside its own transaction on the
 * connection it is given. The two writing calls share writeInTransaction, which turns a database
 * error into a message and false; loading and counting let errors through to the caller. The
 * folder check builds on the count and refuses by throwing.
 */
#include "app/catalogues/catalogue_store.h"

#include <climits>
#include <stdexcept>

#include <boost/format.hpp>

#include "app/catalogues/rubric.h"
#include "app/shell/application_shell.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc/transaction.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

// The result refers to the application's connection without owning it, but shares ownership of the
// registry.
CatalogueDatabase applicationCatalogue() {
    return {application().getDataConnection(), application().getValueRegistry()};
}

namespace {

// Runs a writing command in one transaction; a database error is shown and
// gives false, anything else passes on; both roll back.
template <class Work>
bool writeInTransaction(odbc::Connection& data, Work work) {
    odbc::Transaction transaction(data);
    try {
        work();
        transaction.commit();
        return true;
    } catch (const odbc::odbc_error& error) {
        // Rolled back before the message is shown, so the transaction does not stay open while the
        // user reads it.
        transaction.rollback();
        wx::showError(error.getDiagnostics());
        return false;
    }
}

}  // namespace

bool saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer) {
    return writeInTransaction(db.data, [&] {
        // The serializer lives inside the work, so it is destroyed before the commit.
        odbc_persistence::OutputODBCSerializer serializer(db.data, db.registry, nullptr);
        odbc_persistence::saveValue(descriptor, serializer, pointer);
    });
}

bool deleteCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                           std::int32_t key) {
    return writeInTransaction(db.data, [&] {
        odbc_persistence::DeleteODBCSerializer serializer(db.data, db.registry, nullptr);
        odbc_persistence::deleteValue(descriptor, serializer, key);
    });
}

void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer) {
    odbc::Transaction reading(db.data);  // ended on either road
    odbc_persistence::InputODBCSerializer serializer(db.data, db.registry, nullptr);
    odbc_persistence::loadValue(descriptor, serializer, key, pointer);
    reading.commit();
}

std::int32_t countFolderRecords(odbc::Connection& data, const std::wstring& table,
                                std::int32_t rubricId) {
    // table is one of the program's own table names, never the user's text.
    return countInFolder(data, L"SELECT COUNT(id) AS idCount FROM " + table + L" WHERE rubricId = ?rubricId?",
                         rubricId);
}

std::int32_t countInFolder(odbc::Connection& data, const std::wstring& countQuery,
                           std::int32_t rubricId) {
    odbc::Transaction reading(data);
    const domains::IntegerDomain anyInteger(L"", INT32_MIN, INT32_MAX);
    // The name must match ?rubricId? in the query text, as the parameter is known by it.
    auto folder = std::make_shared<odbc::LongDataHolder>(L"rubricId", anyInteger);
    folder->setValue(rubricId);
    odbc::Recordset count(L"", data);
    count.addParameter(folder);
    count.executeQuery(countQuery);
    std::int32_t result = 0;
    if (count.fetch()) {
        const auto& holder = count.getColumnByName(L"idCount")->holder;
        // The count is taken from the holder's text, "12" becoming 12. A null, like a query that
        // returns no row, leaves the result at 0.
        if (!holder->isNull()) result = std::stoi(holder->getAsString());
    }
    count.closeCursor();
    reading.commit();
    return result;
}

void refuseNonEmptyFolder(odbc::Connection& data, const std::wstring& table, Rubric& folder) {
    refuseNonEmptyFolder(countFolderRecords(data, table, folder.getId()), folder);
}

void refuseNonEmptyFolder(std::int32_t records, const Rubric& folder) {
    if (records == 0) return;
    // The name goes into the translated text, so a translation must keep %1%. A folder named Столы
    // with 3 records gives [Столы] at the end; the wide text is then narrowed because standard
    // exceptions carry char strings.
    const std::wstring text =
        (boost::wformat(tools::translate(L"Невозможно удалить непустую папку [%1%]")) % folder.name).str();
    throw std::invalid_argument(tools::toNarrow(text));
}

}  // namespace qz::Tavrin
