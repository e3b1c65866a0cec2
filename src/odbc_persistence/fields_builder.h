#pragma once
// Turns the descriptor at the end of a mapping path into the columns of a
// recordset. It walks descriptors only: its object argument is always null.
#include "meta/class.h"
#include "odbc/recordset.h"
#include "odbc_persistence/mapping_path.h"

namespace qz::odbc_persistence {

class FieldsBuilder : public meta::IClassOperation {
public:
    FieldsBuilder(odbc::Recordset& recordset, const MappingPath& path);
    virtual ~FieldsBuilder() = default;

    void visitString(const meta::IStringClass& descriptor, void* object) override;
    void visitPointer(const meta::IXPClass& descriptor, void* object) override;
    void visitContainer(const meta::IContainerClass& descriptor, void* object) override;
    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override;
    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override;

private:
    odbc::Recordset& recordset;
    MappingPath path;
};

}  // namespace qz::odbc_persistence
