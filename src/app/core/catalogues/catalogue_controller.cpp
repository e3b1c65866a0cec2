#include "app/core/catalogues/catalogue_controller.h"

#include <stdexcept>

#include <boost/format.hpp>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/record_refusals.h"
#include "odbc/concurrent_write.h"
#include "odbc/deletion_refusal.h"
#include "odbc/odbc_error.h"
#include "odbc/taken_key.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::catalogue {

std::wstring copyText(const std::wstring& text, int width) {
    // The stored column is no wider than the format: a long name loses its end.
    return (tools::translate(L"[Копия] ") + text).substr(0, static_cast<std::size_t>(width));
}

Record copyOf(const RecordRules& rules, const Record& original) {
    Record copy = rules.clone(original);
    std::wstring& mark = rules.copyMark(copy);
    mark = copyText(mark, rules.copyMarkWidth);
    return copy;
}

namespace {

// Whether error holds an Error.
template <class Error>
bool holds(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const Error&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

std::exception_ptr explainedDeletionError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const odbc::odbc_error& refused) {
        if (!refused.isIntegrityViolation()) return error;
        return std::make_exception_ptr(std::runtime_error(tools::toNarrow(odbc::deletionRefusalText(refused))));
    } catch (...) {
        return error;
    }
}

CatalogueController::CatalogueController(const Description& description, CatalogueRecords& records,
                                         CatalogueView& view)
    : description_(description), records_(records), view_(view) {}

std::optional<int> CatalogueController::commandOf(int id) const {
    if (description_.commandIds.empty()) return id;
    for (const auto& own : description_.commandIds)
        if (own.id == id) return own.command;
    return std::nullopt;
}

std::optional<bool> CatalogueController::isEnabled(int id) const {
    const auto command = commandOf(id);
    return command ? isCommandEnabled(*command) : std::nullopt;
}

std::optional<bool> CatalogueController::isCommandEnabled(int command) const {
    // Choosing needs a row with a key (Enter chooses even so: see perform).
    if (command == activateRecord) return view_.selectedKey() > 0;
    if (description_.editing == Editing::inPlace) {
        if (command == deleteSubstitution) return view_.selectedKey() > 0;
        return std::nullopt;
    }
    PanelState state;
    state.selectedId = view_.selectedKey();
    if (!description_.folders) {
        if (command == addFolder || command == deleteFolder) return std::nullopt;
        return catalogue::isEnabled(command, state);
    }
    state.folderSelected = view_.folderSelected();
    state.folderIsRoot = state.folderSelected && view_.folderIsRoot();
    state.rows = view_.rowCount();
    return catalogue::isEnabled(command, state);
}

void CatalogueController::command(int id) {
    if (const auto command = commandOf(id)) perform(*command);
}

void CatalogueController::activate() { perform(activateRecord); }

void CatalogueController::perform(int command) {
    if (description_.editing == Editing::inPlace) {
        inPlaceCommand(command);
        return;
    }
    switch (command) {
        case addFolder:
            view_.addFolder(tools::translate(L"Новая группа"));
            return;
        case deleteFolder:
            deleteShowingRefusal([this] { view_.deleteSelectedFolder(); });
            return;
        case activateRecord:
            if (view_.chooseMode())
                view_.endChooser();
            else
                recordCommand(openRecord);
            return;
        default:
            // A tool disabled by the rules still answers its key: ask them again.
            if (isCommandEnabled(command).value_or(true)) recordCommand(command);
    }
}

void CatalogueController::recordCommand(int id) {
    const RecordRules& rules = description_.records;
    switch (id) {
        case addRecord: {
            const Record record = rules.make();
            if (description_.folders) rules.fileIn(record, view_.selectedFolderKey());
            edit(record);
            return;
        }
        case openRecord:
            if (const Record record = loadSelected()) edit(record);
            return;
        case copyRecord:
            if (const Record record = loadSelected()) edit(copyOf(rules, record));
            return;
        case deleteRecord:
            deleteSelected();
            return;
        default:
            return;
    }
}

void CatalogueController::inPlaceCommand(int id) {
    if (id == activateRecord) {
        if (view_.chooseMode()) view_.endChooser();
        return;
    }
    if (view_.chooseMode()) return;
    if (id == addRecord) {
        if (view_.selectedKey() != -1 && !view_.storeCursorRow()) return;
        view_.appendRow(description_.newKey());
    } else if (id == deleteSubstitution) {
        if (view_.ask(tools::translate(description_.deleteQuestion))) view_.deleteCursorRow();
    }
}

Record CatalogueController::loadSelected() {
    const int key = view_.selectedKey();
    if (key <= 0) return nullptr;
    if (description_.editing == Editing::inPlace) view_.storeCursorRow();
    try {
        return records_.load(key);
    } catch (const record_deleted_elsewhere&) {
        // The rows were read before another desktop deleted the record:
        // the page shows the stored ones, the caller says why.
        refreshRowsShowingFailure();
        throw;
    }
}

