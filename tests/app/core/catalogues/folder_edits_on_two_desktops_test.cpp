// Folder edits of desktop A made from a tree read before desktop B, a
// process of its own, changed the folders, on both databases: each edit
// writes only what it changes, so what B did stays; an edit is refused, with
// nothing stored, only where B changed a folder it acts on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/recording_page_view.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/database/app_database_fixture.h"
#include "app/core/orders/other_desktop.h"
#include "odbc/statement.h"
#include "pvn/pvn_classes.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using Paths = std::vector<std::wstring>;

// The folders as paths, each once, sorted.
Paths sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool isAtOrBelow(const std::wstring& path, const std::wstring& folder) {
    return path == folder || path.rfind(folder + L"/", 0) == 0;
}

std::wstring joined(const std::wstring& parent, const std::wstring& name) {
    return parent.empty() ? name : parent + L"/" + name;
}

std::wstring parentOf(const std::wstring& path) {
    const auto slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring lastNameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }

// What an edit does to the paths of a tree: the model the stored folders
// are checked against. A folder is named by its name, unique in the tree
// (empty: the top folder), wherever either desktop put it.
using PathEdit = std::function<void(Paths&)>;

std::wstring pathNamed(const Paths& paths, const std::wstring& name) {
    if (name.empty()) return name;
    for (const auto& path : paths)
        if (lastNameOf(path) == name) return path;
    ADD_FAILURE() << "no path of " << tools::toNarrow(name);
    return name;
}

PathEdit added(const std::wstring& parent, const std::wstring& name) {
    return [=](Paths& paths) { paths.push_back(joined(pathNamed(paths, parent), name)); };
}

PathEdit movedTo(const std::wstring& folder, const std::function<std::wstring(const Paths&)>& newPlace) {
    return [=](Paths& paths) {
        const std::wstring from = pathNamed(paths, folder);
        const std::wstring to = newPlace(paths);
        for (auto& path : paths)
            if (isAtOrBelow(path, from)) path = to + path.substr(from.size());
    };
}

PathEdit renamed(const std::wstring& folder, const std::wstring& name) {
    return movedTo(folder, [=](const Paths& paths) { return joined(parentOf(pathNamed(paths, folder)), name); });
}

PathEdit movedUnder(const std::wstring& folder, const std::wstring& parent) {
    return movedTo(folder, [=](const Paths& paths) { return joined(pathNamed(paths, parent), folder); });
}

PathEdit deleted(const std::wstring& folder) {
    return [=](Paths& paths) {
        const std::wstring gone = pathNamed(paths, folder);
        paths.erase(std::remove_if(paths.begin(), paths.end(),
                                   [&](const std::wstring& path) { return isAtOrBelow(path, gone); }),
                    paths.end());
    };
}

// One copy of the folders for each of A's edits, so that all of them meet
// the same change of B's, made on every copy by one process:
//   Родитель-k / Полка-k, Стеллаж-k;  Сторона-k (the record R-k);  Прочее-k
struct Copy {
    std::wstring parent, shelf, rack, side, other;
};

Copy copyNumbered(int k) {
    const std::wstring n = std::to_wstring(k);
    return {L"Родитель-" + n, L"Полка-" + n, L"Стеллаж-" + n, L"Сторона-" + n, L"Прочее-" + n};
}

// The folder of that name below root, root itself for none.
std::shared_ptr<Rubric> at(const std::shared_ptr<Rubric>& root, const std::wstring& name) {
    if (name.empty()) return root;
    for (const auto& folder : collectDescendants(*root))
        if (folder->name == name) return folder;
    ADD_FAILURE() << "no folder " << tools::toNarrow(name);
    return nullptr;
}

// What A does on its copy k, from its old tree.
struct EditHere {
    const char* what;
    std::function<void(odbc::Connection&, const std::shared_ptr<Rubric>& root, const Copy&)> run;
    std::function<PathEdit(const Copy&)> model;
};

