/*
 * Checks the model records as they are when new and after clone(). A table of record, field and
 * expected text is run through the descriptors: findClass gives the descriptor, newInstance an
 * object, and fieldText reads the field through a visitor. The other tests use the records
 * directly and fix which parts of a clone are new objects and which are shared with the source.
 */
#include <vector>

#include "fixtures.h"
#include "meta/class_registry.h"

namespace qz::pvn::testing {
namespace {

// The value of one field of a described record as short text: primitives
// and strings as the descriptors print them, pointers as "null" or "set",
// containers as their number of elements.
class FieldText final : public meta::IClassOperation {
public:
    void visitString(const meta::IStringClass& d, void* o) override { text = d.toString(o); }
    void visitPrimitive(const meta::IPrimitiveClass& d, void* o) override { text = d.toString(o); }
    void visitPointer(const meta::IXPClass& d, void* o) override { text = d.get(o) ? L"set" : L"null"; }
    void visitContainer(const meta::IContainerClass& d, void* o) override {
        int count = 0;
        for (auto it = d.newIterator(o); it->hasNext(); it->next()) ++count;
        text = L"[" + std::to_wstring(count) + L"]";
    }
    void visitAggregate(const meta::IAggregateClass&, void*) override { text = L"record"; }

    std::wstring text;
};

// Finds the field in the record's descriptor or its ancestors.
std::wstring fieldText(const meta::IAggregateClass& descriptor, void* object, const std::wstring& name) {
    const auto& fields = descriptor.getFields();
    if (const auto found = fields.find(name); found != fields.end()) {
        // getAddress turns the record's address into that of the field, which the visit for its
        // kind then reads. A new reader per call keeps an older text from showing.
        FieldText reader;
        found->second->getClass().accept(reader, found->second->getAddress(object));
        return reader.text;
    }
    for (const auto& ancestor : descriptor.getAncestors()) {
        const auto& base = dynamic_cast<const meta::IAggregateClass&>(ancestor->getClass());
        // An ancestor's fields are found from the address of the ancestor's own part, so the
        // object goes through cast first; a C++ base part need not start where the whole object
        // does. The search is depth first, and the record's own field hides one of the same name
        // further up.
        const std::wstring text = fieldText(base, ancestor->cast(object), name);
        // "?" means not found, so a field with that very text would be passed over. No row of the
        // table expects it, and a misspelt field name therefore fails.
        if (text != L"?") return text;
    }
    return L"?";
}

// The record is named without "class qz::pvn::", which the test puts in front. The value is the
// text FieldText makes, so a null pointer is written as "null".
struct DefaultCase {
    const wchar_t* record;
    const wchar_t* field;
    const wchar_t* value;
};

// What the descriptors make, before a reader fills it.
const DefaultCase defaults[] = {
    {L"Item", L"id", L"0"},
    {L"Item", L"label", L""},
    {L"Item", L"name", L"Не определено"},
    {L"Item", L"cost", L"0"},
    {L"Item", L"rubricId", L"0"},
    {L"Material", L"label", L""},
    {L"Material", L"externalLabel", L""},
    {L"Material", L"name", L"Не определено"},
    {L"Material", L"class_", L"2"},
    {L"Material", L"unit", L"шт."},
    {L"Material", L"cost", L"0"},
    {L"Material", L"texture", L"true"},
    {L"Material", L"offcutMode", L"0"},
    {L"Material", L"minOffcutWidth", L"0.5"},
    {L"Material", L"minOffcutHeight", L"0.5"},
    {L"Substitution", L"name", L"Не определено"},
    {L"Substitution", L"class_", L"2"},
    {L"Substitution", L"cost", L"0"},
    {L"PartProductionScheme", L"part", L"null"},
    {L"PartProductionScheme", L"material", L"null"},
    {L"PartProductionScheme", L"bottomEdge", L"null"},
    {L"PartProductionScheme", L"rubricId", L"0"},
    {L"ProductionScheme", L"materials", L"[0]"},
    {L"ProductionScheme", L"parts", L"[0]"},
    {L"MaterialComponent", L"material", L"null"},
    {L"MaterialComponent", L"quantity", L"1"},
    {L"MaterialComponentProductionScheme", L"quantity", L"1"},
    {L"MaterialComponentProductionScheme", L"substitution", L"null"},
    {L"PartComponentProductionScheme", L"part", L"null"},
    {L"PartComponentProductionScheme", L"quantity", L"1"},
    {L"SubstitutionElement", L"substitution", L"null"},
    {L"SubstitutionElement", L"material", L"null"},
    {L"SubstitutionSet", L"substitutions", L"[0]"},
    {L"ItemComponent", L"item", L"null"},
    {L"ItemComponent", L"order", L"null"},
    {L"ItemComponent", L"quantity", L"1"},
    {L"ItemComponent", L"substitutionSet", L"null"},
    {L"PartComponent", L"partScheme", L"set"},
    {L"PartComponent", L"quantity", L"1"},
    {L"PartComponent", L"material", L"null"},
    {L"PartComponent", L"topEdge", L"null"},
    {L"Order", L"label", L""},
    {L"Order", L"customer", L""},
    {L"Order", L"archive", L"false"},
    {L"Order", L"state", L"0"},
    {L"Order", L"items", L"[0]"},
    {L"Order", L"parts", L"[0]"},
    {L"Order", L"substitutionSet", L"set"},
    {L"Order", L"tasks", L"[0]"},
    {L"Order", L"commonSubstitutionSet", L"true"},
    {L"Order", L"offcutSheets", L"[0]"},
    {L"OrderTask", L"material", L"null"},
    {L"OrderTask", L"patterns", L"[0]"},
    {L"OrderTask", L"parts", L"[0]"},
    {L"SheetBalance", L"sheetBatch", L"set"},
    {L"SheetBalance", L"material", L"null"},
    {L"SheetBalance", L"class_", L"0"},
    {L"SheetBalance", L"freeForUse", L"true"},
    {L"OffcutSheetBalance", L"sheetBalance", L"null"},
    {L"OffcutSheetBalance", L"quantity", L"0"},
};

class CatalogueTest : public ModelTest {};

TEST_F(CatalogueTest, DefaultsOfTheRecords) {
    for (const auto& expected : defaults) {
        SCOPED_TRACE(tools::toNarrow(std::wstring(expected.record) + L"." + expected.field));
        const auto& descriptor = dynamic_cast<const meta::IAggregateClass&>(
            meta::ClassRegistry::instance().findClass(std::wstring(L"class qz::pvn::") + expected.record));
        // Made and deleted through the same descriptor, since the type behind void* is not known
        // here. EXPECT_EQ goes on after a mismatch, so the deletion is reached.
        void* object = descriptor.newInstance();
        EXPECT_EQ(fieldText(descriptor, object, expected.field), expected.value);
        descriptor.deleteInstance(object);
    }
}

TEST_F(CatalogueTest, NewStockRecordHasOneSheetOfANewFormat) {
    SheetBalance stock;
    ASSERT_TRUE(stock.sheetBatch->sheetScheme);
    EXPECT_EQ(stock.sheetBatch->quantity, 1);
    EXPECT_EQ(stock.sheetBatch->sheetScheme->thisWP.lock(), stock.sheetBatch->sheetScheme);
    EXPECT_DOUBLE_EQ(stock.sheetBatch->sheetScheme->getWidth(), 1.0);
    ASSERT_TRUE(stock.sheetBatch->sheetScheme->cutPolicy);
    EXPECT_FALSE(stock.sheetBatch->sheetScheme->cutPolicy->tool);
    EXPECT_EQ(stock.getLabel(), L"");

    stock.sheetBatch->sheetScheme->label = L"ЛДСП 2800";
    stock.material = material(L"ЛДСП");
    stock.setId(7);
    const auto copy = stock.clone();
    EXPECT_EQ(copy->peekId(), 0);
    EXPECT_EQ(copy->material, stock.material);
    // The clone shares the material but has a sheet format of its own. The label shows that the
    // format's content came along: "ЛДСП 2800" was set on the format, while the material was made
    // with "ЛДСП".
    EXPECT_NE(copy->sheetBatch->sheetScheme, stock.sheetBatch->sheetScheme);
    EXPECT_EQ(copy->getLabel(), L"ЛДСП 2800");
}

TEST_F(CatalogueTest, PartSchemeOfACataloguePartIsMadeOnce) {
    PartProductionScheme part;
    // In a new record the field is null, as the defaults table has it. The first call makes the
    // scheme, and the next one returns the same object.
    const auto made = part.part();
    EXPECT_EQ(made->getName(), L"Не определено");
    EXPECT_EQ(made->getLabel(), L"");
    EXPECT_FALSE(made->isRotable());
    EXPECT_DOUBLE_EQ(made->getWidth(), 1.0);
    EXPECT_DOUBLE_EQ(made->getHeight(), 1.0);
    EXPECT_EQ(part.part(), made);
    EXPECT_EQ(part.getPartName(), L"Не определено");
}

TEST_F(CatalogueTest, ClonesHaveNoKey) {
    const auto board = substitution(L"Корпус");
    auto part = catalogPart(L"Б-1", board);
    part->setId(4);
    // Set to 3 because a new record has 0, so the check on the clone can tell a copied value from
    // a default.
    part->rubricId = 3;
    const auto partCopy = part->clone();
    EXPECT_EQ(partCopy->peekId(), 0);
    EXPECT_EQ(partCopy->material, board);
    EXPECT_EQ(partCopy->rubricId, 3);
    EXPECT_NE(partCopy->part(), part->part());
    EXPECT_EQ(partCopy->getPartLabel(), L"Б-1");
    partCopy->part()->setWidth(0.9);
    // Setting the copy to 0.9 leaves the source at 0.6, so the two schemes share no state for the
    // width.
    EXPECT_DOUBLE_EQ(part->part()->getWidth(), 0.6);

    auto product = item(L"Шкаф");
    product->setId(5);
    product->productionScheme.parts.push_back(partLine(part, 2));
    product->productionScheme.materials.push_back(materialLine(material(L"Петля"), 4));
    const auto productCopy = product->clone();
    EXPECT_EQ(productCopy->peekId(), 0);
    EXPECT_EQ(productCopy->getName(), L"Шкаф");
    ASSERT_EQ(productCopy->productionScheme.parts.size(), 1u);
    // The lines are copied, but the catalogue part they point to stays the same object, as does
    // the material below.
    EXPECT_EQ(productCopy->productionScheme.parts[0].part, part);
    EXPECT_EQ(productCopy->productionScheme.materials[0].material,
              product->productionScheme.materials[0].material);

    auto board2 = material(L"ЛДСП", false);
    board2->setId(6);
    board2->productionScheme.materials.push_back(materialLine(material(L"Клей"), 0.1));
    const auto boardCopy = board2->clone();
    EXPECT_EQ(boardCopy->peekId(), 0);
    EXPECT_FALSE(boardCopy->texture);
    EXPECT_EQ(boardCopy->productionScheme.materials.size(), 1u);
    // Unlike texture, whose false differs from the default true and so was copied, the creation
    // number is not taken over from the source.
    EXPECT_NE(boardCopy->creationNumber(), board2->creationNumber());
}

TEST_F(CatalogueTest, MaterialLineNamesAMaterialOrASubstitution) {
    MaterialComponentProductionScheme line;
    line.setMaterial(material(L"Петля"));
    line.setSubstitution(substitution(L"Ручка"));
    // Each setter clears the other field: after setSubstitution only the substitution is left, and
    // setting a material again reverses that. A line filled through the setters thus names at most
    // one of the two.
    EXPECT_FALSE(line.material);
    EXPECT_TRUE(line.substitution);
    line.setMaterial(material(L"Петля"));
    EXPECT_FALSE(line.substitution);
    EXPECT_TRUE(line.material);
}

}  // namespace
}  // namespace qz::pvn::testing
