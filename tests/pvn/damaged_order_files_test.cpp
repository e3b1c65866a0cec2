// Truncated and damaged copies of a valid order, in the binary stream (both
// typings) and in the XML format, loaded and used as the program would: the
// load check, the measures that the reports and the writers read, the
// writers, and the optimisation of every task on the stock of the formats
// loaded with it. Only the system's own errors may come out, never a crash,
// a hang or a sanitizer report.
#include <iostream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "cutting/incomplete_pattern.h"
#include "cutting/not_applicable.h"
#include "cutting/optimizer_settings.h"
#include "cutting/pattern_validity.h"
#include "fixtures.h"
#include "persistence/input_stream_serializer.h"
#include "persistence/output_stream_serializer.h"
#include "persistence/serialization_error.h"
#include "pvn/loaded_order_check.h"
#include "pvn/task_optimization.h"
#include "support/damaged_copies.h"
#include "tools/process_monitor.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_persistence/output_xml_serializer.h"
#include "xml_tools/temp_folder.h"

namespace qz::pvn::testing {
namespace {

using persistence::invalid_object_graph;
using qz::testing::damagedCopies;
using qz::testing::StoredFormat;
using persistence::invalid_serialization_format;

// How the damaged copies of one format ended.
struct Outcomes {
    int readerRefused = 0;
    int checkRefused = 0;
    int optimiserRefused = 0;  // stock of a format or machine that no pattern fits, named
    int used = 0;
    int total() const { return readerRefused + checkRefused + optimiserRefused + used; }
};

std::ostream& operator<<(std::ostream& out, const Outcomes& o) {
    return out << o.total() << " damaged copies: " << o.readerRefused << " refused by the reader, "
               << o.checkRefused << " by the load check, " << o.optimiserRefused
               << " by the optimiser (stock named), " << o.used << " loaded, measured, written and cut";
}

// The formats that the order's patterns are cut on, two sheets each: the
// optimiser works on what was loaded with the order.
SheetBatches stockOf(const Order& order) {
    SheetBatches stock;
    for (const auto& [material, task] : order.tasks)
        for (const auto& batch : task->patterns)
            stock.push_back(std::make_shared<cutting::SheetBatchScheme>(batch.pattern->sheetScheme, 2));
    return stock;
}

// What the program does with an order it opened, once the check passed it.
void useOrder(std::shared_ptr<Order> order) {
    xml_persistence::OutputXMLSerializer document(nullptr);  // every measure, as the reports read them
    document.writeNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &order);
    auto bytes = std::make_shared<std::stringstream>();
    persistence::OutputStreamSerializer stream(nullptr, bytes, true);
    meta::SPClass<OrderClass>::instance().accept(stream, &order);
    order->materials();
    const SheetBatches stock = stockOf(*order);
    for (const auto& [material, task] : order->tasks) {
        const std::size_t before = task->patterns.size();
        tools::ProcessMonitor monitor;
        optimizeOrderTask(*task, stock, monitor);
        for (std::size_t i = before; i < task->patterns.size(); ++i)
            EXPECT_TRUE(cutting::patternTreeFaults(*task->patterns[i].pattern).empty());
    }
}

template <class Load>
void loadCheckAndUse(Load load, std::shared_ptr<Order>& order, Outcomes& outcomes) {
    try {
        load(order);
    } catch (const invalid_serialization_format&) {
        ++outcomes.readerRefused;
        return;
    }
    try {
        checkedOrder(order);
    } catch (const invalid_object_graph&) {
        ++outcomes.checkRefused;
        return;
    }
    try {
        useOrder(order);
        ++outcomes.used;
    } catch (const std::invalid_argument&) {
        ++outcomes.optimiserRefused;
    } catch (const cutting::not_applicable&) {
        ++outcomes.optimiserRefused;
    }
}

template <class Load>
void loadAndUse(Load load, Outcomes& outcomes) {
    std::shared_ptr<Order> order;
    try {
        loadCheckAndUse(load, order, outcomes);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "an error that is not the system's own: " << error.what();
    }
    unlinkTrees(order);
}

class DamagedOrderFilesTest : public ModelTest, public ::testing::WithParamInterface<StoredFormat> {
protected:
    void SetUp() override {
        kept = cutting::optimizerSettings();
        // Thousands of runs: the least search that still runs every stage.
        cutting::setAlgorithmPower(0);
        cutting::optimizerSettings().combinationPower = 1e-4;  // a beam of two
        cutting::optimizerSettings().fastAlgorithm = true;
        order = fullOrder(cutting::testing::format(cutting::testing::machine(0.004), 2.0, 1.5));
        // Three sides still to place, so that the optimiser has work.
        order->tasks.at(order->parts[0].material)->patterns[0].quantity = 1;
    }
    void TearDown() override { cutting::optimizerSettings() = kept; }

    // The order written in the binary stream, loaded from damaged copies.
    Outcomes damagedStreams(bool staticTyping) {
        auto stream = std::make_shared<std::stringstream>();
        {
            persistence::OutputStreamSerializer writer(nullptr, stream, staticTyping);
            meta::SPClass<OrderClass>::instance().accept(writer, &order);
        }
        Outcomes outcomes;
        damagedCopies(stream->str(), rounds, staticTyping ? 31 : 32, [&](const std::string& bytes) {
            loadAndUse(
                [&](std::shared_ptr<Order>& read) {
                    persistence::InputStreamSerializer reader(
                        nullptr, std::make_shared<std::istringstream>(bytes), staticTyping);
                    meta::SPClass<OrderClass>::instance().accept(reader, &read);
                },
                outcomes);
        });
        std::cout << "order, binary stream (" << (staticTyping ? "static" : "dynamic")
                  << " typing): " << outcomes << "\n";
        return outcomes;
    }

    // The order written as XML, parsed from damaged copies of the file.
    Outcomes damagedDocuments() {
        qz::testing::TempFolder folder;
        const auto path = qz::testing::TempFolder::wide(folder.file("damaged.xml"));
        xml_persistence::OutputXMLSerializer writer(nullptr);
        writer.writeNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &order);
        Outcomes outcomes;
        damagedCopies(writer.documentText(), rounds, 33, [&](const std::string& text) {
            qz::testing::TempFolder::write(folder.file("damaged.xml"), text);
            loadAndUse(
                [&](std::shared_ptr<Order>& read) {
                    xml_persistence::InputXMLSerializer reader(nullptr);
                    reader.parse(path);
                    reader.readNamedValue(L"order", meta::SPClass<OrderClass>::instance(), &read);
                },
                outcomes);
        });
        std::cout << "order, XML: " << outcomes << "\n";
        return outcomes;
    }

    static constexpr int rounds = 3000;
    cutting::OptimizerSettings kept;
    std::shared_ptr<Order> order;
};

TEST_P(DamagedOrderFilesTest, OnlyTheSystemsOwnErrorsComeOut) {
    const Outcomes outcomes = GetParam() == StoredFormat::xml ? damagedDocuments()
                                                             : damagedStreams(GetParam() == StoredFormat::staticStream);
    EXPECT_GT(outcomes.used, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DamagedOrderFilesTest, qz::testing::everyStoredFormat,
                         qz::testing::storedFormatName);

}  // namespace
}  // namespace qz::pvn::testing
