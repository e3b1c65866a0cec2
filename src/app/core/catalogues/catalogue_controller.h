#pragma once
// The commands of a catalogue page apart from its window: Add, Open, Copy,
// Delete and Move of records, the folder commands, in-place rows, and when
// each tool is enabled. The window shows what the controller asks through
// CatalogueView; the records come and go through CatalogueRecords.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app/core/catalogues/catalogue_description.h"

namespace qz::Tavrin::catalogue {

// A deletion refused for a constraint on the data (odbc_error of class 23)
// becomes an error whose text says so first (odbc::deletionRefusalText),
// then gives the driver's text; any other error comes back as it was.
std::exception_ptr explainedDeletionError(const std::exception_ptr& error);

// What the controller asks of the window that shows the catalogue.
class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    virtual bool chooseMode() const = 0;
    // The key of the cursor's row, -1 when the cursor is on no row.
    virtual int selectedKey() const = 0;
    virtual int rowCount() const = 0;
    // The tree's selected folder: whether there is one, whether it is the root.
    virtual bool folderSelected() const = 0;
    virtual bool folderIsRoot() const = 0;
    // The selected folder's key (given one when it has none yet).
    virtual int selectedFolderKey() = 0;

    virtual void refreshRows() = 0;
    virtual void selectByKey(int key) = 0;
    // A question, No the default.
    virtual bool ask(const std::wstring& question) = 0;
    // The error of the command the user started, shown once.
    virtual void showError(const std::exception_ptr& error) = 0;
    // A save that met a lost connection, to run once the connection is
    // opened anew; false when the user is to be told of the loss now (its
    // error is then shown).
    virtual bool saveOnceReopened(std::function<void()> save) = 0;
    // In choose mode: ends the hosting chooser with OK.
    virtual void endChooser() = 0;
    virtual void addFolder(const std::wstring& name) = 0;
    virtual void deleteSelectedFolder() = 0;
    // The folder tree read anew from the database (a folder another desktop
    // deleted is gone from it): the selected folder stays selected where it
    // is still stored, the top folder otherwise; the rows follow.
    virtual void showStoredFolders() = 0;

    // Rows edited in place: stores the cursor's row (false when refused, the
    // reason shown), adds a row with that key, deletes the cursor's row.
    virtual bool storeCursorRow() = 0;
    virtual void appendRow(int key) = 0;
    virtual void deleteCursorRow() = 0;
};

// Where the records of a catalogue are read and written. Every operation
// throws what went wrong.
class CatalogueRecords {
public:
    virtual ~CatalogueRecords() = default;
    // The stored record: a copy in memory may be older.
    virtual Record load(int key) = 0;
    // Saves the record. A folderKey other than 0 is the folder the record is
    // filed in: its row must be stored, checked in the same write, or the
    // save is refused with folder_deleted_elsewhere (record_refusals.h),
    // nothing written.
    void save(const Record& record, int folderKey = 0) { store(record, folderKey); }
    // The save of the record as work of its own, to be run later (after the
    // connection was opened anew), also when the page is gone; empty when
    // these records cannot be saved so.
    std::function<void()> laterSave(const Record& record, int folderKey = 0) {
        return storeLater(record, folderKey);
    }
    virtual void remove(int key) = 0;
    // What a query counting the records of a folder ("idCount", ?rubricId?) gives.
    virtual int countInFolder(const std::wstring& countQuery, int folderKey) = 0;

protected:
    // save and laterSave.
    virtual void store(const Record& record, int folderKey) = 0;
    virtual std::function<void()> storeLater(const Record&, int /*folderKey*/) { return {}; }
};

// "[Копия] " (translated) before text, cut to the column's width.
std::wstring copyText(const std::wstring& text, int width);

// The copy of a record as every catalogue makes it: a new record with the
// same fields, its name or code marked by copyText.
Record copyOf(const RecordRules& rules, const Record& original);

class CatalogueController {
public:
    CatalogueController(const Description& description, CatalogueRecords& records, CatalogueView& view);

    // A command of the tools or keys, by the description's ids.
    void command(int id);
    // Enter or a double click on a row: in a chooser the row is chosen,
    // on a page its record opened.
    void activate();
    // Whether a tool (or a button given a command) is enabled; empty
    // leaves it as it is.
    std::optional<bool> isEnabled(int id) const;

    // The record of the cursor's row (stored first when edited in place),
    // empty without a stored row. Errors reach the caller; a record deleted
    // elsewhere (record_deleted_elsewhere) first has the rows read anew.
    Record loadSelected();
    // The dialog over the record; OK saves it; the cursor goes to its row
    // (also after a failed save, whose error is shown; a save refused for
    // another desktop's change or deletion of the record shows the stored
    // rows first). A save that another desktop's write stopped
    // (odbc::concurrent_change_error), or whose new keys were taken even
    // after the key source moved (odbc::taken_key_error), is shown over the
    // dialog, which stays open with what the user typed. A save that met a
    // lost connection is kept, with what the user gave the record, and runs
    // once the connection is opened anew. A save refused for its folder,
    // which another desktop deleted (folder_deleted_elsewhere), keeps the
    // dialog open too: the page shows the stored folders, the refusal is
    // shown, and the record is filed in the folder then selected, where
    // one more OK stores it.
    void edit(const Record& record);
    // Files the record of the cursor's row in the folder and saves it; a
    // move that does not stand leaves the record in memory in its folder
    // (a folder deleted elsewhere: the stored folders shown, then why).
    void moveSelected(int folderKey);
    // Refuses (std::invalid_argument, "Невозможно удалить непустую папку
    // [name]") a folder that holds records.
    void refuseFolderDeletion(int folderKey, const std::wstring& folderName);

private:
    // The catalogue command an id of the description gives, if any.
    std::optional<int> commandOf(int id) const;
    std::optional<bool> isCommandEnabled(int command) const;
    void perform(int command);
    void recordCommand(int id);
    void inPlaceCommand(int id);
    void deleteSelected();
    // Runs a deletion; what refuses it is shown, explained by explainedDeletionError.
    void deleteShowingRefusal(const std::function<void()>& deletion);
    // The save's error, or none.
    std::exception_ptr trySave(const Record& record);
    // What follows a save, given its error: the rows read again, or the
    // error shown (a save that met a lost connection kept to run once the
    // connection is opened anew); then the cursor on the record. Whether
    // the save stands: stored, or kept to run later.
    bool afterSave(const Record& record, const std::exception_ptr& failure);
    // Inside a handler of a save refused for another desktop's change or
    // deletion: the rows read anew, the refusal shown.
    void showRefusal();
    // An action refused for a folder another desktop deleted: the stored
    // folders shown (and their rows), then the refusal.
    void showFolderRefusal(const std::exception_ptr& refusal);
    // The folder a save of the record requires to be stored, 0 for none.
    int folderOf(const Record& record) const;
    // The rows read anew; a failure to read them is shown.
    void refreshRowsShowingFailure();

    const Description& description_;
    CatalogueRecords& records_;
    CatalogueView& view_;
};

}  // namespace qz::Tavrin::catalogue
