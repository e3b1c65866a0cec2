#include "app/core/catalogues/rubric.h"

#include <algorithm>
#include <climits>

#include "meta/string_class.h"
#include "odbc_persistence/user_write.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "tools/translation.h"

namespace qz::Tavrin {

void RubricClass::build() {
    addAncestor<persistence::IdSupportClass>();
    addField<meta::StringClass>(L"name", &Rubric::name);
    addField<meta::StringClass>(L"root", &Rubric::root);
    addField<RubricVectorClass>(L"rubrics", &Rubric::rubrics);
}

void registerRubricClasses() {
    RubricClass::instance();
    RubricPointerClass::instance();
    RubricVectorClass::instance();
}

const std::vector<CatalogueRoot>& catalogueRoots() {
    static const std::vector<CatalogueRoot> roots = {
        {L"items", L"Изделия"},
        {L"materials", L"Материалы"},
        {L"parts", L"Детали"},
        {L"sheets", L"Листы"},
    };
    return roots;
}

namespace {

// The lowest key of a rubric whose root is key; 0 when there is none. Two
// desktops on a shared database that once both made a root agree on one.
std::int32_t findRootKey(odbc::Connection& data, const std::wstring& key) {
    auto id = std::make_shared<odbc::LongDataHolder>(
        L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
    auto root = std::make_shared<odbc::StringDataHolder>(L"root", domains::StringDomain{0, 63});
    odbc::Recordset rubrics(L"Rubric", data);
    rubrics.addColumn(std::make_shared<odbc::Column>(id, true, false));
    rubrics.addColumn(std::make_shared<odbc::Column>(root, true, false));
    rubrics.getColumn(0)->orderIndex = 1;
    root->setValue(key);
    rubrics.select(2);
    const std::int32_t found = rubrics.fetch() ? id->getValue() : 0;
    rubrics.closeCursor();
    return found;
}

}  // namespace

std::shared_ptr<Rubric> loadRubricRoot(odbc::Connection& data, const std::wstring& key,
                                       const std::wstring& rootName) {
    // A root not stored yet is made and stored in the same piece of work.
    return odbc::writeToDatabase(data, [&] {
        std::shared_ptr<Rubric> result;
        if (const std::int32_t found = findRootKey(data, key)) {
            odbc_persistence::InputODBCSerializer serializer(data, nullptr, nullptr);
            odbc_persistence::loadValue(RubricPointerClass::instance(), serializer, found, &result);
            return result;
        }
        result = std::make_shared<Rubric>();
        result->root = key;
        result->name = tools::translate(rootName);
        odbc_persistence::OutputODBCSerializer serializer(data, nullptr, nullptr);
        odbc_persistence::saveValue(RubricPointerClass::instance(), serializer, &result);
        return result;
    });
}

void saveRubricTree(odbc::Connection& data, const std::shared_ptr<Rubric>& rubric) {
    odbc_persistence::runUserWrite(data, [&] {
        odbc::writeToDatabase(data, [&] {
            std::shared_ptr<Rubric> saved = rubric;
            odbc_persistence::OutputODBCSerializer serializer(data, nullptr, nullptr);
            odbc_persistence::saveValue(RubricPointerClass::instance(), serializer, &saved);
        });
    });
}

void removeChild(Rubric& parent, const std::shared_ptr<Rubric>& child) {
    auto& children = parent.rubrics;
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

namespace {

void appendDescendants(const Rubric& rubric, std::vector<std::shared_ptr<Rubric>>& out) {
    for (const auto& child : rubric.rubrics) {
        if (!child) continue;
        out.push_back(child);
        appendDescendants(*child, out);
    }
}

}  // namespace

std::vector<std::shared_ptr<Rubric>> collectDescendants(const Rubric& rubric) {
    std::vector<std::shared_ptr<Rubric>> result;
    appendDescendants(rubric, result);
    return result;
}

}  // namespace qz::Tavrin
