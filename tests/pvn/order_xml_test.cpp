// A whole order written in the XML persistence format and read back.
#include "fixtures.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_persistence/output_xml_serializer.h"
#include "xml_tools/temp_folder.h"

namespace qz::pvn::testing {
namespace {

using cutting::testing::format;
using cutting::testing::machine;

// Checks above all that sharing survives the file: objects that were one before writing must be
// one again after reading, since tasks, balances and substitution sets find each other by pointer.
class OrderXmlTest : public ModelTest {
protected:
    // The registry is one object for the whole process, so the setting reaches code that is not
    // handed it. The section is chosen first because the value is set under the current section.
    void SetUp() override {
        auto& settings = tools::PropertyRegistry::instance();
        settings.section = L"OffcutOptions";
        settings.setBool(L"saveOffcuts", true);
    }
    // Switched off again, or tests that run later in the same process would find offcuts being
    // saved.
    void TearDown() override {
        auto& settings = tools::PropertyRegistry::instance();
        settings.section = L"OffcutOptions";
        settings.setBool(L"saveOffcuts", false);
    }

    // Writes the order to a file and returns what a new reader makes of it. The caller's order
    // stays alive throughout, so the result can be compared with it and cannot share its address.
    // Writer and reader must be given the same value name and class.
    std::shared_ptr<Order> roundTrip(const std::shared_ptr<Order>& written) {
        const std::wstring path = qz::testing::TempFolder::wide(folder.file("order.xml"));
        {
            xml_persistence::OutputXMLSerializer writer(nullptr);
            // The writer takes the address of a pointer that is not const, so the const argument
            // is copied first. The order itself is not copied.
            auto pointer = written;
            writer.writeNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &pointer);
            writer.saveToFile(path);
            documentText = writer.documentText();
        }
        xml_persistence::InputXMLSerializer reader(nullptr);
        reader.parse(path);
        std::shared_ptr<Order> read;
        reader.readNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &read);
        return read;
    }

    qz::testing::TempFolder folder;
    // The text of the latest round trip, kept here because the writer is gone when the inner block
    // ends. It is empty until roundTrip has run.
    std::string documentText;
};

