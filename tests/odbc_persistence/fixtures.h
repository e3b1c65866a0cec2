/*
 * Each struct is paired with a descriptor class whose build() registers the struct's base and its
 * fields by name and member pointer. Descriptors refer to one another through template arguments,
 * which lets the mapping go from a root through nested records, pointers and containers. A struct
 * with a key of its own registers IdSupportClass, directly or through MaterialClass, while Line,
 * Scheme and Box have no such ancestor. configureFixtureMapping adds the settings that the
 * descriptors do not carry.
 */
#pragma once
// A small described model that uses every mapping rule: a shared class, a
// self reference, records held by value, collections of values, references,
// records and map entries, a table-name override and an unbound reference.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "odbc_persistence/mapper.h"
#include "persistence/id_support.h"

namespace qz::odbc_persistence::testing {

using meta::AggregateClass;
using meta::describedInstance;
using persistence::IdSupport;
using persistence::IdSupportClass;

struct Material : IdSupport {
    std::wstring Code;  // upper case sorts before lower case
    std::wstring name;
};
struct Board : Material {
    double thickness = 0;
};
struct SubstitutionSet : IdSupport {
    std::vector<std::shared_ptr<Material>> materials;
};
// Has the same two kinds of field as Line, but it derives from IdSupport and is held by pointer,
// so it is a record with its own key.
struct OrderTask : IdSupport {
    std::int32_t quantity = 0;
    std::shared_ptr<Material> material;
};
// Held by value.
struct Line {
    std::int32_t count = 0;
    std::shared_ptr<Material> material;
};
// Sits by value inside Order and holds a collection itself, so Order reaches Line by two paths:
// items directly, and lines through scheme.
struct Scheme {
    float weight = 0;
    std::vector<Line> lines;
};
struct Order : IdSupport {
    bool archive = false;
    bool commonSubstitutionSet = false;
    std::wstring customer;
    std::vector<Line> items;
    std::wstring label;
    // Weak, so an order does not keep its parent alive and a chain of orders that closes on itself
    // can still be freed.
    std::weak_ptr<Order> parent;
    Scheme scheme;
    std::int32_t state = 0;
    // Shared ownership lets several orders point at one set, or at none when it is null.
    std::shared_ptr<SubstitutionSet> substitutionSet;
    std::vector<std::wstring> tags;
    // The keys compare by pointer, not by content: two Material objects with equal names are two
    // entries, and the iteration order depends on their addresses.
    std::map<std::shared_ptr<Material>, std::shared_ptr<OrderTask>> tasks;
};
// Its reference carries the unbound-reference flag.
struct Note : IdSupport {
    std::shared_ptr<Material> subject;
};
// A primitive that the mapping does not know.
struct Gauge : IdSupport {
    std::int16_t level = 0;
};
struct GaugeHolder : IdSupport {
    // The field of unknown type is reached only through this pointer, next to a reference to
    // Material, which uses known types alone.
    std::shared_ptr<Gauge> gauge;
    std::shared_ptr<Material> material;
};
// Two records held by value whose fields share a name.
struct Twin : IdSupport {
    // Both members are Lines, so count occurs as left/count and right/count, and material
    // likewise. The bare field name does not tell them apart; the path does.
    Line left;
    Line right;
};
// A collection inside the element of a collection.
struct Box {
    // With boxes {1, 2} and {3}, a value's place takes two indexes, one for the box and one within
    // sizes.
    std::vector<std::int32_t> sizes;
};
struct Shelf : IdSupport {
    std::vector<Box> boxes;
};

// Describes std::int16_t so that Gauge can register its level. Text conversion goes through
// std::to_wstring and std::stoi, and stoi throws when the text does not begin with a number.
class ShortClass : public meta::IPrimitiveClass, public meta::Class<std::int16_t> {
public:
    static ShortClass& instance() { return describedInstance<ShortClass>(); }
    ShortClass() : IPrimitiveClass(L"short") {}
    const std::type_info& getType() const override { return typeid(std::int16_t); }
    void* newInstance() const override { return new std::int16_t(); }
    // The cast back to the type that newInstance allocated is required, since deleting through a
    // void pointer is undefined.
    void deleteInstance(void* object) const override { delete static_cast<std::int16_t*>(object); }
    std::size_t getSize() const override { return 2; }
    std::wstring toString(const void* object) const override {
        return std::to_wstring(*static_cast<const std::int16_t*>(object));
    }
    void fromString(void* object, const std::wstring& text) const override {
        *static_cast<std::int16_t*>(object) = static_cast<std::int16_t>(std::stoi(text));
    }
    void toBytes(const void*, unsigned char*) const override {}
    void fromBytes(void*, const unsigned char*) const override {}
};

// Defines NameClass for the struct Name. The body of build() is taken as variadic arguments
// because braces do not shield commas from the preprocessor: the comma between the two arguments
// of MapClass in Order would otherwise split it. The wide literal in front of #Name makes the
// whole string wide, so Order gives L"Order" as its short name. The closing semicolon comes from
// the place of use.
#define QZ_TEST_RECORD(Name, ...)                                                   \
    class Name##Class : public AggregateClass<Name> {                                \
    public:                                                                          \
        static Name##Class& instance() { return describedInstance<Name##Class>(); }  \
        Name##Class()                                                                \
            : AggregateClass(L"class qz::odbc_persistence::testing::" #Name, L"" #Name) {} \
        void* newInstance() const override { return new Name(); }                    \
        void build() override __VA_ARGS__                                            \
    }

// The name is registered before Code, the reverse of the members, so a list in registration order
// differs from a sorted one, where Code comes first.
QZ_TEST_RECORD(Material, {
    addAncestor<IdSupportClass>();
    addField<meta::StringClass>(L"name", &Material::name);
    addField<meta::StringClass>(L"Code", &Material::Code);
});
// Names MaterialClass as its ancestor, so the key and the two text fields come from there, and
// only thickness is added.
QZ_TEST_RECORD(Board, {
    addAncestor<MaterialClass>();
    addField<meta::DoubleClass>(L"thickness", &Board::thickness);
});
QZ_TEST_RECORD(SubstitutionSet, {
    addAncestor<IdSupportClass>();
    addField<meta::VectorClass<meta::SPClass<MaterialClass>>>(L"materials",
                                                              &SubstitutionSet::materials);
});
QZ_TEST_RECORD(OrderTask, {
    addAncestor<IdSupportClass>();
    addField<meta::IntClass>(L"quantity", &OrderTask::quantity);
    addField<meta::SPClass<MaterialClass>>(L"material", &OrderTask::material);
});
QZ_TEST_RECORD(Line, {
    addField<meta::IntClass>(L"count", &Line::count);
    addField<meta::SPClass<MaterialClass>>(L"material", &Line::material);
});
QZ_TEST_RECORD(Scheme, {
    addField<meta::FloatClass>(L"weight", &Scheme::weight);
    addField<meta::VectorClass<LineClass>>(L"lines", &Scheme::lines);
});
class OrderClass;
// The descriptors used as template arguments here are defined above it, and parent names
// OrderClass itself. A new field needs both a struct member and a line here, as nothing else in
// the fixture links the two.
QZ_TEST_RECORD(Order, {
    addAncestor<IdSupportClass>();
    addField<meta::BoolClass>(L"archive", &Order::archive);
    addField<meta::BoolClass>(L"commonSubstitutionSet", &Order::commonSubstitutionSet);
    addField<meta::StringClass>(L"customer", &Order::customer);
    addField<meta::VectorClass<LineClass>>(L"items", &Order::items);
    addField<meta::StringClass>(L"label", &Order::label);
    addField<meta::WPClass<OrderClass>>(L"parent", &Order::parent);
    addField<SchemeClass>(L"scheme", &Order::scheme);
    addField<meta::IntClass>(L"state", &Order::state);
    addField<meta::SPClass<SubstitutionSetClass>>(L"substitutionSet", &Order::substitutionSet);
    addField<meta::VectorClass<meta::StringClass>>(L"tags", &Order::tags);
    addField<meta::MapClass<meta::SPClass<MaterialClass>, meta::SPClass<OrderTaskClass>>>(
        L"tasks", &Order::tasks);
});
QZ_TEST_RECORD(Note, {
    addAncestor<IdSupportClass>();
    addField<meta::SPClass<MaterialClass>>(L"subject", &Note::subject);
});
QZ_TEST_RECORD(Gauge, {
    addAncestor<IdSupportClass>();
    addField<ShortClass>(L"level", &Gauge::level);
});
QZ_TEST_RECORD(GaugeHolder, {
    addAncestor<IdSupportClass>();
    addField<meta::SPClass<GaugeClass>>(L"gauge", &GaugeHolder::gauge);
    addField<meta::SPClass<MaterialClass>>(L"material", &GaugeHolder::material);
});
QZ_TEST_RECORD(Twin, {
    addAncestor<IdSupportClass>();
    addField<LineClass>(L"left", &Twin::left);
    addField<LineClass>(L"right", &Twin::right);
});
QZ_TEST_RECORD(Box, { addField<meta::VectorClass<meta::IntClass>>(L"sizes", &Box::sizes); });
QZ_TEST_RECORD(Shelf, {
    addAncestor<IdSupportClass>();
    addField<meta::VectorClass<BoxClass>>(L"boxes", &Shelf::boxes);
});

#undef QZ_TEST_RECORD

// The settings the application would make for this model; idempotent.
inline void configureFixtureMapping() {
    // ORDER is a reserved word in SQL, so a table of that name would have to be quoted in every
    // statement.
    Mapper& mapper = Mapper::instance();
    mapper.setName(MappingPath(OrderClass::instance()), L"Orders");
    // Bound by reference, because the path below takes the address of the field that the
    // descriptor holds; a local copy would have another address. The key must match the name
    // passed to addField in NoteClass.
    const auto& subject = *NoteClass::instance().getFields().at(L"subject");
    // The path holds a class and a field, so the flag is set for the subject of a Note and not for
    // the other references to Material. The path above holds a class alone and names its table.
    mapper.setFlag(MappingPath(NoteClass::instance(), {&subject}), unboundReferenceFlag);
}

}  // namespace qz::odbc_persistence::testing