const std::vector<EditHere>& editsHere() {
    static const std::vector<EditHere> edits = {
        {"a folder added at the top",
         [](auto& data, auto& root, const Copy& c) { addRubric(data, root, root, L"А-" + c.side); },
         [](const Copy& c) { return added(L"", L"А-" + c.side); }},
        {"a folder added under the parent",
         [](auto& data, auto& root, const Copy& c) { addRubric(data, root, at(root, c.parent), L"А"); },
         [](const Copy& c) { return added(c.parent, L"А"); }},
        {"the parent renamed",
         [](auto& data, auto& root, const Copy& c) { renameRubric(data, root, at(root, c.parent), c.parent + L" А"); },
         [](const Copy& c) { return renamed(c.parent, c.parent + L" А"); }},
        {"a folder dragged into the parent",
         [](auto& data, auto& root, const Copy& c) { moveRubric(data, root, at(root, c.side), at(root, c.parent)); },
         [](const Copy& c) { return movedUnder(c.side, c.parent); }},
        {"a folder dragged out of the parent",
         [](auto& data, auto& root, const Copy& c) { moveRubric(data, root, at(root, c.shelf), root); },
         [](const Copy& c) { return movedUnder(c.shelf, L""); }},
        {"another folder dragged",
         [](auto& data, auto& root, const Copy& c) { moveRubric(data, root, at(root, c.other), at(root, c.side)); },
         [](const Copy& c) { return movedUnder(c.other, c.side); }},
        {"the parent deleted",
         [](auto& data, auto& root, const Copy& c) { deleteRubric(data, root, at(root, c.parent), nullptr); },
         [](const Copy& c) { return deleted(c.parent); }},
    };
    return edits;
}

enum class Outcome { stored, changedThere, deletedThere };

// What B did on every copy before A's edits, and how each of A's edits ends.
struct ChangeThere {
    const char* what;
    // On B's own tree; returns where B filed R-k (a path of the copy).
    std::function<std::wstring(odbc::Connection&, const std::shared_ptr<Rubric>& root, const Copy&)> run;
    std::function<PathEdit(const Copy&)> model;
    std::vector<Outcome> outcomes;  // in the order of editsHere()
    // Where A's deletion of the parent was refused: A's page then shows the
    // stored folders, and the deletion from them is refused by the
    // catalogue as holding a record in the folder of the name returned, as
    // stored; none returned: it goes through.
    std::function<std::wstring(const Copy&)> recordFolderOnceCurrent = nullptr;
};

constexpr Outcome ok = Outcome::stored, changed = Outcome::changedThere, gone = Outcome::deletedThere;

const std::vector<ChangeThere>& changesThere() {
    static const std::vector<ChangeThere> changes = {
        {"nothing changed there", [](auto&, auto&, const Copy& c) { return c.side; },
         [](const Copy&) { return PathEdit([](Paths&) {}); }, {ok, ok, ok, ok, ok, ok, ok}},
        // B's folders and the record it filed into one stay whatever A does;
        // only the deletion of their parent, which A shows empty, is refused.
        {"a folder added there",
         [](auto& data, auto& root, const Copy& c) {
             addRubric(data, root, root, L"Б-" + c.side);
             addRubric(data, root, at(root, c.parent), L"Б-" + c.parent);
             return L"Б-" + c.parent;
         },
         [](const Copy& c) {
             return PathEdit([c](Paths& paths) {
                 added(L"", L"Б-" + c.side)(paths);
                 added(c.parent, L"Б-" + c.parent)(paths);
             });
         },
         {ok, ok, ok, ok, ok, ok, changed},
         [](const Copy& c) { return L"Б-" + c.parent; }},
        {"the parent renamed there",
         [](auto& data, auto& root, const Copy& c) {
             renameRubric(data, root, at(root, c.parent), c.parent + L" Б");
             return c.side;
         },
         [](const Copy& c) { return renamed(c.parent, c.parent + L" Б"); }, {ok, changed, changed, changed, ok, ok, changed},
         [](const Copy&) { return std::wstring(); }},
        {"a folder moved away there",
         [](auto& data, auto& root, const Copy& c) {
             moveRubric(data, root, at(root, c.shelf), at(root, c.side));
             return c.side;
         },
         [](const Copy& c) { return movedUnder(c.shelf, c.side); }, {ok, ok, ok, ok, changed, ok, changed},
         [](const Copy&) { return std::wstring(); }},
        {"a folder deleted there",
         [](auto& data, auto& root, const Copy& c) {
             deleteRubric(data, root, at(root, c.rack), nullptr);
             return c.side;
         },
         [](const Copy& c) { return deleted(c.rack); }, {ok, ok, ok, ok, ok, ok, gone},
         [](const Copy&) { return std::wstring(); }},
        // A deletion of their parent would delete B's folder unseen, or be
        // refused as holding a record under a name no longer stored.
        {"an empty subfolder renamed there",
         [](auto& data, auto& root, const Copy& c) {
             renameRubric(data, root, at(root, c.rack), c.rack + L" Б");
             return c.side;
         },
         [](const Copy& c) { return renamed(c.rack, c.rack + L" Б"); }, {ok, ok, ok, ok, ok, ok, changed},
         [](const Copy&) { return std::wstring(); }},
        {"a subfolder renamed there holding a record",
         [](auto& data, auto& root, const Copy& c) {
             renameRubric(data, root, at(root, c.shelf), c.shelf + L" Б");
             return c.shelf + L" Б";
         },
         [](const Copy& c) { return renamed(c.shelf, c.shelf + L" Б"); }, {ok, ok, ok, ok, changed, ok, changed},
         [](const Copy& c) { return c.shelf + L" Б"; }},
    };
    return changes;
}

