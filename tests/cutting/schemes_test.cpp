/*
 * Checks the descriptions of parts, sheets and tasks from which patterns are built. A scheme hands
 * out a shared part or sheet object and keeps returning it while somebody holds it and the
 * scheme's size is unchanged. Cloning a sheet scheme copies its settings and its cut policy under
 * new keys but goes on sharing the machine.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "tools/errors.h"

namespace qz::cutting::testing {
namespace {

class SchemesTest : public ::testing::Test {
protected:
    void SetUp() override { registerClasses(); }
};

TEST_F(SchemesTest, PartSchemeSharesItsPartsWhileTheyLive) {
    auto scheme = makePartScheme(L"P-1", L"Полка", true, 0.6, 0.4);
    auto first = scheme->part();
    EXPECT_EQ(scheme->part(), first);
    EXPECT_EQ(first->partScheme, scheme);
    EXPECT_EQ(first->getName(), L"Полка");

    scheme->setWidth(0.6);  // the same value: the cache stays
    EXPECT_EQ(scheme->part(), first);
    scheme->setWidth(0.7);
    auto second = scheme->part();
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(second->width, 0.7);
    // A part already handed out keeps its old size; the change only affects parts requested later.
    EXPECT_DOUBLE_EQ(first->width, 0.6);

    // Nobody else holds the part: the next request makes a new one.
    second->setId(5);
    second.reset();
    first.reset();
    // The key shows that this is a new object. Comparing addresses would prove nothing, as the new
    // part may occupy the memory of the old one.
    EXPECT_EQ(scheme->part()->peekId(), 0);
}

TEST_F(SchemesTest, RotatedPartNeedsARotableScheme) {
    auto scheme = makePartScheme(L"P-1", L"", true, 0.6, 0.4);
    auto rotated = scheme->rotatedPart();
    EXPECT_DOUBLE_EQ(rotated->width, 0.4);
    EXPECT_DOUBLE_EQ(rotated->height, 0.6);
    EXPECT_TRUE(rotated->rotated);

    auto fixed = makePartScheme(L"P-2", L"", false, 0.6, 0.4);
    try {
        fixed->rotatedPart();
        FAIL();
    } catch (const std::logic_error& e) {
        // Only the start of the message is compared; the text after the bracket is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Невозможно повернуть деталь, [", 0), 0u);
    }
    EXPECT_FALSE(fixed->isRotable());
    EXPECT_EQ(Part().getLabel(), L"");
}

TEST_F(SchemesTest, SheetSchemeAndItsClone) {
    auto tool = Tool::create();
    auto format = testing::format(tool, 2.0, 1.0);
    format->setRightEdge(true);
    format->rubricId = 4;
    // Keys other than 0 are set on purpose, so that the zeros found in the copy show they were not
    // carried over.
    format->cutPolicy->setId(9);
    format->setId(3);

    auto stock = format->sheet();
    EXPECT_EQ(format->sheet(), stock);
    EXPECT_EQ(stock->sheetScheme, format);
    // Sizes are held in metres but appear in the label in millimetres, so 2.0 × 1.0 reads
    // 2000x1000.
    EXPECT_EQ(stock->label, L"ЛДСП 2000x1000");
    EXPECT_TRUE(stock->rightEdge);
    EXPECT_FALSE(stock->bottomEdge);
    EXPECT_DOUBLE_EQ(stock->width, 2.0);

    auto copy = format->clone();
    EXPECT_EQ(copy->peekId(), 0);
    EXPECT_EQ(copy->rubricId, 4);
    EXPECT_TRUE(copy->hasRightEdge());
    EXPECT_EQ(copy->cutPolicy->tool, tool);
    // The copied policy gets a row of its own, never the original's key.
    EXPECT_NE(copy->cutPolicy, format->cutPolicy);
    EXPECT_EQ(copy->cutPolicy->peekId(), 0);
    EXPECT_NE(copy->cutPolicy->getId(), format->cutPolicy->getId());

    format->setHeight(1.5);
    // stock is still held here, so the different pointer proves that the new height dropped the
    // cached sheet.
    EXPECT_NE(format->sheet(), stock);

    SheetBatchScheme batch(format, 4);
    auto batchCopy = batch.clone();
    EXPECT_EQ(batchCopy->quantity, 4);
    // Cloning a batch clones its sheet scheme too, so changes to the copy's format don't reach the
    // original.
    EXPECT_NE(batchCopy->sheetScheme, format);
}

TEST_F(SchemesTest, TaskPartsArea) {
    Task task;
    EXPECT_EQ(task.partsArea(), 0);
    task.parts.push_back(std::make_shared<PartBatchScheme>(makePartScheme(L"", L"", false, 0.5, 0.4), 3));
    // The area counts the quantity: 0.5 × 0.4 × 3 = 0.6.
    EXPECT_DOUBLE_EQ(task.partsArea(), 0.6);
    EXPECT_EQ(PartBatchScheme().quantity, 1);
}

}  // namespace
}  // namespace qz::cutting::testing
