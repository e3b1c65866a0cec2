#include "odbc_dpm/row_store.h"

#include <exception>
#include <stdexcept>

#include "odbc/concurrent_write.h"
#include "odbc/connection.h"
#include "odbc/database_work.h"
#include "odbc/deleted_elsewhere.h"
#include "odbc/deletion_refusal.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc_persistence/user_write.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"
#include "wx/guarded_dispatch.h"
#include "wx/message_sink.h"

namespace qz::odbc_dpm {
namespace {

void logDroppedRow(const odbc::odbc_error& error) {
    tools::Logger::instance().log(tools::formatMessage(
        L"Строка пропущена: %1%, диагностика %2%", tools::toWide(error.what()),
        error.getDiagnostics()));
}

// A lost connection is told in the program's words, held back like any
// error of an action that may still run once more (the driver's go to the
// log); another refusal with the text given.
void showRefusal(const odbc::odbc_error& error, const std::wstring& text) {
    if (!error.isConnectionLost()) {
        wx::showError(text);
        return;
    }
    tools::Logger::instance().log(tools::toWide(error.what()) + L", " + error.getDiagnostics());
    wx::showDatabaseError(error);
}

// A key value that a new row may be inserted with: present and not zero.
bool isSetKey(odbc::IDataHolder& holder) {
    if (holder.isNull()) return false;
    if (auto* text = dynamic_cast<odbc::StringDataHolder*>(&holder))
        return !text->getValue().empty();
    if (auto* number = dynamic_cast<odbc::LongDataHolder*>(&holder))
        return number->getValue() != 0;
    return true;
}

}  // namespace

void fetchRows(const std::function<bool()>& fetch, const std::function<void()>& keep) {
    bool failedBefore = false;
    for (;;) {
        try {
            if (!fetch()) return;
            keep();
            failedBefore = false;
        } catch (const odbc::odbc_error& error) {
            if (failedBefore) throw;
            logDroppedRow(error);
            failedBefore = true;
        }
    }
}

RowStore::RowStore(odbc::Recordset& recordset) : recordset_(recordset) {}

RowSnapshot& RowStore::row(int index) {
    QZ_ASSERT(index >= 0 && index < size());
    return rows_[static_cast<std::size_t>(index)];
}

void RowStore::refresh() {
    rows_.clear();
    const auto read = [this] {
        recordset_.requery();
        fetchRows([this] { return recordset_.fetch(); },
                  [this] { rows_.push_back(RowSnapshot::fetched(recordset_)); });
    };
    // A page that reads its rows together with other data of its own (the
    // grid made inside the page's read) has the connection already; alone,
    // the rows are a read of their own, ended here.
    odbc::Connection& connection = recordset_.getConnection();
    if (connection.workRunning)
        read();
    else
        odbc::readFromDatabase(connection, read);
}

void RowStore::appendNew() {
    rows_.push_back(RowSnapshot::newRow(recordset_));
}

bool RowStore::keyIsSet() const {
    bool anyKey = false;
    for (int i = 0; i < recordset_.getColumnsNumber(); ++i) {
        const auto& column = recordset_.getColumn(i);
        if (!column->primaryKey) continue;
        if (!isSetKey(*column->holder)) return false;
        anyKey = true;
    }
    return anyKey;
}

void RowStore::renewKey(RowSnapshot& snapshot) {
    for (int i = 0; i < recordset_.getColumnsNumber(); ++i) {
        const auto& column = recordset_.getColumn(i);
        auto* key = column->primaryKey ? dynamic_cast<odbc::LongDataHolder*>(column->holder.get()) : nullptr;
        if (!key) continue;
        key->setValue(newKey_());
        snapshot.copyFrom(i, *key);
        return;
    }
}

void RowStore::save(int index) {
    RowSnapshot& snapshot = row(index);
    if (!snapshot.modified) return;
    // The grid keeps its cursor on a refused row and shows nothing itself:
    // every refusal is shown here, once, whatever its kind.
    try {
        snapshot.loadInto(recordset_);
        // A new row is given its key by the page that inserts it; a zero key
        // would clash with every other unkeyed row.
        if (snapshot.isNew && !keyIsSet())
            QZ_THROW(std::logic_error, L"Строка не сохранена: не задан ее ключ");
        bool keyTaken = false;
        odbc_persistence::runUserWrite(recordset_.getConnection(), [&] {
            if (keyTaken) renewKey(snapshot);
            try {
                odbc::writeToDatabase(recordset_.getConnection(), [&] {
                    if (snapshot.isNew)
                        recordset_.insert();
                    else if (recordset_.update() == 0)
                        throw row_deleted_elsewhere();
                });
            } catch (const odbc::odbc_error& error) {
                keyTaken = snapshot.isNew && newKey_ && error.isUniqueViolation();
                throw;
            }
        });
    } catch (const odbc::odbc_error& error) {
        showRefusal(error, error.getDiagnostics());
        throw;
    } catch (const std::exception& error) {
        wx::showError(tools::toWide(error.what()));
        throw;
    }
    snapshot.isNew = false;
    snapshot.modified = false;
}

bool RowStore::remove(int index) {
    RowSnapshot& snapshot = row(index);
    if (!snapshot.isNew) {
        snapshot.loadInto(recordset_);
        std::int64_t removed = 0;
        try {
            odbc_persistence::runUserWrite(recordset_.getConnection(), [&] {
                odbc::writeToDatabase(recordset_.getConnection(), [&] { removed = recordset_.remove(); });
            });
        } catch (const odbc::odbc_error& error) {
            showRefusal(error, odbc::deletionRefusalText(error));
            return false;
        } catch (const odbc::concurrent_change_error& error) {
            wx::showError(tools::toWide(error.what()));
            return false;
        }
        // Gone already: the row goes from the list all the same.
        if (removed == 0) wx::showError(tools::translate(odbc::recordAlreadyDeletedText));
    }
    rows_.erase(rows_.begin() + index);
    return true;
}

row_deleted_elsewhere::row_deleted_elsewhere()
    : std::runtime_error(tools::toNarrow(tools::translate(odbc::recordDeletedElsewhereText))) {}

}  // namespace qz::odbc_dpm
