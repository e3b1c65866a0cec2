/*
 * Checks the runtime descriptors of the order model's records against names written out by hand. A
 * table pairs a descriptor with its expected name, ancestor, fields and properties, and one test
 * walks it, flattening the sets of names to text so that a single comparison covers a whole set.
 * The other tests follow a descriptor further: to the descriptors of field and property values, to
 * the entry type of a map, and to property values computed from a live task.
 */
#include "fixtures.h"
#include "meta/class_registry.h"

namespace qz::pvn::testing {
namespace {

// The separator goes in only once the text is non-empty, so "cost" and "label" give "cost label"
// with no space at either end. An empty list gives empty text, which is what the table's L""
// entries compare equal to.
std::wstring joined(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const auto& name : names) text += (text.empty() ? L"" : L" ") + name;
    return text;
}

// A template, so that the field map and the property map can both be passed whatever their entry
// types are. The names come out in the map's own iteration order.
template <class Map>
std::wstring keysOf(const Map& map) {
    std::vector<std::wstring> names;
    for (const auto& [name, entry] : map) names.push_back(name);
    return joined(names);
}

struct DescriptorCase {
    // A function rather than a reference, so that building the table at namespace scope calls no
    // instance(); the descriptors are first asked for inside the running test.
    const meta::IAggregateClass& (*descriptor)();
    const wchar_t* name;
    const wchar_t* ancestor;  // type name, empty for none
    // Compared as exact text: the names must stand in the map's order with one space between them.
    // Inherited fields are not repeated: MaterialComponentProductionScheme lists only
    // "substitution", while "material" and "quantity" stand in the row of its ancestor
    // MaterialComponent.
    const wchar_t* fields;    // by name, as stored
    const wchar_t* properties;
};

// Gives every descriptor class a function of one and the same type, returning the common base, so
// that their addresses fit the table's pointer.
template <class C>
const meta::IAggregateClass& get() { return C::instance(); }

// A field or property added to, renamed in or removed from a listed descriptor needs the same
// change here, or the row fails.
const DescriptorCase descriptors[] = {
    {get<ItemClass>, L"Item", L"class qz::persistence::IdSupport",
     L"cost label name productionScheme rubricId", L""},
    {get<MaterialClass>, L"Material", L"class qz::persistence::IdSupport",
     L"class_ cost externalLabel label minOffcutHeight minOffcutWidth name offcutMode "
     L"productionScheme rubricId texture unit",
     L""},
    {get<SubstitutionClass>, L"Substitution", L"class qz::persistence::IdSupport", L"class_ cost name", L""},
    {get<PartProductionSchemeClass>, L"PartProductionScheme", L"class qz::persistence::IdSupport",
     L"bottomEdge leftEdge material part rightEdge rubricId topEdge", L""},
    {get<ProductionSchemeClass>, L"ProductionScheme", L"", L"materials parts", L""},
    {get<MaterialComponentClass>, L"MaterialComponent", L"", L"material quantity", L""},
    {get<MaterialComponentProductionSchemeClass>, L"MaterialComponentProductionScheme",
     L"class qz::pvn::MaterialComponent", L"substitution", L""},
    {get<PartComponentProductionSchemeClass>, L"PartComponentProductionScheme", L"", L"part quantity", L""},
    {get<SubstitutionElementClass>, L"SubstitutionElement", L"", L"material substitution", L""},
    {get<SubstitutionSetClass>, L"SubstitutionSet", L"class qz::persistence::IdSupport", L"substitutions", L""},
    {get<ItemComponentClass>, L"ItemComponent", L"", L"item order quantity substitutionSet", L""},
    {get<PartComponentClass>, L"PartComponent", L"class qz::cutting::PartBatchScheme",
     L"bottomEdge leftEdge material rightEdge topEdge", L""},
    {get<OrderClass>, L"Order", L"class qz::persistence::IdSupport",
     L"archive commonSubstitutionSet customer items label offcutSheets parts state substitutionSet tasks",
     L"materials"},
    {get<OrderTaskClass>, L"OrderTask", L"class qz::cutting::Task", L"material patterns",
     L"partsBalance sheets totalCutLength totalFreeQuality totalOffcutsArea totalPartsArea "
     L"totalPatternPartsArea totalPatternsArea totalPatternsQuantity totalQuality totalSheetQuantity "
     L"totalTrimCutArea totalTrueFreeQuality totalTrueQuality"},
    {get<SheetBalanceClass>, L"SheetBalance", L"class qz::persistence::IdSupport",
     L"class_ freeForUse material sheetBatch", L""},
    {get<OffcutSheetBalanceClass>, L"OffcutSheetBalance", L"", L"quantity sheetBalance", L""},
};

class DescriptorsTest : public ModelTest {};

TEST_F(DescriptorsTest, RecordDescriptors) {
    for (const auto& expected : descriptors) {
        const auto& descriptor = expected.descriptor();
        SCOPED_TRACE(tools::toNarrow(expected.name));
        EXPECT_EQ(descriptor.getName(), expected.name);
        EXPECT_EQ(descriptor.getTypeName(), std::wstring(L"class qz::pvn::") + expected.name);
        // Addresses are compared, not contents: the registry must hand out the very singleton that
        // instance() returns, not an equal copy.
        EXPECT_EQ(&meta::ClassRegistry::instance().findClass(descriptor.getTypeName()), &descriptor);
        std::vector<std::wstring> ancestors;
        for (const auto& ancestor : descriptor.getAncestors())
            ancestors.push_back(ancestor->getClass().getTypeName());
        // A second ancestor would lengthen the joined text and fail too, so this also fixes their
        // number.
        EXPECT_EQ(joined(ancestors), expected.ancestor);
        EXPECT_EQ(keysOf(descriptor.getFields()), expected.fields);
        EXPECT_EQ(keysOf(descriptor.getProperties()), expected.properties);
    }
}

TEST_F(DescriptorsTest, ValueDescriptorsOfTheFields) {
    struct Case {
        const meta::IAggregateClass& record;
        const wchar_t* field;
        const wchar_t* value;  // short name of the value's descriptor
    };
    // The cases cover a map, vectors, shared references and a record held by value:
    // productionScheme is described by plain ProductionScheme, without the Reference ending.
    const Case cases[] = {
        {OrderClass::instance(), L"tasks", L"OrderTaskReferenceMap"},
        {OrderClass::instance(), L"items", L"ItemComponentVector"},
        {OrderClass::instance(), L"offcutSheets", L"OffcutSheetBalanceVector"},
        {OrderClass::instance(), L"substitutionSet", L"SubstitutionSetReference"},
        {ItemComponentClass::instance(), L"order", L"OrderReference"},
        {OrderTaskClass::instance(), L"patterns", L"PatternBatchVector"},
        {ItemClass::instance(), L"productionScheme", L"ProductionScheme"},
        {PartProductionSchemeClass::instance(), L"part", L"PartSchemeReference"},
        {SheetBalanceClass::instance(), L"sheetBatch", L"SheetBatchSchemeReference"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tools::toNarrow(c.field));
        EXPECT_EQ(c.record.getFields().at(c.field)->getClass().getName(), c.value);
    }
    const auto& properties = OrderTaskClass::instance().getProperties();
    EXPECT_EQ(properties.at(L"partsBalance")->getClass().getName(), L"PartBatchSchemeVector");
    EXPECT_EQ(properties.at(L"sheets")->getClass().getName(), L"SheetBatchSchemeReferenceVector");
    EXPECT_EQ(OrderClass::instance().getProperties().at(L"materials")->getClass().getName(),
              L"MaterialComponentVector");

    const auto& map = OrderTaskReferenceMapClass::instance();
    EXPECT_EQ(map.getTypeName(),
              L"std::map<std::shared_ptr<class qz::pvn::Material>,std::shared_ptr<class qz::pvn::OrderTask>>");
    // The cast is to a reference, so an element descriptor that is no aggregate throws
    // std::bad_cast and fails the test. A map entry is described as a record with the two members
    // of a pair.
    const auto& entry = dynamic_cast<const meta::IAggregateClass&>(map.getElementClass());
    EXPECT_EQ(keysOf(entry.getFields()), L"first second");
}

TEST_F(DescriptorsTest, PropertiesAreComputedFromTheRecord) {
    OrderTask task;
    task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(
        cutting::makePartScheme(L"A", L"", false, 0.5, 0.4), 3));
    const auto area = OrderTaskClass::instance().getProperties().at(L"totalPartsArea")->getValue(&task);
    // Three parts of 0.5 by 0.4 make 3 * 0.2 = 0.6; the tolerance absorbs floating-point rounding.
    // The value comes back untyped, and static_cast checks nothing, so the type named here must be
    // exactly the property's own.
    EXPECT_NEAR(*static_cast<double*>(area.get()), 0.6, 1e-12);
    const auto balance = OrderTaskClass::instance().getProperties().at(L"partsBalance")->getValue(&task);
    // The balance holds its batches by value, unlike task.parts, which holds shared pointers. The
    // task has one part batch and no patterns, hence one entry.
    EXPECT_EQ(static_cast<std::vector<cutting::PartBatchScheme>*>(balance.get())->size(), 1u);
}

}  // namespace
}  // namespace qz::pvn::testing