const wchar_t* textOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::changedThere:
            return folderChangedElsewhereText;
        case Outcome::deletedThere:
            return folderDeletedElsewhereText;
        default:
            return L"";
    }
}

template <class Backend>
class FolderEditsOnTwoDesktopsTest : public AppDatabaseTest<Backend> {
protected:
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->start();
        tool = cutting::testing::machine(0.004);
        board = pvn::testing::material(L"ЛДСП Бук");
        this->template save<cutting::ToolClass>(tool);
        this->template save<pvn::MaterialClass>(board);
    }

    // One copy of the folders per edit of A's, numbered from first, each
    // with its record R-k in Сторона-k: the format keys of the records.
    std::vector<std::int32_t> makeCopies(int first) {
        odbc::Connection& data = this->app->getDataConnection();
        const auto root = loadRubricRoot(data, L"sheets", L"Листы");
        std::vector<std::int32_t> formats;
        for (std::size_t j = 0; j < editsHere().size(); ++j) {
            const Copy c = copyNumbered(first + static_cast<int>(j));
            const std::pair<std::wstring, std::wstring> made[] = {
                {L"", c.parent}, {c.parent, c.shelf}, {c.parent, c.rack}, {L"", c.side}, {L"", c.other}};
            for (const auto& [parent, name] : made) addRubric(data, root, at(root, parent), name);
            auto stock = sheetStockOf(board, tool);
            stock->sheetBatch->sheetScheme->label = L"R-" + c.side;
            stock->sheetBatch->sheetScheme->rubricId = at(root, c.side)->getId();
            this->template save<pvn::SheetBalanceClass>(stock);
            formats.push_back(stock->sheetBatch->sheetScheme->getId());
        }
        return formats;
    }

    std::wstring folderOfFormat(std::int32_t format) {
        return this->column(L"SELECT rubricId FROM SheetScheme WHERE id = " + std::to_wstring(format)).at(0);
    }

    // A's deletion of the parent of the copy that met it, from the stored
    // folders as the page shows them after the refusal, asked of the
    // «Листы» catalogue as the tree asks it.
    void deleteParentOnceCurrent(const ChangeThere& there, const std::shared_ptr<Rubric>& treeOfA, int first) {
        SCOPED_TRACE("the parent deleted once the tree is current");
        const auto& edits = editsHere();
        const auto deletion = std::find_if(edits.begin(), edits.end(), [](const EditHere& edit) {
            return std::string(edit.what) == "the parent deleted";
        });
        ASSERT_NE(deletion, edits.end());
        const Copy c = copyNumbered(first + static_cast<int>(deletion - edits.begin()));
        odbc::Connection& data = this->app->getDataConnection();
        // A's old tree shows the parent as it was before B's change.
        const std::int32_t parentKey = at(treeOfA, c.parent)->getId();
        const auto current = loadRubricRoot(data, L"sheets", L"Листы");
        std::shared_ptr<Rubric> parent;
        for (const auto& folder : collectDescendants(*current))
            if (folder->getId() == parentKey) parent = folder;
        ASSERT_TRUE(parent);

        StoredRecords<pvn::SheetBalanceClass> records(CatalogueDatabase{data, this->app->getValueRegistry()});
        const auto description = catalogue::sheetStockCatalogue([](const auto&, const auto&) { return false; });
        RecordingPageView view;
        catalogue::CatalogueController controller(description, records, view);
        std::wstring told;
        try {
            deleteRubric(data, current, parent, [&](const std::shared_ptr<Rubric>& folder) {
                controller.refuseFolderDeletion(folder->getId(), folder->name);
            });
        } catch (const std::invalid_argument& refusal) {
            told = tools::toWide(refusal.what());
        }
        const std::wstring holding = there.recordFolderOnceCurrent(c);
        EXPECT_EQ(told, holding.empty() ? L"" : L"Невозможно удалить непустую папку [" + holding + L"]");
        EXPECT_EQ(this->column(L"SELECT id FROM Rubric WHERE id = " + std::to_wstring(parentKey)).size(),
                  holding.empty() ? 0u : 1u);
    }

    std::shared_ptr<cutting::Tool> tool;
    std::shared_ptr<pvn::Material> board;
};

