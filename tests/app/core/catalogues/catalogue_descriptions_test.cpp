// The catalogues' descriptions without a window or a database: every
// catalogue kept through a dialog copies a record by one rule (a new record
// with parts of its own, its name or code marked "[Копия] " and cut to its
// column), files it in a folder where it has folders, and names its keys in
// its tips.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "pvn/catalogue.h"
#include "pvn/sheet_balance.h"

namespace qz::Tavrin::catalogue {
namespace {

template <class T>
EditRecord<T> noDialog() {
    return [](const std::shared_ptr<T>&, const OkStep&) { return false; };
}

// Whether the copy holds the parts its original owns as objects of its own.
template <class T>
std::function<bool(const Record&, const Record&)> ownParts(std::function<const void*(const T&)> part) {
    return [part](const Record& copy, const Record& original) {
        return part(*recordAs<T>(copy)) != part(*recordAs<T>(original));
    };
}

TEST(CatalogueDescriptionsTest, EveryCatalogueCopiesByOneRule) {
    struct Case {
        const char* name;
        Description description;
        int width;  // of the column the mark is stored in
        std::function<bool(const Record&, const Record&)> ownParts;
        std::function<int(const Record&)> folder;
    } cases[] = {
        {"products", itemsCatalogue(false, noDialog<pvn::Item>()), 127, nullptr,
         [](const Record& r) { return recordAs<pvn::Item>(r)->rubricId; }},
        {"materials", materialsCatalogue(false, noDialog<pvn::Material>()), 127, nullptr,
         [](const Record& r) { return recordAs<pvn::Material>(r)->rubricId; }},
        {"parts", partsCatalogue(false, noDialog<pvn::PartProductionScheme>()), 31,
         ownParts<pvn::PartProductionScheme>(
             [](const pvn::PartProductionScheme& p) -> const void* { return p.partScheme.get(); }),
         [](const Record& r) { return recordAs<pvn::PartProductionScheme>(r)->rubricId; }},
        {"sheet stock", sheetStockCatalogue(noDialog<pvn::SheetBalance>()), 20,
         ownParts<pvn::SheetBalance>(
             [](const pvn::SheetBalance& s) -> const void* { return s.sheetBatch->sheetScheme.get(); }),
         [](const Record& r) { return recordAs<pvn::SheetBalance>(r)->sheetBatch->sheetScheme->rubricId; }},
        {"machines", toolsCatalogue(false, noDialog<cutting::Tool>()), 127,
         ownParts<cutting::Tool>([](const cutting::Tool& t) -> const void* { return t.trimOperation.get(); }),
         nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordRules& rules = c.description.records;
        const Record original = rules.make();
        rules.copyMark(original) = L"Шкаф";
        const Record copy = copyOf(rules, original);
        EXPECT_NE(copy, original);
        EXPECT_EQ(rules.copyMark(copy), L"[Копия] Шкаф");
        EXPECT_EQ(rules.copyMark(original), L"Шкаф");
        if (c.ownParts) {
            EXPECT_TRUE(c.ownParts(copy, original));
        }

        // A name or code that leaves room for the prefix is kept whole; a
        // full-width one loses its end to it, and a copy of a copy is marked again.
        const std::wstring fitting(static_cast<std::size_t>(c.width) - 8, L'Ё');
        rules.copyMark(original) = fitting;
        EXPECT_EQ(rules.copyMark(copyOf(rules, original)), L"[Копия] " + fitting);
        rules.copyMark(original) = std::wstring(static_cast<std::size_t>(c.width), L'Ж');
        const Record full = copyOf(rules, original);
        EXPECT_EQ(rules.copyMark(full).size(), static_cast<std::size_t>(c.width));
        EXPECT_EQ(rules.copyMark(full).substr(0, 8), L"[Копия] ");
        EXPECT_EQ(rules.copyMark(copyOf(rules, copy)).substr(0, 16), L"[Копия] [Копия] ");

        EXPECT_EQ(c.description.folders.has_value(), static_cast<bool>(c.folder));
        if (c.folder) {
            rules.fileIn(copy, 42);
            EXPECT_EQ(c.folder(copy), 42);
        }
    }
}

TEST(CatalogueDescriptionsTest, TipsNameTheKeysOnAPageAndEnterChoosesInAChooser) {
    const auto tipOf = [](const Description& d, int command) {
        for (const auto& tool : d.tools)
            if (tool.command == command) return tool.tip;
        return std::wstring();
    };
    const auto page = itemsCatalogue(false, noDialog<pvn::Item>());
    EXPECT_EQ(tipOf(page, openRecord), L"Открыть для редактирования (Enter)");
    EXPECT_EQ(tipOf(page, copyRecord), L"Копировать изделие (Shift+Insert)");
    EXPECT_EQ(tipOf(page, addFolder), L"Добавить группу");
    EXPECT_EQ(tipOf(itemsCatalogue(true, noDialog<pvn::Item>()), openRecord), L"Открыть для редактирования");
    EXPECT_EQ(tipOf(toolsCatalogue(false, noDialog<cutting::Tool>()), deleteRecord), L"Удалить станок (Delete)");
    EXPECT_EQ(page.keys.size(), 4u);

    // Substitutions are edited in place; a chooser of them only chooses.
    const auto substitutions = substitutionsCatalogue(false, [] { return 1; });
    EXPECT_EQ(substitutions.editing, Editing::inPlace);
    EXPECT_EQ(tipOf(substitutions, deleteSubstitution), L"Удалить подстановку (Delete)");
    const auto chooser = substitutionsCatalogue(true, [] { return 1; });
    EXPECT_TRUE(chooser.tools.empty());
    ASSERT_EQ(chooser.keys.size(), 1u);
    EXPECT_EQ(chooser.keys[0].command, activateRecord);
}

}  // namespace
}  // namespace qz::Tavrin::catalogue
