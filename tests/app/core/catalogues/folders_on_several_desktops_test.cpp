// Desktops that edit one «Листы» folder tree at once, each a process of its
// own that re-reads its tree only after a refusal or now and then, as users
// do: every folder told made stays until a deletion of it is told, every
// stored name is one told done, no folder comes under two parents or out
// of the tree, no record is left in a folder that is gone, the user reads
// only the program's words, and on PostgreSQL no two desktops' edits
// deadlock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/stored_folders.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/desktop_process.h"
#include "odbc/concurrent_write.h"
#include "odbc/database_work.h"
#include "odbc/statement.h"
#include "odbc_persistence/user_write.h"
#include "pvn/pvn_classes.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

constexpr int desktops = 4;
constexpr int recordsPerDesktop = 2;

// How long the desktops work: QZ_DESKTOPS_SECONDS, 4 by default.
std::chrono::seconds workLength() {
    const char* set = std::getenv("QZ_DESKTOPS_SECONDS");
    return std::chrono::seconds(set && std::atoi(set) > 0 ? std::atoi(set) : 4);
}

std::int32_t countIn(odbc::Connection& data, std::int32_t folder) {
    odbc::Recordset rows(L"", data);
    rows.executeQuery(L"SELECT COUNT(*) AS filed FROM SheetScheme WHERE rubricId = " + std::to_wstring(folder));
    const bool found = rows.fetch();
    const std::wstring count = found ? rows.getColumn(0)->holder->getAsString() : L"0";
    rows.closeCursor();
    return std::stoi(count);
}

// One desktop's day: random folder edits and records filed, the tree read
// anew after a refusal and every second. Its report, line by line: "M key
// name" for a folder told made, "D key" told deleted, "R key name" told renamed,
// "E text" for anything the user would read but a refusal of the program's.
std::string workOfDesktop(ApplicationData& app, int desktop, const std::vector<std::int32_t>& formats) {
    odbc::Connection& data = app.getDataConnection();
    std::mt19937 random(static_cast<unsigned>(desktop) * 7919u + 1u);
    std::ostringstream report;
    report << "ok";
    auto tree = loadRubricRoot(data, L"sheets", L"Листы");
    auto readAt = std::chrono::steady_clock::now();
    const auto end = readAt + workLength();
    int made = 0;
    const std::set<std::string> refusals = {tools::toNarrow(tools::translate(folderDeletedElsewhereText)),
                                            tools::toNarrow(tools::translate(folderChangedElsewhereText))};
    while (std::chrono::steady_clock::now() < end) {
        const auto folders = collectDescendants(*tree);
        const auto pick = [&](bool rootToo) -> std::shared_ptr<Rubric> {
            const std::size_t count = folders.size() + (rootToo ? 1 : 0);
            if (count == 0) return nullptr;
            const std::size_t at = random() % count;
            return at < folders.size() ? folders[at] : tree;
        };
        bool readAgain = false;
        try {
            switch (random() % 6) {
                case 0:
                case 1: {
                    const std::wstring name = L"Д" + std::to_wstring(desktop) + L"-" + std::to_wstring(++made);
                    report << "\nM " << addRubric(data, tree, pick(true), name)->getId() << " "
                           << tools::toNarrow(name);
                    break;
                }
                case 2: {
                    const auto folder = pick(false);
                    const std::wstring name = L"Р" + std::to_wstring(desktop) + L"-" + std::to_wstring(++made);
                    if (folder && renameRubric(data, tree, folder, name))
                        report << "\nR " << folder->getId() << " " << tools::toNarrow(name);
                    break;
                }
                case 3: {
                    const auto dragged = pick(false);
                    if (dragged) moveRubric(data, tree, dragged, pick(true));
                    break;
                }
                case 4: {
                    const auto folder = pick(false);
                    if (!folder) break;
                    std::vector<std::int32_t> gone;
                    const auto empty = [&](const std::shared_ptr<Rubric>& asked) {
                        if (countIn(data, asked->getId()) > 0) throw std::invalid_argument("not empty");
                        gone.push_back(asked->getId());
                    };
                    if (deleteRubric(data, tree, folder, empty))
                        for (const std::int32_t key : gone) report << "\nD " << key;
                    break;
                }
                default: {
                    // A record filed into a folder, as a record's save files
                    // it: the folder's row locked, stored or refused.
                    const auto folder = pick(true);
                    const std::int32_t format = formats[random() % formats.size()];
                    odbc_persistence::runUserWrite(data, [&] {
                        odbc::writeToDatabase(data, [&] {
                            lockStoredFolders(data, {folder->getId()});
                            odbc::Statement file(data);
                            file.setText(L"UPDATE SheetScheme SET rubricId = " + std::to_wstring(folder->getId()) +
                                         L" WHERE id = " + std::to_wstring(format));
                            file.execute(true);
                        });
                    });
                }
            }
        } catch (const std::invalid_argument&) {
            // A folder that holds records, as the page refuses it.
        } catch (const odbc::concurrent_change_error&) {
            // The program's words for a write that waited past its budget
            // (on SQLite, the busy timeout of a file others keep writing):
            // nothing was written, the user repeats it.
            readAgain = true;
        } catch (const std::exception& error) {
            readAgain = true;
            if (!refusals.count(error.what())) report << "\nE " << error.what();
        }
        if (readAgain || std::chrono::steady_clock::now() - readAt > std::chrono::seconds(1)) {
            tree = loadRubricRoot(data, L"sheets", L"Листы");
            readAt = std::chrono::steady_clock::now();
        }
    }
    return report.str();
}

