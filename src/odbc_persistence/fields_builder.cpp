/*
 * Adds to a recordset the columns that a descriptor needs, by visiting it. Aggregates recurse into
 * their ancestors and fields, and the path grows by a field while that field is visited; the leaf
 * visits ask the Mapper for a column name by that path. Collections add nothing here.
 */
#include "odbc_persistence/fields_builder.h"

#include <cfloat>
#include <climits>

#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "odbc_persistence/mapper.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

using odbc::Column;

// Width of the class column beside an unbound reference.
constexpr std::uint32_t classColumnWidth = 63;

// Descriptors are told apart by address, against the single instance of each class, so a primitive
// class added later needs a branch here or its mapping throws. The lower limits are written
// -FLT_MAX and -DBL_MAX because FLT_MIN and DBL_MIN are the smallest positive normal values, not
// the most negative ones.
std::shared_ptr<odbc::IDataHolder> primitiveHolder(const meta::IPrimitiveClass& descriptor,
                                                   const std::wstring& name) {
    if (&descriptor == &meta::BoolClass::instance())
        return std::make_shared<odbc::BoolDataHolder>(name);
    if (&descriptor == &meta::IntClass::instance())
        return std::make_shared<odbc::LongDataHolder>(
            name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    if (&descriptor == &meta::FloatClass::instance())
        return std::make_shared<odbc::FloatDataHolder>(
            name, domains::SingleFloatingPointDomain(5, name, FLT_MIN, -FLT_MAX, FLT_MAX, 1.0f));
    if (&descriptor == &meta::DoubleClass::instance())
        return std::make_shared<odbc::DoubleDataHolder>(
            name, domains::FloatingPointDomain(5, name, DBL_MIN, -DBL_MAX, DBL_MAX, 1.0));
    QZ_THROW(std::logic_error, L"Неизвестный простой тип");
}

}  // namespace

FieldsBuilder::FieldsBuilder(odbc::Recordset& recordset, const MappingPath& path)
    : recordset(recordset), path(path) {}

void FieldsBuilder::visitAggregate(const meta::IAggregateClass& descriptor, void*) {
    // Ancestors are walked with the path unchanged, so inherited fields become columns of the same
    // row, ahead of the class's own.
    for (const auto& ancestor : descriptor.getAncestors())
        ancestor->getClass().accept(*this, nullptr);
    for (const auto& [name, field] : descriptor.getFields()) {
        // The key column stands in for every field named "id".
        if (name == L"id") continue;
        path.append(*field);
        field->getClass().accept(*this, nullptr);
        path.removeLast();
    }
}

void FieldsBuilder::visitPrimitive(const meta::IPrimitiveClass& descriptor, void*) {
    const std::wstring name = Mapper::instance().getName(path, columnNameKind);
    recordset.addColumn(std::make_shared<Column>(primitiveHolder(descriptor, name), false, false));
}

void FieldsBuilder::visitString(const meta::IStringClass&, void*) {
    const Mapper& mapper = Mapper::instance();
    const std::wstring name = mapper.getName(path, columnNameKind);
    const auto width = static_cast<std::uint32_t>(mapper.getStringWidth(path));
    recordset.addColumn(std::make_shared<Column>(
        std::make_shared<odbc::StringDataHolder>(name, domains::StringDomain{0, width}), true,
        false));
}

// The pointee's fields are not walked, which also lets classes refer to each other in a circle. A
// reference that the Mapper names "owner" gives the column "ownerId"; an unbound one gives
// "ownerClass" as well, and its link column names no referenced table.
void FieldsBuilder::visitPointer(const meta::IXPClass& descriptor, void*) {
    const Mapper& mapper = Mapper::instance();
    const std::wstring name = mapper.getName(path, columnNameKind);
    const bool unbound = mapper.getFlag(path, unboundReferenceFlag);
    const std::wstring referenced =
        unbound ? std::wstring()
                : mapper.getName(MappingPath(descriptor.getPointeeClass()), tableNameKind);
    const std::wstring linkName = name + L"Id";
    recordset.addColumn(std::make_shared<Column>(
        std::make_shared<odbc::LongDataHolder>(
            linkName, domains::IntegerDomain(linkName, INT32_MIN, INT32_MAX)),
        true, false, referenced));
    if (unbound)
        recordset.addColumn(std::make_shared<Column>(
            std::make_shared<odbc::StringDataHolder>(name + L"Class",
                                                     domains::StringDomain{0, classColumnWidth}),
            true, false));
}

// A collection has a table of its own.
void FieldsBuilder::visitContainer(const meta::IContainerClass&, void*) {}

}  // namespace qz::odbc_persistence
