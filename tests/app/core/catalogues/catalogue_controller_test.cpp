// The catalogue controller without a window or a database: Add, Open, Copy,
// Delete and Move of records, the folder refusal, rows edited in place, the
// choose mode and when each tool is enabled, over a view and a record store
// that write down what they were asked.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_records.h"
#include "app/core/catalogues/record_refusals.h"
#include "odbc/concurrent_write.h"
#include "odbc/handle.h"
#include "odbc/odbc_error.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::catalogue {
namespace {

struct Card {
    int id = 0;
    std::wstring name = L"Новая";
    int folder = 0;
    std::vector<int> lines;
    std::int32_t getId() const { return id; }
    std::int32_t peekId() const { return id; }
    std::shared_ptr<Card> clone() const {
        auto copy = std::make_shared<Card>(*this);
        copy->id = 0;
        return copy;
    }
};

class RecordingView : public CatalogueView {
public:
    bool chooseMode() const override { return choosing; }
    int selectedKey() const override { return cursorKey; }
    int rowCount() const override { return rows; }
    bool folderSelected() const override { return hasFolder; }
    bool folderIsRoot() const override { return rootFolder; }
    int selectedFolderKey() override { return folderKey; }
    void refreshRows() override { ++refreshes; }
    void selectByKey(int key) override { selected.push_back(key); }
    bool ask(const std::wstring& question) override {
        questions.push_back(question);
        return answer;
    }
    void showError(const std::exception_ptr& error) override {
        ++errors;
        lastError = error;
        refreshesBeforeError = refreshes;
        storedFoldersShownBeforeError = storedFoldersShown;
    }
    bool saveOnceReopened(std::function<void()>) override {
        ++keptSaves;
        return true;
    }
    void endChooser() override { ++chooserEnds; }
    void addFolder(const std::wstring& name) override { addedFolders.push_back(name); }
    void deleteSelectedFolder() override {
        ++deletedFolders;
        if (folderDeletionRefusal) std::rethrow_exception(folderDeletionRefusal);
    }
    void showStoredFolders() override {
        ++storedFoldersShown;
        if (folderOnceStoredShown) folderKey = *folderOnceStoredShown;
    }
    bool storeCursorRow() override {
        ++rowStores;
        return rowStored;
    }
    void appendRow(int key) override { appended.push_back(key); }
    void deleteCursorRow() override { ++rowDeletes; }

    bool choosing = false;
    int cursorKey = -1;
    int rows = 0;
    bool hasFolder = true;
    bool rootFolder = false;
    int folderKey = 7;
    bool answer = true;
    bool rowStored = true;
    int keptSaves = 0;
    std::exception_ptr lastError, folderDeletionRefusal;
    int refreshesBeforeError = 0;
    int refreshes = 0, errors = 0, chooserEnds = 0, deletedFolders = 0, rowStores = 0, rowDeletes = 0;
    int storedFoldersShown = 0, storedFoldersShownBeforeError = 0;
    // The folder selected once the tree shows the stored folders, if not the same.
    std::optional<int> folderOnceStoredShown;
    std::vector<int> selected, appended;
    std::vector<std::wstring> questions, addedFolders;
};

odbc::odbc_error databaseError() { return odbc::odbc_error(odbc::Handle::null(), "refused"); }

std::wstring errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return tools::toWide(e.what());
    }
}

class MemoryRecords : public CatalogueRecords {
public:
    Record load(int key) override { return stored.at(key); }
    void store(const Record& record, int folderKey) override {
        if (failSave) throw databaseError();
        if (goneFolders.count(folderKey)) throw folder_deleted_elsewhere();
        if (conflictingSaves > 0) {
            --conflictingSaves;
            throw odbc::concurrent_change_error();
        }
        auto card = recordAs<Card>(record);
        if (saveRefusal) {
            if (folderReadAnew) card->folder = *folderReadAnew;
            std::rethrow_exception(saveRefusal);
        }
        if (card->id == 0) card->id = nextKey++;
        ++saves;
        stored[card->id] = card;
    }
    void remove(int key) override {
        if (deleteRefusal) std::rethrow_exception(deleteRefusal);
        stored.erase(key);
    }
    int countInFolder(const std::wstring& query, int folderKey) override {
        countQueries.push_back(query);
        int count = 0;
        for (const auto& [key, card] : stored) count += card->folder == folderKey;
        return count;
    }

