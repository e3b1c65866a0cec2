#pragma once
// The folders (rubrics) of the catalogues of products, materials and
// hardware, part schemes and sheet stock, and the store of their trees. A
// record lies in a folder through its column rubricId; a folder does not
// list its records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "odbc/connection.h"
#include "persistence/id_support.h"

namespace qz::Tavrin {

class Rubric : public persistence::IdSupport {
public:
    std::wstring name;
    std::wstring root;  // the catalogue key of a root; empty below it
    std::vector<std::shared_ptr<Rubric>> rubrics;
};

class RubricClass : public meta::AggregateClass<Rubric> {
public:
    static RubricClass& instance() { return meta::describedInstance<RubricClass>(); }
    RubricClass() : AggregateClass(L"class qz::Tavrin::Rubric", L"Rubric") {}
    void* newInstance() const override { return new Rubric(); }
    void build() override;
};

using RubricPointerClass = meta::SPClass<RubricClass>;
using RubricVectorClass = meta::VectorClass<RubricPointerClass>;

// Builds and registers the descriptors of this file.
void registerRubricClasses();

// A catalogue's tree: its key and the name its root gets when made.
struct CatalogueRoot {
    const wchar_t* key;
    const wchar_t* name;  // translated before use
};
// items "Изделия", materials "Материалы", parts "Детали", sheets "Листы".
const std::vector<CatalogueRoot>& catalogueRoots();

// The root of the catalogue key with its whole tree, read through a registry
// of its own (every call gives new objects); of two roots of one key, the
// one with the lowest key; a folder an earlier version left under two
// parents only where the next start keeps it. A folder is changed only by
// the edits of rubric_edits.h, each of which writes what it changes alone:
// nothing stores a tree from memory, which would bring back what other
// desktops changed since it was read. A missing root is made with the translated
// rootName, saved and committed. The read ends its transaction, whether it
// succeeds or fails.
std::shared_ptr<Rubric> loadRubricRoot(odbc::Connection& data, const std::wstring& key,
                                       const std::wstring& rootName);
// Inside a write: the stored rows of the folders of these keys (0 names
// none), locked against other writers until the write ends (on SQLite the
// file's write lock taken first); folder_deleted_elsewhere (record_refusals.h)
// when one of them has no row: another desktop deleted it.
void lockStoredFolders(odbc::Connection& data, std::vector<std::int32_t> keys);

// Drops child from parent's list; a pointer not in it changes nothing.
void removeChild(Rubric& parent, const std::shared_ptr<Rubric>& child);
// Every descendant, depth first, each before its children; not the rubric itself.
std::vector<std::shared_ptr<Rubric>> collectDescendants(const Rubric& rubric);

}  // namespace qz::Tavrin