TEST_F(OrderXmlTest, FullOrderKeepsItsIdentities) {
    const auto sheets = format(machine(0.004), 2.0, 1.5);
    const auto written = fullOrder(sheets);
    ASSERT_EQ(written->parts.size(), 3u);
    ASSERT_EQ(written->offcutSheets.size(), 1u);
    const auto read = roundTrip(written);
    ASSERT_TRUE(read);
    ASSERT_NE(read, written);
    // The computed values go out for the reports and are not read back.
    for (const char* property : {"<materials>", "<partsBalance>", "<sheets>", "<totalTrueFreeQuality>"})
        EXPECT_NE(documentText.find(property), std::string::npos) << property;

    EXPECT_EQ(read->peekId(), written->peekId());
    EXPECT_EQ(read->label, L"З-17");
    EXPECT_EQ(read->customer, L"ООО \"Ромашка\"");
    EXPECT_EQ(read->getState(), inProduction);
    EXPECT_TRUE(read->getCommonSubstitutionSet());

    // The lines share the order's set, and point back at the order.
    ASSERT_EQ(read->items.size(), 2u);
    for (const auto& line : read->items) {
        EXPECT_EQ(line.substitutionSet, read->substitutionSet);
        EXPECT_EQ(line.getOrder(), read);
    }
    EXPECT_EQ(read->items[0].quantity, 3);
    EXPECT_EQ(read->items[0].item->name, L"Шкаф");
    ASSERT_EQ(read->substitutionSet->substitutions.size(), 2u);
    // This object is the reference for what follows: parts, task key and offcut must hold this
    // same pointer, not another board with equal fields.
    const auto oak = read->substitutionSet->substitutions[0].material();
    EXPECT_EQ(oak->name, L"ЛДСП Дуб");

    // Parts: equal values, one material object for the set, the parts and the task.
    ASSERT_EQ(read->parts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& before = written->parts[i];
        const auto& after = read->parts[i];
        EXPECT_EQ(after.peekId(), before.peekId());
        EXPECT_EQ(after.getLabel(), before.getLabel());
        EXPECT_EQ(after.getName(), before.getName());
        EXPECT_DOUBLE_EQ(after.getWidth(), before.getWidth());
        EXPECT_EQ(after.getRotable(), before.getRotable());
        EXPECT_EQ(after.quantity, before.quantity);
        // The scheme's weak pointer to itself is not set by copying values. Reading has to point
        // it at the new object, or code that locks it would get nothing or another scheme.
        EXPECT_EQ(after.partScheme->thisWP.lock(), after.partScheme);
        // Only the presence of a material can be compared with the written order, because the
        // materials read are new objects. Their identity is checked within the order just below.
        EXPECT_EQ(static_cast<bool>(after.material), static_cast<bool>(before.material));
    }
    EXPECT_EQ(read->parts[0].material, oak);
    EXPECT_EQ(read->parts[1].material, oak);
    EXPECT_EQ(read->parts[0].leftEdge, read->substitutionSet->substitutions[1].material());

    // Tasks: keyed by the same material objects, patterns placing the order's own part schemes.
    ASSERT_EQ(read->tasks.size(), 2u);
    const auto task = read->tasks.at(oak);
    EXPECT_EQ(task->material, oak);
    EXPECT_EQ(read->tasks.count(nullptr), 1u);
    ASSERT_EQ(task->patterns.size(), 1u);
    EXPECT_EQ(task->patterns[0].quantity, 2);
    // The balance below depends on this identity: with separate copies of the schemes the placed
    // pieces would not be taken off the parts, and would show as unasked surplus.
    EXPECT_EQ(task->patterns[0].pattern->partBatches()[0]->partScheme, read->parts[0].partScheme);
    EXPECT_EQ(task->patterns[0].pattern->partBatches()[1]->partScheme, read->parts[1].partScheme);
    EXPECT_EQ(task->parts[0]->partScheme, read->parts[0].partScheme);
    const auto balance = task->partsBalance(true);
    ASSERT_EQ(balance.size(), 2u);
    EXPECT_EQ(balance[0].quantity, 0);
    EXPECT_EQ(balance[1].quantity, -3);  // П-1 of the board is 3, the pattern places 6
    // The two orders have materials of their own, so each task has to be looked up with a key from
    // its own order.
    EXPECT_NEAR(task->totalPatternsArea(), written->tasks.at(written->parts[0].material)->totalPatternsArea(),
                1e-12);

    // Offcuts: the stock record with its label, class, flag and material.
    ASSERT_EQ(read->offcutSheets.size(), 1u);
    const auto& offcut = read->offcutSheets[0];
    EXPECT_EQ(offcut.quantity, 2);
    EXPECT_EQ(offcut.sheetBalance->getLabel(), written->offcutSheets[0].sheetBalance->getLabel());
    EXPECT_EQ(offcut.sheetBalance->class_, SheetBalance::offcut);
    EXPECT_FALSE(offcut.sheetBalance->freeForUse);
    EXPECT_EQ(offcut.sheetBalance->material, oak);
    EXPECT_EQ(offcut.sheetBalance->sheetBatch->quantity, 2);
    // The leaf in the pattern and the stock record carry the same label, which ties the offcut to
    // the place it is cut from.
    EXPECT_EQ(task->patterns[0].pattern->leafSheets()[0]->label, offcut.sheetBalance->getLabel());

    // The order read back works on: its tasks survive a rebuild, it returns to waiting.
    read->rebuildTasks();
    EXPECT_EQ(read->tasks.at(oak), task);
    read->setState(waiting);
    // Going back to waiting withdraws the offcuts that the order had recorded.
    EXPECT_TRUE(read->offcutSheets.empty());
}

TEST_F(OrderXmlTest, LinesOwnSetsStayTheirOwn) {
    const auto sheets = format(machine(0.004), 2.0, 1.5);
    const auto written = fullOrder(sheets);
    // Switching the flag off gives the lines their own sets before writing. The first line then
    // holds two substitutions and the second one, so a reader that shared or mixed up the sets
    // would be noticed by the sizes.
    written->setCommonSubstitutionSet(false);
    const auto read = roundTrip(written);
    EXPECT_FALSE(read->getCommonSubstitutionSet());
    EXPECT_NE(read->items[0].substitutionSet, read->items[1].substitutionSet);
    EXPECT_NE(read->items[0].substitutionSet, read->substitutionSet);
    EXPECT_EQ(read->items[0].substitutionSet->substitutions.size(), 2u);
    EXPECT_EQ(read->items[1].substitutionSet->substitutions.size(), 1u);
    // One board object for every set that binds it.
    EXPECT_EQ(read->items[1].substitutionSet->substitutions[0].material(),
              read->substitutionSet->substitutions[0].material());
}

}  // namespace
}  // namespace qz::pvn::testing