void CatalogueController::edit(const Record& record) {
    // The save runs on the dialog's OK: stopped by another desktop's write
    // of the same rows, the dialog stays open with what the user typed, for
    // one more OK. Any other outcome ends the dialog and is handled below.
    std::optional<std::exception_ptr> outcome;
    const OkStep save = [&] {
        outcome = trySave(record);
        if (holds<folder_refused_elsewhere>(*outcome)) {
            // What was typed stays; the record goes where the page now is.
            showFolderRefusal(*outcome);
            if (description_.folders) description_.records.fileIn(record, view_.selectedFolderKey());
            return false;
        }
        // Nothing was written: one more OK stores what was typed.
        if (!holds<odbc::concurrent_change_error>(*outcome) && !holds<odbc::taken_key_error>(*outcome))
            return true;
        view_.showError(*outcome);
        return false;
    };
    if (!description_.records.edit(record, save)) return;
    afterSave(record, outcome ? *outcome : trySave(record));
}

std::exception_ptr CatalogueController::trySave(const Record& record) {
    try {
        records_.save(record, folderOf(record));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

bool CatalogueController::afterSave(const Record& record, const std::exception_ptr& failure) {
    bool stands = !failure;
    try {
        if (failure) std::rethrow_exception(failure);
        view_.refreshRows();
    } catch (const record_changed_elsewhere&) {
        showRefusal();
    } catch (const record_deleted_elsewhere&) {
        showRefusal();
    } catch (const folder_refused_elsewhere&) {
        showFolderRefusal(std::current_exception());
    } catch (const odbc::concurrent_change_error&) {
        view_.showError(std::current_exception());
    } catch (const odbc::taken_key_error&) {
        view_.showError(std::current_exception());
    } catch (const odbc::odbc_error& error) {
        // The dialog is closed: what the user gave the record is not thrown
        // away with the connection.
        auto later = error.isConnectionLost() ? records_.laterSave(record, folderOf(record)) : nullptr;
        stands = later && view_.saveOnceReopened(std::move(later));
        if (!stands) view_.showError(std::current_exception());
    }
    view_.selectByKey(description_.records.key(record));  // a new record has its key once saved
    return stands;
}

void CatalogueController::showRefusal() {
    // Nothing was written: the page shows the stored rows, then says why.
    const std::exception_ptr refusal = std::current_exception();
    refreshRowsShowingFailure();
    view_.showError(refusal);
}

void CatalogueController::showFolderRefusal(const std::exception_ptr& refusal) {
    try {
        view_.showStoredFolders();
    } catch (...) {
        view_.showError(std::current_exception());
    }
    view_.showError(refusal);
}

int CatalogueController::folderOf(const Record& record) const {
    const RecordRules& rules = description_.records;
    return description_.folders && rules.folderOf ? rules.folderOf(record) : 0;
}

void CatalogueController::refreshRowsShowingFailure() {
    try {
        view_.refreshRows();
    } catch (...) {
        view_.showError(std::current_exception());
    }
}

void CatalogueController::deleteSelected() {
    const int key = view_.selectedKey();
    if (key <= 0 || !view_.ask(tools::translate(description_.deleteQuestion))) return;
    deleteShowingRefusal([this, key] {
        records_.remove(key);
        view_.refreshRows();
    });
}

void CatalogueController::deleteShowingRefusal(const std::function<void()>& deletion) {
    // Whatever refused the deletion (the database, a record still in use or
    // a folder not empty) is shown once here and the rows stay as they were;
    // a record already deleted elsewhere leaves the stored rows shown.
    try {
        deletion();
    } catch (const record_deleted_elsewhere&) {
        showRefusal();
    } catch (const folder_refused_elsewhere&) {
        showFolderRefusal(std::current_exception());
    } catch (...) {
        view_.showError(explainedDeletionError(std::current_exception()));
    }
}

void CatalogueController::moveSelected(int folderKey) {
    if (view_.selectedKey() <= 0) return;
    const Record record = loadSelected();
    if (!record) return;
    const RecordRules& rules = description_.records;
    const int storedFolder = rules.fileIn(record, folderKey);
    const std::exception_ptr failure = trySave(record);
    // A move that does not stand leaves the record in memory in its stored
    // folder: a later save that reaches the record (an order's, of a stock
    // record's sheet format) would store the move unseen. A record that
    // another desktop changed was read anew already.
    if (!afterSave(record, failure) && !holds<record_changed_elsewhere>(failure))
        rules.fileIn(record, storedFolder);
}

void CatalogueController::refuseFolderDeletion(int folderKey, const std::wstring& folderName) {
    if (records_.countInFolder(description_.folders->countQuery, folderKey) == 0) return;
    const std::wstring text =
        (boost::wformat(tools::translate(L"Невозможно удалить непустую папку [%1%]")) % folderName).str();
    throw std::invalid_argument(tools::toNarrow(text));
}

}  // namespace qz::Tavrin::catalogue
