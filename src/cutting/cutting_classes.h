/*
 * Declares one descriptor class for each record, all from a single macro, so that they differ only
 * in the record's name. The bodies that create a record and list its members stand in the .cpp
 * file, and registerClasses sets the descriptors up.
 */
#pragma once
// Descriptors of the cutting model. Their names, type names and stored field
// names are part of the stored formats and the database.
#include "cutting/operation.h"
#include "cutting/part_scheme.h"
#include "cutting/pattern.h"
#include "cutting/pattern_node.h"
#include "cutting/sheet_scheme.h"
#include "cutting/tool.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/id_support.h"

namespace qz::cutting {

// Builds and registers every descriptor of the cutting model.
void registerClasses();

// The record's name is turned into text twice, so QZ_CUTTING_RECORD(Tool) yields "class
// qz::cutting::Tool" and "Tool"; the empty wide literal in front makes the joined literal wide.
// Renaming a record therefore changes both names. The constructor passes only names, and the
// members are added later by build.
#define QZ_CUTTING_RECORD(Name)                                                             \
    class Name##Class : public meta::AggregateClass<Name> {                                 \
    public:                                                                                 \
        static Name##Class& instance() { return meta::describedInstance<Name##Class>(); }   \
        Name##Class() : AggregateClass(L"class qz::cutting::" #Name, L"" #Name) {}         \
        void* newInstance() const override;                                                 \
        void build() override;                                                              \
    }

// Each of these needs its newInstance and build defined, as both are virtual overrides; without
// them the program does not link.
QZ_CUTTING_RECORD(Panel);
QZ_CUTTING_RECORD(PanelScheme);
QZ_CUTTING_RECORD(Sheet);
QZ_CUTTING_RECORD(Part);
QZ_CUTTING_RECORD(PartScheme);
QZ_CUTTING_RECORD(SheetScheme);
QZ_CUTTING_RECORD(SheetCutPolicy);
QZ_CUTTING_RECORD(PartBatchScheme);
QZ_CUTTING_RECORD(SheetBatchScheme);
QZ_CUTTING_RECORD(Task);
QZ_CUTTING_RECORD(IOperation);
QZ_CUTTING_RECORD(CutOperation);
QZ_CUTTING_RECORD(CutOperationScheme);
QZ_CUTTING_RECORD(TrimOperation);
QZ_CUTTING_RECORD(TrimOperationScheme);
QZ_CUTTING_RECORD(Tool);
QZ_CUTTING_RECORD(PatternNode);
QZ_CUTTING_RECORD(Pattern);
QZ_CUTTING_RECORD(PatternBatch);

#undef QZ_CUTTING_RECORD

using PartBatchSchemeReferenceVectorClass = meta::VectorClass<meta::SPClass<PartBatchSchemeClass>>;

}  // namespace qz::cutting