    std::map<int, std::shared_ptr<Card>> stored;
    int nextKey = 100;
    int saves = 0;
    bool failSave = false;
    // Saves that another desktop's write stops, the first ones.
    int conflictingSaves = 0;
    std::exception_ptr saveRefusal, deleteRefusal;
    // The folder another desktop filed the record in, which the refusal of
    // the save for its change reads into the record in memory.
    std::optional<int> folderReadAnew;
    std::vector<std::wstring> countQueries;
    // Folders another desktop deleted: a save that requires one is refused.
    std::set<int> goneFolders;
};

class CatalogueControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        description.folders = Folders{L"cards", L"Карточки", L"CardsPanel", L"count cards"};
        description.deleteQuestion = L"Удалить карточку?";
        TypedRules<Card> rules;
        rules.copyMark = [](Card& card) -> std::wstring& { return card.name; };
        rules.copyMarkWidth = 12;
        rules.fileIn = [](Card& card, int folder) { return std::exchange(card.folder, folder); };
        rules.folderOf = [](Card& card) { return card.folder; };
        // The user types, then presses OK up to okPresses times while the
        // dialog stays open, and cancels after that.
        rules.edit = [this](const std::shared_ptr<Card>& card, const OkStep& onOk) {
            edited.push_back(card);
            if (typed) card->name = *typed;
            if (!accept) return false;
            for (int press = 0; press < okPresses; ++press) {
                namesAtOk.push_back(card->name);
                if (!onOk || onOk()) return true;
            }
            return false;
        };
        description.records = recordRules(rules);
        auto stored = std::make_shared<Card>();
        stored->id = 5;
        stored->name = L"Шкаф";
        stored->folder = 7;
        stored->lines = {1, 2};
        records.stored[5] = stored;
    }

    CatalogueController controller() { return CatalogueController(description, records, view); }

    Description description;
    MemoryRecords records;
    RecordingView view;
    std::vector<std::shared_ptr<Card>> edited;
    std::optional<std::wstring> typed;
    bool accept = true;
    int okPresses = 1;
    std::vector<std::wstring> namesAtOk;
};

TEST_F(CatalogueControllerTest, AddFilesANewRecordInTheFolderAndSelectsItOnceSaved) {
    view.folderKey = 9;
    typed = L"Стол";
    controller().command(addRecord);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]->folder, 9);
    EXPECT_EQ(records.stored.at(100)->name, L"Стол");
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.selected, std::vector<int>{100});
}

TEST_F(CatalogueControllerTest, CancelSavesNothingAndOpenGivesTheStoredRecord) {
    accept = false;
    view.cursorKey = 5;
    controller().command(openRecord);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], records.stored.at(5));  // the live record, not a copy
    EXPECT_EQ(view.refreshes, 0);
    EXPECT_TRUE(view.selected.empty());
}

TEST_F(CatalogueControllerTest, ACopyIsANewRecordMarkedAndCutToTheColumnLeavingTheOriginal) {
    view.cursorKey = 5;
    auto c = controller();
    c.command(copyRecord);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_NE(edited[0], records.stored.at(5));
    EXPECT_EQ(records.stored.at(100)->name, L"[Копия] Шкаф");
    EXPECT_EQ(records.stored.at(100)->lines, (std::vector<int>{1, 2}));
    EXPECT_EQ(records.stored.at(5)->name, L"Шкаф");
    // A copy of the copy: the prefix again, the end cut at the width of 12.
    view.cursorKey = 100;
    c.command(copyRecord);
    EXPECT_EQ(records.stored.at(101)->name, L"[Копия] [Коп");
}

TEST_F(CatalogueControllerTest, DeleteAsksFirstAndAFailedDeleteIsShownOnceAndKeepsTheRows) {
    view.cursorKey = 5;
    view.answer = false;
    auto c = controller();
    c.command(deleteRecord);
    EXPECT_EQ(view.questions, std::vector<std::wstring>{L"Удалить карточку?"});
    EXPECT_EQ(records.stored.count(5), 1u);

    // The database's refusal and the mapping's (a record still in use) are
    // shown once alike, the rows as they were.
    view.answer = true;
    int shown = 0;
    for (const auto& refusal : {std::make_exception_ptr(databaseError()),
                                std::make_exception_ptr(std::logic_error("still in use")),
                                std::make_exception_ptr(odbc::concurrent_change_error())}) {
        records.deleteRefusal = refusal;
        c.command(deleteRecord);
        EXPECT_EQ(view.errors, ++shown);
        EXPECT_EQ(view.refreshes, 0);
        EXPECT_EQ(records.stored.count(5), 1u);
    }

    records.deleteRefusal = nullptr;
    c.command(deleteRecord);
    EXPECT_EQ(records.stored.count(5), 0u);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.errors, 3);
}

