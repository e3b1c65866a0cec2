/*
 * Pairs plain structs with descriptor classes that tell the meta library how to create them and
 * reach their members. On the way to a descriptor through instance(), build() records each
 * described member under a name, with the descriptor class for its value and a member pointer. The
 * structs cover the harder shapes: two bases, a computed property, a repeated field name and a
 * type that refers to itself.
 */
#pragma once
// Small described records for the descriptor tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"

namespace qz::meta::testing {

// The virtual destructor makes this type polymorphic, so typeid on a Named reference yields the
// real class of the object.
struct Named {
    virtual ~Named() = default;
    std::int32_t id = 0;
    std::wstring Name;
};

// Has no virtual functions or constructors, so it can be written as Sized{1, 2}, but typeid cannot
// see past the declared type.
struct Sized {
    double width = 0;
    double height = 0;
};

// Two bases: the second one does not start at the object's address.
struct Panel : Named, Sized {
    std::wstring code;
    // Offered to the descriptor under the name "code", which is already taken, so a walk does not
    // show it.
    std::wstring note;
    std::int32_t count = 0;
    double area() const { return width * height; }
};

class NamedClass : public AggregateClass<Named> {
public:
    static NamedClass& instance() { return describedInstance<NamedClass>(); }
    NamedClass() : AggregateClass(L"class qz::meta::testing::Named", L"Named") {}
    void* newInstance() const override { return new Named(); }
    void build() override {
        // The order of these calls does not set the walk order, since fields are visited by name.
        addField<IntClass>(L"id", &Named::id);
        addField<StringClass>(L"Name", &Named::Name);
    }
};

class SizedClass : public AggregateClass<Sized> {
public:
    static SizedClass& instance() { return describedInstance<SizedClass>(); }
    SizedClass() : AggregateClass(L"class qz::meta::testing::Sized", L"Sized") {}
    void* newInstance() const override { return new Sized(); }
    void build() override {
        addField<DoubleClass>(L"width", &Sized::width);
        addField<DoubleClass>(L"height", &Sized::height);
    }
};

class PanelClass : public AggregateClass<Panel> {
public:
    static PanelClass& instance() { return describedInstance<PanelClass>(); }
    PanelClass() : AggregateClass(L"class qz::meta::testing::Panel", L"Panel") {}
    void* newInstance() const override { return new Panel(); }
    void build() override {
        // For ancestors the order of the calls does count: a walk visits Named before Sized, and
        // the index in getAncestors() follows it too.
        addAncestor<NamedClass>();
        addAncestor<SizedClass>();
        addField<StringClass>(L"code", &Panel::code);
        addField<IntClass>(L"count", &Panel::count);
        addField<StringClass>(L"code", &Panel::note);  // a second "code": dropped
        addProperty<DoubleClass>(L"area", &Panel::area);
    }
};

// A folder of folders: a record whose fields lead back to its own class.
struct Rubric {
    virtual ~Rubric() = default;
    std::wstring name;
    std::vector<std::shared_ptr<Rubric>> rubrics;
    // Weak, so that parent and child do not keep each other alive through a cycle of shared
    // pointers.
    std::weak_ptr<Rubric> parent;
};

class RubricClass : public AggregateClass<Rubric> {
public:
    static RubricClass& instance() { return describedInstance<RubricClass>(); }
    RubricClass() : AggregateClass(L"class qz::meta::testing::Rubric", L"Rubric") {}
    void* newInstance() const override { return new Rubric(); }
    void build() override {
        addField<StringClass>(L"name", &Rubric::name);
        // Asks for a descriptor that refers back to RubricClass while this one is still being
        // built, so the registry has to cope with a nested request for the same class.
        addField<VectorClass<SPClass<RubricClass>>>(L"rubrics", &Rubric::rubrics);
        addField<WPClass<RubricClass>>(L"parent", &Rubric::parent);
    }
};

struct Material {
    // Needed for deletion through a Material pointer to run the destructor of a derived type,
    // which the pointer tests rely on.
    virtual ~Material() = default;
    std::wstring name;
};

struct OrderTask {
    virtual ~OrderTask() = default;
    std::int32_t quantity = 0;
};

class MaterialClass : public AggregateClass<Material> {
public:
    static MaterialClass& instance() { return describedInstance<MaterialClass>(); }
    MaterialClass() : AggregateClass(L"class qz::meta::testing::Material", L"Material") {}
    void* newInstance() const override { return new Material(); }
    void build() override { addField<StringClass>(L"name", &Material::name); }
};

class OrderTaskClass : public AggregateClass<OrderTask> {
public:
    static OrderTaskClass& instance() { return describedInstance<OrderTaskClass>(); }
    OrderTaskClass() : AggregateClass(L"class qz::meta::testing::OrderTask", L"OrderTask") {}
    void* newInstance() const override { return new OrderTask(); }
    void build() override { addField<IntClass>(L"quantity", &OrderTask::quantity); }
};

using TaskMapClass = MapClass<SPClass<MaterialClass>, SPClass<OrderTaskClass>>;
using StringMapClass = MapClass<StringClass, StringClass>;

}  // namespace qz::meta::testing
