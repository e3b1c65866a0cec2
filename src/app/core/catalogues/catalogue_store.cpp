#include "app/core/catalogues/catalogue_store.h"

#include <climits>

#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"

namespace qz::Tavrin {

void saveCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor, void* pointer) {
    odbc::writeToDatabase(db.data, [&] {
        odbc_persistence::OutputODBCSerializer serializer(db.data, db.registry, nullptr);
        odbc_persistence::saveValue(descriptor, serializer, pointer);
    });
}

void deleteCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                           std::int32_t key) {
    odbc::writeToDatabase(db.data, [&] {
        odbc_persistence::DeleteODBCSerializer serializer(db.data, db.registry, nullptr);
        odbc_persistence::deleteValue(descriptor, serializer, key);
    });
}

void loadCatalogueRecord(const CatalogueDatabase& db, const meta::IXPClass& descriptor,
                         std::int32_t key, void* pointer) {
    odbc::readFromDatabase(db.data, [&] {
        odbc_persistence::InputODBCSerializer serializer(db.data, db.registry, nullptr);
        odbc_persistence::loadValue(descriptor, serializer, key, pointer);
    });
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
