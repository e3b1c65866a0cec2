// Orders damaged as a file can be damaged (a link emptied or turned to
// another record, a number changed), read back in every format and refused
// at load with the fault named; never a crash, a hang or a sanitizer report.
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include <gmock/gmock.h>

#include "cutting/not_applicable.h"
#include "cutting/pattern_validity.h"
#include "fixtures.h"
#include "persistence/input_stream_serializer.h"
#include "persistence/output_stream_serializer.h"
#include "persistence/serialization_error.h"
#include "pvn/loaded_order_check.h"
#include "pvn/order_task.h"
#include "pvn/task_optimization.h"
#include "tools/process_monitor.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_persistence/output_xml_serializer.h"
#include "xml_tools/temp_folder.h"

namespace qz::pvn::testing {
namespace {

using cutting::testing::format;
using cutting::testing::machine;
using persistence::invalid_object_graph;

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

// Keys given to the records that the document edits below empty.
constexpr std::int32_t taskKey = 900001;
constexpr std::int32_t patternKey = 900002;
constexpr std::int32_t partSchemeKey = 900003;
constexpr std::int32_t taskPartKey = 900004;

OrderTask& boardTask(Order& order) { return *order.tasks.at(order.parts[0].material); }
Pattern& boardPattern(Order& order) { return *boardTask(order).patterns[0].pattern; }

// The document with the first reference to the record of that class and
// key emptied, as one edit of a file would.
std::string emptied(std::string text, const std::string& typeName, std::int32_t key) {
    const std::string reference = "class=\"" + typeName + "\" uid=\"" + std::to_string(key) + "\"";
    const auto at = text.find(reference);
    EXPECT_NE(at, std::string::npos) << reference;
    if (at != std::string::npos)
        text.replace(at, reference.size(), "class=\"" + typeName + "\" uid=\"NULL\"");
    return text;
}

// A pattern whose tree is a chain of depth cuts down the sheet: each cut
// places one part and leaves the rest below it to the next.
std::shared_ptr<Pattern> chainPattern(const std::shared_ptr<cutting::PartScheme>& scheme, int depth) {
    auto pattern = std::make_shared<Pattern>(format(machine(0), 1.0, 0.3 * depth + 1));
    auto node = pattern->rootNode;
    for (int i = 0; i < depth; ++i) {
        node->applyOperation(pattern->tool->hsOperation, scheme->part(), 1);
        node = node->lbNode;
    }
    return pattern;
}

class LoadedOrderCheckTest : public ModelTest {
protected:
    // The fixture order with the keys that the document edits find.
    std::shared_ptr<Order> fixture() {
        auto made = fullOrder(format(machine(0.004), 2.0, 1.5));
        OrderTask& task = boardTask(*made);
        task.setId(taskKey);
        task.patterns[0].pattern->setId(patternKey);
        made->parts[0].partScheme->setId(partSchemeKey);
        task.parts[0]->setId(taskPartKey);
        return made;
    }

    static std::shared_ptr<Order> throughStream(std::shared_ptr<Order> order, bool staticTyping) {
        auto bytes = std::make_shared<std::stringstream>();
        {
            persistence::OutputStreamSerializer writer(nullptr, bytes, staticTyping);
            meta::SPClass<OrderClass>::instance().accept(writer, &order);
        }
        std::shared_ptr<Order> read;
        persistence::InputStreamSerializer reader(nullptr, bytes, staticTyping);
        meta::SPClass<OrderClass>::instance().accept(reader, &read);
        return read;
    }

    static std::string documentOf(std::shared_ptr<Order> order) {
        xml_persistence::OutputXMLSerializer writer(nullptr);
        writer.writeNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &order);
        return writer.documentText();
    }

    std::shared_ptr<Order> fromDocument(const std::string& text) {
        qz::testing::TempFolder::write(folder.file("order.xml"), text);
        xml_persistence::InputXMLSerializer reader(nullptr);
        reader.parse(qz::testing::TempFolder::wide(folder.file("order.xml")));
        std::shared_ptr<Order> read;
        reader.readNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &read);
        return read;
    }

    qz::testing::TempFolder folder;
};


struct Reproducer {
    const char* name;
    // The damage done to the order before it is written.
    std::function<void(Order&)> damage;
    // Where the XML writer cannot write the damage (its measures would
    // follow it), the edit of the valid document that makes it.
    std::function<std::string(const std::string&)> edit;
    const char* fault;  // empty: the order is sound and loads
};