TYPED_TEST_SUITE(FolderEditsOnTwoDesktopsTest, Backends, BackendNames);

// (a folder added, renamed, moved away, deleted there, a subfolder renamed
// there, empty or holding a record) × (a folder added at
// the top and under the parent, the parent renamed, a folder dragged into
// and out of it, another folder dragged, the parent deleted here): every
// edit that meets no change of B's to what it acts on is stored beside B's
// change; the others are refused in the program's words with nothing
// stored and A's tree as it was. No folder is lost or comes under two
// parents, and every record stays in the stored folder it was filed in. A
// deletion of the parent refused so, made again from the stored folders,
// is refused by the catalogue naming the folder that holds a record as it
// is stored, or goes through where none does.
TYPED_TEST(FolderEditsOnTwoDesktopsTest, EachEditKeepsWhatTheOtherDesktopDidAndIsRefusedOnlyWhereItChangedWhatTheEditActsOn) {
    odbc::Connection& data = this->app->getDataConnection();
    const auto& edits = editsHere();
    int first = 1;
    for (const ChangeThere& there : changesThere()) {
        SCOPED_TRACE(there.what);
        const std::vector<std::int32_t> formats = this->makeCopies(first);
        const auto treeOfA = loadRubricRoot(data, L"sheets", L"Листы");
        Paths expected = pathsOf(*treeOfA);
        Paths shownOnA = expected;

        runOnOtherDesktop(this->folderText(), [&](ApplicationData& b) {
            odbc::Connection& dataOfB = b.getDataConnection();
            const auto treeOfB = loadRubricRoot(dataOfB, L"sheets", L"Листы");
            for (std::size_t j = 0; j < edits.size(); ++j) {
                const std::wstring filed = there.run(dataOfB, treeOfB, copyNumbered(first + static_cast<int>(j)));
                odbc::Statement move(dataOfB);
                move.setText(L"UPDATE SheetScheme SET rubricId = " + std::to_wstring(at(treeOfB, filed)->getId()) +
                             L" WHERE id = " + std::to_wstring(formats[j]));
                move.execute(true);
                dataOfB.commit();
            }
        });
        std::vector<std::wstring> filedByB;
        for (std::size_t j = 0; j < edits.size(); ++j) {
            there.model(copyNumbered(first + static_cast<int>(j)))(expected);
            filedByB.push_back(this->folderOfFormat(formats[j]));
        }

        for (std::size_t j = 0; j < edits.size(); ++j) {
            SCOPED_TRACE(edits[j].what);
            const Copy c = copyNumbered(first + static_cast<int>(j));
            std::wstring told;
            try {
                edits[j].run(data, treeOfA, c);
            } catch (const folder_refused_elsewhere& refusal) {
                told = tools::toWide(refusal.what());
            }
            EXPECT_EQ(told, tools::translate(textOf(there.outcomes[j])));
            if (there.outcomes[j] == ok) {
                edits[j].model(c)(expected);
                edits[j].model(c)(shownOnA);
            }
            EXPECT_EQ(sorted(pathsOf(*treeOfA)), sorted(shownOnA));
        }
        const auto stored = loadRubricRoot(data, L"sheets", L"Листы");
        EXPECT_EQ(sorted(pathsOf(*stored)), sorted(expected));
        // Every record stays where B filed it, in a folder of the tree.
        std::vector<std::wstring> inTree;
        for (const auto& folder : collectDescendants(*stored)) inTree.push_back(std::to_wstring(folder->getId()));
        for (std::size_t j = 0; j < edits.size(); ++j) {
            SCOPED_TRACE(edits[j].what);
            EXPECT_EQ(this->folderOfFormat(formats[j]), filedByB[j]);
            EXPECT_NE(std::find(inTree.begin(), inTree.end(), filedByB[j]), inTree.end());
        }
        if (there.recordFolderOnceCurrent) this->deleteParentOnceCurrent(there, treeOfA, first);
        first += static_cast<int>(edits.size());
    }
}