TEST_F(CatalogueControllerTest, AFailedSaveIsShownOnceAndTheCursorStillFollowsTheRecord) {
    view.cursorKey = 5;
    records.failSave = true;
    typed = L"Комод";
    controller().command(openRecord);
    EXPECT_EQ(view.errors, 1);
    EXPECT_EQ(view.keptSaves, 0);  // not a lost connection
    EXPECT_EQ(view.refreshes, 0);
    EXPECT_EQ(view.selected, std::vector<int>{5});
    EXPECT_EQ(records.stored.at(5)->name, L"Комод");  // in memory as the dialog left it
}

// The save found the record changed or deleted by another desktop and wrote
// nothing: the page shows the stored rows, then the refusal, once.
TEST_F(CatalogueControllerTest, ASaveRefusedForAnotherDesktopsChangeShowsTheStoredRowsAndSaysSo) {
    const std::exception_ptr refusals[] = {std::make_exception_ptr(record_changed_elsewhere()),
                                           std::make_exception_ptr(record_deleted_elsewhere())};
    for (const auto& refusal : refusals) {
        view = RecordingView();
        view.cursorKey = 5;
        records.saveRefusal = refusal;
        controller().command(openRecord);
        EXPECT_EQ(view.errors, 1);
        EXPECT_EQ(view.lastError, refusal);
        EXPECT_EQ(view.refreshesBeforeError, 1);
        EXPECT_EQ(view.keptSaves, 0);
        EXPECT_EQ(view.selected, std::vector<int>{5});
    }
}