const std::vector<Reproducer>& reproducers() {
    static const std::vector<Reproducer> cases = {
        {"sound order", [](Order&) {}, nullptr, ""},
        {"empty task",
         [](Order& o) { o.tasks.at(o.parts[0].material) = nullptr; },
         [](const std::string& text) { return emptied(text, "class qz::pvn::OrderTask", taskKey); },
         "задание не задано"},
        {"empty pattern",
         [](Order& o) { boardTask(o).patterns[0].pattern = nullptr; },
         [](const std::string& text) { return emptied(text, "class qz::cutting::Pattern", patternKey); },
         "карта раскроя не задана"},
        {"order part without part scheme",
         [](Order& o) { o.parts[0].partScheme = nullptr; },
         [](const std::string& text) { return emptied(text, "class qz::cutting::PartScheme", partSchemeKey); },
         "у детали заказа нет схемы детали"},
        {"empty part of a task",
         [](Order& o) { boardTask(o).parts[0] = nullptr; },
         [](const std::string& text) {
             return emptied(text, "class qz::cutting::PartBatchScheme", taskPartKey);
         },
         "деталь задания не задана"},
        // A key turned into another node's: the reader links the record found.
        {"node that is its own child",
         [](Order& o) {
             const auto& root = boardPattern(o).rootNode;
             root->lbNode->setId(root->getId());
         },
         nullptr, "узел [root/lb]: узел встречается в дереве дважды"},
        {"two children that are one node",
         [](Order& o) {
             const auto& root = boardPattern(o).rootNode;
             root->rtNode->setId(root->lbNode->getId());
         },
         nullptr, "узел [root/rt]: узел встречается в дереве дважды"},
        {"40-deep chain of shared children",
         [](Order& o) {
             auto chain = chainPattern(o.parts[0].partScheme, 40);
             for (auto node = chain->rootNode; !node->isLeaf(); node = node->lbNode)
                 node->rtNode->setId(node->lbNode->getId());
             boardTask(o).patterns[0].pattern = chain;
         },
         nullptr, "встречается в дереве дважды"},
        {"sheets of INT32_MAX",
         [](Order& o) { boardTask(o).patterns[0].quantity = intMax; }, nullptr,
         "число деталей в картах раскроя [6442450941] вне допустимого диапазона"},
        {"no sheet cut", [](Order& o) { boardTask(o).patterns[0].quantity = 0; }, nullptr,
         "число листов меньше 1"},
        {"cut level of INT32_MAX",
         [](Order& o) { boardPattern(o).rootNode->lbNode->cutLevel = intMax; }, nullptr,
         "узел [root/lb]: неверный уровень или направление реза узла"},
        {"cut of an unknown type",
         [](Order& o) { boardPattern(o).rootNode->operation->typeTag = 7; },
         [](const std::string& text) {
             std::string changed = text;
             const auto at = changed.find("<typeTag>0</typeTag>");
             EXPECT_NE(at, std::string::npos);
             if (at != std::string::npos) changed.replace(at, 20, "<typeTag>7</typeTag>");
             return changed;
         },
         "неизвестный тип реза"},
        // The piece below the first cut, which is also the sheet of the node on it.
        {"piece of infinite width",
         [](Order& o) { boardPattern(o).rootNode->lbNode->sheet->width = HUGE_VAL; }, nullptr,
         "узел [root]: у реза нет листа или остатков конечных размеров"},
        // Part sizes and counts the optimiser would cut from without a word.
        {"order part of a width that is no number",
         [](Order& o) { o.parts[2].partScheme->setWidth(std::nan("")); }, nullptr,
         "деталь [П-1]: размеры детали не являются конечными числами"},
        {"task part of an infinite height",
         [](Order& o) {
             boardTask(o).parts[0]->partScheme = cutting::makePartScheme(L"Б-2", L"", false, 0.5, -HUGE_VAL);
         },
         nullptr, "задание материала [ЛДСП Дуб], деталь [Б-2]: размеры детали не являются конечными числами"},
        {"order part of a quantity below 0", [](Order& o) { o.parts[1].quantity = -1; }, nullptr,
         "заказ [З-17], деталь [П-1]: количество деталей [-1] вне допустимого диапазона "
         "[0...1000000]"},
        {"task part of a quantity above the field's bounds",
         [](Order& o) { boardTask(o).parts[1]->quantity = 1000001; }, nullptr,
         "задание материала [ЛДСП Дуб], деталь [П-1]: количество деталей [1000001] вне "
         "допустимого диапазона"},
        {"quantities at the field's bounds",
         [](Order& o) {
             o.parts[2].quantity = 0;
             o.parts[0].quantity = 1000000;
             boardTask(o).parts[0]->quantity = 1000000;
         },
         nullptr, ""},
    };
    return cases;
}

template <class Read>
void expectLoad(const Reproducer& c, Read read) {
    std::shared_ptr<Order> loaded;
    const auto start = std::chrono::steady_clock::now();
    try {
        loaded = read();
        checkLoadedOrder(*loaded);
        EXPECT_STREQ(c.fault, "") << "no error";
    } catch (const invalid_object_graph& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr(c.fault));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("заказ [З-17]"));
    }
    // A walk that follows shared children again takes minutes at depth 40;
    // a linear one stays far below this bound even on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    unlinkTrees(loaded);
}

TEST_F(LoadedOrderCheckTest, DamagedBinaryStreamsAreRefusedAtLoad) {
    for (const auto& c : reproducers()) {
        for (const bool staticTyping : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (staticTyping ? ", static typing" : ", dynamic typing"));
            auto order = fixture();
            c.damage(*order);
            expectLoad(c, [&] { return throughStream(order, staticTyping); });
        }
    }
}