template <class Backend>
class FoldersOnSeveralDesktopsTest : public AppDatabaseTest<Backend> {
protected:
    int deadlocks() {
        if (this->onSqlite()) return 0;
        return std::stoi(this->column(L"SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()").at(0));
    }
};

TYPED_TEST_SUITE(FoldersOnSeveralDesktopsTest, Backends, BackendNames);

TYPED_TEST(FoldersOnSeveralDesktopsTest, RandomFolderEditsOfSeveralDesktopsKeepEveryFolderAndRecordWhereItWasToldToBe) {
    odbc::Connection& data = this->start().getDataConnection();
    const auto tool = cutting::testing::machine(0.004);
    const auto board = pvn::testing::material(L"ЛДСП Бук");
    this->template save<cutting::ToolClass>(tool);
    this->template save<pvn::MaterialClass>(board);
    const auto root = loadRubricRoot(data, L"sheets", L"Листы");
    std::set<std::int32_t> expected;
    std::map<std::int32_t, std::set<std::wstring>> namesTold;
    for (const wchar_t* name : {L"Склад", L"Обрезки", L"Плиты"}) {
        const auto folder = addRubric(data, root, root, name);
        expected.insert(folder->getId());
        namesTold[folder->getId()].insert(name);
    }
    std::vector<std::int32_t> formats;
    for (int i = 0; i < desktops * recordsPerDesktop; ++i) {
        auto stock = sheetStockOf(board, tool);
        stock->sheetBatch->sheetScheme->rubricId = root->getId();
        this->template save<pvn::SheetBalanceClass>(stock);
        formats.push_back(stock->sheetBatch->sheetScheme->getId());
    }
    const int deadlocksBefore = this->deadlocks();

    DesktopProcesses running;
    for (int desktop = 1; desktop <= desktops; ++desktop)
        running.start([folder = this->folderText(), desktop, formats] {
            ApplicationData app;
            app.openDatabase(folder);
            return workOfDesktop(app, desktop, formats);
        });
    // Whatever order the desktops' reports come in, a folder told deleted
    // stays deleted.
    std::set<std::int32_t> told, deletedTold;
    for (const DesktopOutcome& outcome : running.wait(workLength() + std::chrono::seconds(120))) {
        ASSERT_EQ(outcome.status, 0) << outcome.report;
        std::istringstream lines(outcome.report);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("E ", 0) == 0) ADD_FAILURE() << "the user read: " << line.substr(2);
            std::istringstream fields(line);
            std::string kind, name;
            std::int32_t key = 0;
            if (!(fields >> kind >> key)) continue;
            fields >> name;
            if (kind == "D") deletedTold.insert(key);
            if (kind == "M") expected.insert(key);
            if (kind == "M" || kind == "R") {
                namesTold[key].insert(tools::toWide(name));
                told.insert(key);
            }
        }
    }
    for (const std::int32_t key : deletedTold) expected.erase(key);

    // The stored tree: every folder once, under one parent, reached from the top.
    const StoredFolders stored = odbc::readFromDatabase(data, [&] { return readStoredFolders(data); });
    const std::set<std::int32_t> reached = stored.below(root->getId());
    std::set<std::int32_t> storedBelowRoot;
    for (const auto& [key, name] : stored.names) storedBelowRoot.insert(key);
    for (const auto& top : catalogueRoots()) storedBelowRoot.erase(loadRubricRoot(data, top.key, top.name)->getId());
    EXPECT_EQ(storedBelowRoot, expected) << "folders lost or left undeleted";
    EXPECT_EQ(reached, expected) << "folders out of the tree";
    for (const std::int32_t key : expected) {
        const auto parents = stored.parents.find(key);
        EXPECT_EQ(parents == stored.parents.end() ? 0u : parents->second.size(), 1u) << "folder " << key;
    }
    EXPECT_EQ(reached.count(root->getId()), 0u) << "the top folder under another";
    for (const std::int32_t key : expected) {
        if (!stored.contains(key)) continue;
        EXPECT_EQ(namesTold[key].count(stored.names.at(key)), 1u)
            << "folder " << key << " holds a name never told: " << tools::toNarrow(stored.names.at(key));
    }
    for (const std::int32_t format : formats) {
        const std::wstring folder =
            this->column(L"SELECT rubricId FROM SheetScheme WHERE id = " + std::to_wstring(format)).at(0);
        const std::int32_t key = std::stoi(folder);
        EXPECT_TRUE(key == root->getId() || expected.count(key)) << "a record in folder " << key << ", which is gone";
    }
    EXPECT_EQ(this->deadlocks(), deadlocksBefore);
    EXPECT_FALSE(told.empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