// The save on OK met another desktop's write of the same rows: the box
// says so over the dialog, which stays open with what was typed; the next
// OK stores it, or Cancel leaves the record unsaved. A new record alike.
TEST_F(CatalogueControllerTest, ASaveStoppedByAnotherDesktopKeepsTheDialogOpenWithWhatWasTyped) {
    const struct Case {
        const char* what;
        int command;
        int okPresses;
        bool stored;
    } cases[] = {{"open, OK again", openRecord, 2, true},
                 {"open, then Cancel", openRecord, 1, false},
                 {"add, OK again", addRecord, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        view.cursorKey = 5;
        edited.clear();
        namesAtOk.clear();
        records.stored.at(5)->name = L"Шкаф";
        records.conflictingSaves = 1;
        records.saves = 0;
        records.nextKey = 100;
        typed = L"Комод";
        okPresses = c.okPresses;
        controller().command(c.command);
        EXPECT_EQ(edited.size(), 1u);  // one dialog, kept open
        EXPECT_EQ(namesAtOk, std::vector<std::wstring>(c.okPresses, L"Комод"));
        ASSERT_EQ(view.errors, 1);
        EXPECT_EQ(errorText(view.lastError), tools::translate(odbc::concurrentChangeText));
        EXPECT_EQ(view.keptSaves, 0);
        const int key = c.command == addRecord ? 100 : 5;
        EXPECT_EQ(records.saves, c.stored ? 1 : 0);
        if (c.stored) EXPECT_EQ(records.stored.at(key)->name, L"Комод");
        EXPECT_EQ(view.refreshes, c.stored ? 1 : 0);
        if (c.stored) EXPECT_EQ(view.selected, std::vector<int>{key});
    }
}

// Filed in another folder without a dialog, the save refused: the box,
// nothing stored, and the record in memory back in its folder, where a later
// save that reaches it would store the move unseen. A refusal for another
// desktop's change read the record anew: it keeps the folder read.
TEST_F(CatalogueControllerTest, ARefusedMoveSaysSoStoresNothingAndLeavesTheRecordInItsFolder) {
    const std::wstring concurrent = tools::translate(odbc::concurrentChangeText);
    const struct Case {
        const char* what;
        std::function<void(MemoryRecords&)> refuse;
        std::wstring shown;  // any text when empty
        int refreshes;
        int folder;
    } cases[] = {{"stopped by another desktop's write", [](MemoryRecords& r) { r.conflictingSaves = 2; },
                  concurrent, 0, 7},
                 {"refused by the database", [](MemoryRecords& r) { r.failSave = true; }, L"", 0, 7},
                 {"refused for another desktop's change",
                  [](MemoryRecords& r) {
                      r.saveRefusal = std::make_exception_ptr(record_changed_elsewhere());
                      r.folderReadAnew = 9;
                  },
                  L"", 1, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        view.cursorKey = 5;
        records.stored.at(5)->folder = 7;
        c.refuse(records);
        controller().moveSelected(3);
        ASSERT_EQ(view.errors, 1);
        if (!c.shown.empty()) {
            EXPECT_EQ(errorText(view.lastError), c.shown);
        }
        EXPECT_EQ(view.refreshes, c.refreshes);
        EXPECT_EQ(records.saves, 0);
        EXPECT_EQ(records.stored.at(5)->folder, c.folder);
        records.conflictingSaves = 0;
        records.failSave = false;
        records.saveRefusal = nullptr;
        records.folderReadAnew.reset();
    }
}

TEST_F(CatalogueControllerTest, ARowDroppedOnAFolderMovesItsRecordWithoutADialog) {
    view.cursorKey = 5;
    controller().moveSelected(3);
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(records.stored.at(5)->folder, 3);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.selected, std::vector<int>{5});

    view.cursorKey = -1;
    controller().moveSelected(4);
    EXPECT_EQ(records.stored.at(5)->folder, 3);
}

// Folder 3 was deleted on another desktop; the tree, read anew, then selects
// the top folder 1. A row dropped on folder 3, a new record's OK in it and
// the folder's deletion each show the stored folders, then say why, once;
// nothing is stored there. The dropped record stays in its folder 7 in
// memory; the new record's dialog stays open with what was typed, and one
// more OK stores it in folder 1.
TEST_F(CatalogueControllerTest, AnActionOnAFolderDeletedElsewhereShowsTheStoredFoldersThenSaysSo) {
    const struct Case {
        const char* what;
        int command;  // 0: the row dropped on folder 3
        int dialogs;
    } cases[] = {{"a row dropped on it", 0, 0}, {"a new record's OK, then OK again", addRecord, 1},
                 {"deleted", deleteFolder, 0}};
    records.goneFolders = {3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        view.cursorKey = 5;
        view.folderKey = 3;
        view.folderOnceStoredShown = 1;
        view.folderDeletionRefusal = std::make_exception_ptr(folder_deleted_elsewhere());
        edited.clear();
        namesAtOk.clear();
        records.saves = 0;
        typed = L"Комод";
        okPresses = 2;
        if (c.command)
            controller().command(c.command);
        else
            controller().moveSelected(3);
        EXPECT_EQ(edited.size(), static_cast<std::size_t>(c.dialogs));
        EXPECT_EQ(view.storedFoldersShownBeforeError, 1);
        ASSERT_EQ(view.errors, 1);
        EXPECT_EQ(errorText(view.lastError), tools::translate(folderDeletedElsewhereText));
        EXPECT_EQ(records.stored.at(5)->folder, 7);
        EXPECT_EQ(records.saves, c.dialogs);
        if (c.dialogs == 0) continue;
        EXPECT_EQ(namesAtOk, (std::vector<std::wstring>{L"Комод", L"Комод"}));
        EXPECT_EQ(records.stored.at(edited[0]->id)->folder, 1);
        EXPECT_EQ(records.stored.at(edited[0]->id)->name, L"Комод");
    }
}

TEST_F(CatalogueControllerTest, AFolderHoldingRecordsIsRefusedByName) {
    auto c = controller();
    EXPECT_NO_THROW(c.refuseFolderDeletion(8, L"Пустая"));
    try {
        c.refuseFolderDeletion(7, L"Кухни");
        FAIL() << "a folder with a record was not refused";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "Невозможно удалить непустую папку [Кухни]");
    }
    EXPECT_EQ(records.countQueries, (std::vector<std::wstring>{L"count cards", L"count cards"}));
}

TEST_F(CatalogueControllerTest, EnterChoosesInAChooserAndOpensOnAPage) {
    view.cursorKey = 5;
    auto c = controller();
    c.command(activateRecord);
    EXPECT_EQ(edited.size(), 1u);
    view.choosing = true;
    c.activate();  // a double click
    EXPECT_EQ(edited.size(), 1u);
    EXPECT_EQ(view.chooserEnds, 1);
}

// The orders journal numbers its commands itself (Delete 4097, Open 4098,
// the check box 4099) and is always a chooser: Open, Enter and a double
// click choose, also without a row; Open, Delete and the dialog's OK button
// need a row with a key; no other id is a command of it.
TEST_F(CatalogueControllerTest, TheJournalsOwnIdsChooseDeleteAndFollowTheRow) {
    namespace ids = journal;
    const Description d = ordersJournal();
    view.choosing = true;
    CatalogueController c(d, records, view);

    view.cursorKey = -1;
    for (const int id : {ids::openOrder, ids::deleteOrder, ids::okButton}) EXPECT_EQ(c.isEnabled(id), false);
    EXPECT_EQ(c.isEnabled(ids::showArchive), std::nullopt);
    c.command(ids::deleteOrder);  // the Delete key on no row
    EXPECT_TRUE(view.questions.empty());
    c.command(ids::openOrder);  // Enter on no row still ends the chooser
    EXPECT_EQ(view.chooserEnds, 1);

    view.cursorKey = 5;
    for (const int id : {ids::openOrder, ids::deleteOrder, ids::okButton}) EXPECT_EQ(c.isEnabled(id), true);
    c.command(ids::showArchive);  // the check box is the window's, not a command
    c.activate();
    EXPECT_EQ(view.chooserEnds, 2);
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(records.stored.count(5), 1u);

    c.command(ids::deleteOrder);
    EXPECT_EQ(view.questions, std::vector<std::wstring>{L"Удалить заказ?"});
    EXPECT_EQ(records.stored.count(5), 0u);
    EXPECT_EQ(view.refreshes, 1);
}