// «Стеллаж», which an earlier version left linked under «Склад 1» and
// under «Склад 2» too, is shown once, under «Склад 1», where the next start
// keeps it (its first link), by a desktop that started before it was left so
// and by one started after; either renames it, adds a folder under it,
// deletes «Склад 2», moves it and deletes it as any folder, at the first
// try: nothing tells the leftover from another desktop's change.
TYPED_TEST(FolderEditsOnTwoDesktopsTest, AFolderLeftUnderTwoParentsIsShownOnceWhereTheStartKeepsItAndEditedAsAnyBeforeAndAfterIt) {
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after the next start" : "before the next start");
        const std::wstring k = restarted ? L"-2" : L"-1";
        const std::wstring first = L"Склад 1" + k, second = L"Склад 2" + k, rack = L"Стеллаж" + k,
                           shelf = L"Полка" + k, renamedRack = L"Стеллаж А" + k, box = L"Ящик" + k;
        {
            odbc::Connection& data = this->app->getDataConnection();
            const auto root = loadRubricRoot(data, L"sheets", L"Листы");
            addRubric(data, root, root, first);
            addRubric(data, root, root, second);
            addRubric(data, root, at(root, first), rack);
            addRubric(data, root, at(root, rack), shelf);
            this->run(L"INSERT INTO rubricsOfRubric (id, ownerId, valueId) VALUES (99900" + k.substr(1) + L", " +
                      std::to_wstring(at(root, second)->getId()) + L", " + std::to_wstring(at(root, rack)->getId()) +
                      L")");
        }
        odbc::Connection& data = restarted ? this->start().getDataConnection() : this->app->getDataConnection();
        const auto stored = [&] {
            Paths paths;
            for (const auto& path : pathsOf(*loadRubricRoot(data, L"sheets", L"Листы")))
                if (path.find(k) != std::wstring::npos) paths.push_back(path);
            return sorted(paths);
        };
        const auto root = loadRubricRoot(data, L"sheets", L"Листы");
        EXPECT_EQ(stored(), sorted({first, first + L"/" + rack, first + L"/" + rack + L"/" + shelf, second}));
        EXPECT_NO_THROW(renameRubric(data, root, at(root, rack), renamedRack));
        EXPECT_NO_THROW(addRubric(data, root, at(root, renamedRack), box));
        const std::wstring kept = first + L"/" + renamedRack;
        EXPECT_EQ(stored(), sorted({first, kept, kept + L"/" + shelf, kept + L"/" + box, second}));
        EXPECT_NO_THROW(deleteRubric(data, root, at(root, second), nullptr));
        EXPECT_EQ(stored(), sorted({first, kept, kept + L"/" + shelf, kept + L"/" + box}));
        EXPECT_NO_THROW(moveRubric(data, root, at(root, renamedRack), root));
        EXPECT_EQ(stored(), sorted({first, renamedRack, renamedRack + L"/" + shelf, renamedRack + L"/" + box}));
        EXPECT_NO_THROW(deleteRubric(data, root, at(root, renamedRack), nullptr));
        EXPECT_EQ(stored(), Paths{first});
        EXPECT_EQ(pathsOf(*root), pathsOf(*loadRubricRoot(data, L"sheets", L"Листы")));
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