TEST_F(LoadedOrderCheckTest, DamagedDocumentsAreRefusedAtLoad) {
    for (const auto& c : reproducers()) {
        SCOPED_TRACE(c.name);
        auto order = fixture();
        std::string text;
        if (c.edit) {
            text = c.edit(documentOf(order));
        } else {
            c.damage(*order);
            text = documentOf(order);
        }
        expectLoad(c, [&] { return fromDocument(text); });
    }
}

// A machine without a level limit to speak of is a machine's setting, not
// damage: its orders load, and the optimiser's level arithmetic stays
// defined (the sanitizers would say otherwise).
TEST_F(LoadedOrderCheckTest, MachineOfTheHighestLevelLimitLoadsAndCuts) {
    for (const bool staticTyping : {true, false}) {
        auto order = fixture();
        boardPattern(*order).tool->maxCutLevel = intMax;
        boardTask(*order).patterns[0].quantity = 1;  // three sides are still to place
        const auto loaded = throughStream(order, staticTyping);
        checkLoadedOrder(*loaded);
        OrderTask& task = boardTask(*loaded);
        tools::ProcessMonitor monitor;
        const SheetBatches stock = {
            std::make_shared<cutting::SheetBatchScheme>(task.patterns[0].pattern->sheetScheme, 5)};
        EXPECT_TRUE(optimizeOrderTask(task, stock, monitor));
        ASSERT_GT(task.patterns.size(), 1u);
        for (const auto& batch : task.patterns)
            EXPECT_THAT(cutting::patternTreeFaults(*batch.pattern), ::testing::IsEmpty());
        EXPECT_TRUE(task.makeCuttingTask()->parts.empty());
    }
}

// What the optimiser and the hand edits of the model make is saved every
// day: written and read back in every format, it passes the check.
TEST_F(LoadedOrderCheckTest, OptimisedOrdersLoadInEveryFormat) {
    auto order = fixture();
    OrderTask& task = boardTask(*order);
    task.patterns[0].quantity = 1;
    auto& edited = *task.patterns[0].pattern;
    edited.improveOnce(edited.rootNode);  // a step of the builders' local improvement
    tools::ProcessMonitor monitor;
    const SheetBatches stock = {std::make_shared<cutting::SheetBatchScheme>(edited.sheetScheme, 5)};
    ASSERT_TRUE(optimizeOrderTask(task, stock, monitor));
    ASSERT_GT(task.patterns.size(), 1u);
    for (const bool staticTyping : {true, false}) {
        const auto loaded = throughStream(order, staticTyping);
        EXPECT_NO_THROW(checkLoadedOrder(*loaded));
    }
    const auto loaded = fromDocument(documentOf(order));
    EXPECT_NO_THROW(checkLoadedOrder(*loaded));
}

// Free stock that no pattern can be made on: an infinite format is passed
// over as parts of unusable sizes are; sizes and settings that no pattern
// fits are an error naming the format or the machine. No pattern is made.
TEST_F(LoadedOrderCheckTest, StockThatCannotBeCutIsNamed) {
    struct Case {
        const char* name;
        std::function<void(cutting::SheetScheme&)> damage;
        const char* error;  // empty: passed over without error
    };
    const Case cases[] = {
        {"infinite width", [](cutting::SheetScheme& f) { f.setWidth(HUGE_VAL); }, ""},
        {"width that is no number", [](cutting::SheetScheme& f) { f.setHeight(std::nan("")); }, ""},
        {"negative width", [](cutting::SheetScheme& f) { f.setWidth(-2.0); },
         "Недопустимые размеры формата листа [Плита 2x1.5]"},
        {"trim wider than the sheet",
         [](cutting::SheetScheme& f) { f.cutPolicy->tool->trimOperation->leftEdgeWidth = 2.5; },
         "Обрезка кромок станка [Форматник] не помещается на листе формата [Плита 2x1.5]"},
        {"minimum cut that is no number",
         [](cutting::SheetScheme& f) { f.cutPolicy->tool->minCutWidth = std::nan(""); },
         "Недопустимые параметры станка [Форматник]"},
        {"negative kerf", [](cutting::SheetScheme& f) { f.cutPolicy->tool->sawThickness = -0.004; },
         "Недопустимые параметры станка [Форматник]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto order = fixture();
        OrderTask& task = boardTask(*order);
        task.patterns.clear();
        auto stockFormat = format(machine(0.004), 2.0, 1.5);
        stockFormat->label = L"Плита 2x1.5";
        stockFormat->cutPolicy->tool->name = L"Форматник";
        c.damage(*stockFormat);
        const SheetBatches stock = {std::make_shared<cutting::SheetBatchScheme>(stockFormat, 3)};
        tools::ProcessMonitor monitor;
        try {
            optimizeOrderTask(task, stock, monitor);
            EXPECT_STREQ(c.error, "") << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.error));
        } catch (const cutting::not_applicable& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.error));
        }
        EXPECT_TRUE(task.patterns.empty());
    }
}

}  // namespace
}  // namespace qz::pvn::testing