TEST_F(CatalogueControllerTest, KeysOfDisabledToolsDoNothing) {
    view.cursorKey = -1;
    auto c = controller();
    for (const int id : {openRecord, copyRecord, deleteRecord}) c.command(id);
    EXPECT_TRUE(edited.empty());
    EXPECT_TRUE(view.questions.empty());
    c.command(addFolder);
    EXPECT_EQ(view.addedFolders, std::vector<std::wstring>{L"Новая группа"});
}

TEST_F(CatalogueControllerTest, ToolsFollowTheRowTheFolderAndTheKindOfCatalogue) {
    struct Case {
        const char* name;
        bool folders;
        Editing editing;
        int key, rows;
        bool root;
        std::optional<bool> open, remove, deleteFolder;
    } cases[] = {
        {"folders, on a record", true, Editing::dialog, 5, 1, false, true, true, false},
        {"folders, empty folder", true, Editing::dialog, -1, 0, false, false, false, true},
        {"folders, empty root", true, Editing::dialog, -1, 0, true, false, false, false},
        {"flat list, on a record", false, Editing::dialog, 5, 1, false, true, true, std::nullopt},
        {"flat list, no row", false, Editing::dialog, -1, 0, false, false, false, std::nullopt},
        // In place 4098 deletes the row; the other tools are not the controller's.
        {"in place, on a row", false, Editing::inPlace, 5, 1, false, true, std::nullopt, std::nullopt},
        {"in place, no row", false, Editing::inPlace, -1, 0, false, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Description d = description;
        if (!c.folders) d.folders.reset();
        d.editing = c.editing;
        view.cursorKey = c.key;
        view.rows = c.rows;
        view.rootFolder = c.root;
        CatalogueController controller(d, records, view);
        EXPECT_EQ(controller.isEnabled(openRecord), c.open);
        EXPECT_EQ(controller.isEnabled(deleteRecord), c.remove);
        EXPECT_EQ(controller.isEnabled(deleteFolder), c.deleteFolder);
        EXPECT_EQ(controller.isEnabled(addRecord), c.editing == Editing::dialog ? std::optional(true)
                                                                                 : std::nullopt);
        EXPECT_EQ(controller.isEnabled(4200), std::nullopt);
    }
}

TEST_F(CatalogueControllerTest, RowsEditedInPlaceAreStoredBeforeANewRowAndDeletedOnYes) {
    description.folders.reset();
    description.editing = Editing::inPlace;
    description.deleteQuestion = L"Удалить подстановку?";
    int keys = 40;
    description.newKey = [&keys] { return keys++; };
    auto c = controller();

    c.command(addRecord);  // no row yet: nothing to store
    EXPECT_EQ(view.rowStores, 0);
    EXPECT_EQ(view.appended, std::vector<int>{40});

    view.cursorKey = 40;
    view.rowStored = false;  // the database refused the row: it stays, no new one
    c.command(addRecord);
    EXPECT_EQ(view.rowStores, 1);
    EXPECT_EQ(view.appended.size(), 1u);

    view.answer = false;
    c.command(deleteSubstitution);
    EXPECT_EQ(view.rowDeletes, 0);
    view.answer = true;
    c.command(deleteSubstitution);
    EXPECT_EQ(view.rowDeletes, 1);
    EXPECT_EQ(view.questions.back(), L"Удалить подстановку?");

    // A chooser edits nothing: Enter chooses, Insert and Delete do nothing.
    view.choosing = true;
    c.command(addRecord);
    c.command(deleteSubstitution);
    c.command(activateRecord);
    EXPECT_EQ(view.appended.size(), 1u);
    EXPECT_EQ(view.rowDeletes, 1);
    EXPECT_EQ(view.chooserEnds, 1);
}

}  // namespace
}  // namespace qz::Tavrin::catalogue
