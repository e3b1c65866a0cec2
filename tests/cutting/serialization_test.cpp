/*
 * Sends two cutting patterns through the binary stream and XML serializers and then feeds damaged
 * copies of the stored data to the same readers. SetUp fills `written`; a round trip stores it,
 * loads it into a fresh `read` and lets expectSameGraph compare values as well as shared and back
 * pointers. A damaged copy goes through loadAndUse, which loads it, passes the result to useLoaded
 * and accepts just the named exception types. Writer and reader of a pair have to get the same
 * typing flag or the same value name.
 */
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "cutting/incomplete_pattern.h"
#include "cutting/not_applicable.h"
#include "cutting/loaded_pattern_check.h"
#include "cutting/optimizer.h"
#include "cutting/optimizer_settings.h"
#include "cutting/pattern_validity.h"
#include "fixtures.h"
#include "meta/string_class.h"
#include "persistence/serialization_error.h"
#include "tools/process_monitor.h"
#include "persistence/input_stream_serializer.h"
#include "persistence/output_stream_serializer.h"
#include "support/damaged_copies.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_persistence/output_xml_serializer.h"
#include "xml_tools/temp_folder.h"

namespace qz::cutting::testing {
namespace {

using qz::testing::damagedCopies;
using qz::testing::StoredFormat;

using Batches = std::vector<PatternBatch>;
using BatchesClass = meta::VectorClass<PatternBatchClass>;

// Two batches of patterns on one trimmed format, written and read back
// through each format.
class CuttingSerializationTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerClasses();
        tool = machine(0.004);
        auto format = testing::format(tool, 2.0, 1.0, 0.01);
        format->setId(7);
        auto shelf = makePartScheme(L"P-1", L"Полка", true, 0.5, 0.3);
        auto door = makePartScheme(L"D-1", L"Дверь «Лён»", false, 0.4, 0.3);

        auto first = std::make_shared<Pattern>(format);
        // This cut has to come first: the next line works on lbNode, the piece this cut leaves, so
        // the stored tree gets a second level.
        first->rootNode->applyOperation(tool->hsOperation, shelf->part(), 3);
        first->rootNode->lbNode->applyOperation(tool->vsOperation, door->part(), 2);
        auto second = std::make_shared<Pattern>(format);
        // Places the shelf again, through its rotated part. Both patterns thus lead to one part
        // scheme, and a reader that built a scheme for each mention would fail the check on
        // `shelf` below.
        second->rootNode->applyOperation(tool->chsOperation, shelf->rotatedPart(), 2);
        // The quantities differ, so batches read back in the wrong order are noticed.
        written = {PatternBatch(first, 3), PatternBatch(second, 1)};
    }

    // What must hold of batches read back.
    void expectSameGraph(Batches& read) {
        // A fatal check, because the loop and the lines after it index both elements. It returns
        // from this helper alone; the calling test goes on.
        ASSERT_EQ(read.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const Pattern& before = *written[i].pattern;
            const Pattern& after = *read[i].pattern;
            EXPECT_EQ(read[i].quantity, written[i].quantity);
            EXPECT_EQ(read[i].peekId(), written[i].peekId());
            EXPECT_EQ(after.peekId(), before.peekId());
            // The XML form keeps six significant digits of every length.
            EXPECT_NEAR(after.partsArea(), before.partsArea(), 1e-9);
            // Measures are computed from the tree that was read, so they also catch a lost or
            // altered operation that the id checks would miss.
            EXPECT_NEAR(after.cutLength(), before.cutLength(), 1e-9);
            EXPECT_NEAR(after.cutArea(), before.cutArea(), 1e-9);
            EXPECT_EQ(after.partBatches().size(), before.partBatches().size());
        }
        const auto& first = *read[0].pattern;
        const auto& second = *read[1].pattern;
        // One stock sheet, one format, one machine behind both patterns.
        EXPECT_EQ(first.sheet, second.sheet);
        // Comparing shared pointers compares addresses, so two formats with equal contents would
        // fail here.
        EXPECT_EQ(first.sheetScheme, second.sheetScheme);
        EXPECT_EQ(first.tool, second.tool);
        EXPECT_EQ(first.sheet->sheetScheme, first.sheetScheme);
        EXPECT_EQ(first.sheetScheme->peekId(), 7);
        // Self references point at the objects read, not at nothing.
        EXPECT_EQ(first.sheetScheme->thisWP.lock(), first.sheetScheme);
        EXPECT_EQ(first.tool->thisWP.lock(), first.tool);
        EXPECT_EQ(first.tool->hsOperation->tool.lock(), first.tool);
        EXPECT_EQ(first.sheetScheme->sheet(), first.sheet);
        const auto shelf = first.rootNode->part()->partScheme;
        EXPECT_EQ(shelf->thisWP.lock(), shelf);
        EXPECT_EQ(shelf->getName(), L"Полка");
        EXPECT_EQ(shelf->part(), first.rootNode->part());
        // The rotated placement of the second pattern is the same part scheme.
        EXPECT_EQ(second.rootNode->part()->partScheme, shelf);
        EXPECT_EQ(first.rootNode->lbNode->operation->part->getName(), L"Дверь «Лён»");
        // The tree's pieces are the operations' results.
        EXPECT_EQ(first.rootNode->lbNode->sheet, first.rootNode->operation->lbResult);
        EXPECT_EQ(first.rootNode->sheet, first.trimOperation->result);
    }

    std::shared_ptr<Tool> tool;
    Batches written;
};

// The writer's scope closes before the reader is made, so the writer is finished with the shared
// stream by then. The last argument is the static typing flag, as damagedStreams shows, and is the
// same on both sides.
TEST_F(CuttingSerializationTest, BinaryStreamRoundTrip) {
    auto bytes = std::make_shared<std::stringstream>();
    {
        persistence::OutputStreamSerializer writer(nullptr, bytes, true);
        BatchesClass::instance().accept(writer, &written);
    }
    Batches read;
    {
        persistence::InputStreamSerializer reader(nullptr, bytes, true);
        BatchesClass::instance().accept(reader, &read);
    }
    expectSameGraph(read);
}

// Goes through a real file, so the Cyrillic name with its quotation marks from SetUp also tests
// the encoding on the way out and in. The folder is declared first and so outlives the writer and
// the reader.
TEST_F(CuttingSerializationTest, XmlRoundTrip) {
    qz::testing::TempFolder folder;
    const auto path = qz::testing::TempFolder::wide(folder.file("batches.xml"));
    {
        xml_persistence::OutputXMLSerializer writer(nullptr);
        writer.writeNamedValue(L"batches", BatchesClass::instance(), &written);
        writer.saveToFile(path);
        // The measures a report reads are written with the pattern.
        EXPECT_NE(writer.documentText().find("<qualityFactor>"), std::string::npos);
    }
    Batches read;
    {
        xml_persistence::InputXMLSerializer reader(nullptr);
        reader.parse(path);
        reader.readNamedValue(L"batches", BatchesClass::instance(), &read);
    }
    expectSameGraph(read);
}

// Compares stored names as literal text. A renamed field could still pass the round trips, since
// writer and reader would agree on the new name, while files stored earlier would no longer match;
// this test catches that.
TEST_F(CuttingSerializationTest, DescriptorsNameTheStoredFields) {
    const auto& pattern = PatternClass::instance();
    EXPECT_EQ(pattern.getTypeName(), L"class qz::cutting::Pattern");
    EXPECT_EQ(pattern.getProperties().size(), 12u);
    EXPECT_EQ(pattern.getProperties().at(L"parts")->getClass().getName(), L"PartBatchSchemeReferenceVector");
    const auto& cut = CutOperationClass::instance();
    EXPECT_EQ(&cut.getAncestors().at(0)->getClass(), &IOperationClass::instance());
    for (const wchar_t* field : {L"typeTag", L"lbResult", L"rtResult", L"part", L"quantity"})
        EXPECT_EQ(cut.getFields().count(field), 1u) << tools::toNarrow(field);
    EXPECT_EQ(PartSchemeClass::instance().getFields().count(L"rotable"), 1u);
    EXPECT_EQ(ToolClass::instance().getFields().count(L"thisWP"), 1u);
    // The descriptor of the operation base can describe fields but makes no object: asking for one
    // throws and does not return null.
    EXPECT_THROW(IOperationClass::instance().newInstance(), std::logic_error);
    EXPECT_EQ(SheetClass::instance().getAncestors().at(0)->getClass().getName(), L"Panel");
}

// What a caller does with batches it loaded: the load check of each
// pattern (which refuses what the measures could not take), then the
// measures, the writer, and the optimisation of the parts the patterns
// place, one more of each, on the formats loaded with them.
void useLoaded(Batches& batches) {
    // A pass of its own, because checkLoadedPattern may throw in the loop below and end the
    // function. Here each pattern present is walked first, however broken the others are. The
    // result is dropped; what counts is that the walk ends.
    for (const auto& batch : batches)
        if (batch.pattern) patternTreeFaults(*batch.pattern);  // reports every fault, cycles too
    auto demand = std::make_shared<Task>();
    std::vector<std::shared_ptr<SheetBatchScheme>> stock;
    for (const auto& batch : batches) {
        // A batch without a pattern is skipped for the measures but stays in `batches`, so the
        // writer below still meets it.
        if (!batch.pattern) continue;
        const Pattern& pattern = *batch.pattern;
        checkLoadedPattern(pattern, L"карта раскроя");
        // Results of the measures are dropped: each call just has to return, or throw a type that
        // loadAndUse accepts.
        pattern.area();
        pattern.cutArea();
        pattern.cutLength();
        pattern.qualityFactor();
        pattern.minHeight();
        pattern.minWidth();
        pattern.leafSheets();
        pattern.clone();
        // Demand follows from what the pattern places: a quantity of 2 asks for 2 / 2 + 1 = 2
        // pieces, and a quantity of 1 still asks for at least one.
        for (const auto& placed : pattern.partBatches())
            demand->parts.push_back(std::make_shared<PartBatchScheme>(placed->partScheme, placed->quantity / 2 + 1));
        stock.push_back(std::make_shared<SheetBatchScheme>(pattern.sheetScheme, 2));
    }
    auto bytes = std::make_shared<std::stringstream>();
    persistence::OutputStreamSerializer writer(nullptr, bytes, false);
    BatchesClass::instance().accept(writer, &batches);
    tools::ProcessMonitor monitor;
    // Whatever the loaded data was, a pattern that the optimiser returns must exist and be free of
    // faults. Input it can't work with has to end in an exception.
    for (const auto& batch : optimizeCutting(demand, stock, monitor))
        EXPECT_TRUE(patternTreeFaults(*batch.pattern).empty());
}

// The errors a damaged file may end in: its format's, the load check's,
// and the optimiser's for stock that no pattern fits, which names it.
template <class Load>
void loadAndUse(Load load) {
    // Declared outside the try block, so that whatever was read before an exception can still be
    // taken apart at the end.
    Batches read;
    // Handlers are tried in order, so std::exception has to come last: it then gets just the types
    // not named above it, such as std::bad_alloc. It records a failure without throwing, and the
    // run goes on with the next copy.
    try {
        load(read);
        useLoaded(read);
    } catch (const persistence::invalid_serialization_format&) {
    } catch (const persistence::invalid_object_graph&) {
    } catch (const std::invalid_argument&) {
    } catch (const cutting::not_applicable&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << "an error that is not the system's own: " << error.what();
    }
    // Runs after success and after an exception alike. Damaged data can link nodes into a cycle,
    // where shared pointers would keep one another alive for good, so the links are cut by hand.
    for (auto& batch : read)
        if (batch.pattern) unlinkTree(batch.pattern->rootNode);
}

// Damaged copies of each format, a case each.
class DamagedCuttingFilesTest : public CuttingSerializationTest,
                                public ::testing::WithParamInterface<StoredFormat> {
protected:
    // The base SetUp goes first because it builds `written`, the data that gets damaged.
    void SetUp() override {
        CuttingSerializationTest::SetUp();
        // Thousands of runs: the least search that still runs every stage.
        kept = optimizerSettings();
        // Called before the two direct assignments, so that those values stand at the end whatever
        // this call sets.
        setAlgorithmPower(0);
        optimizerSettings().combinationPower = 1e-4;
        optimizerSettings().fastAlgorithm = true;
    }
    // The settings object outlives the test, so without this the reduced search would carry over
    // to tests that run later in the same process.
    void TearDown() override { optimizerSettings() = kept; }

    // Serializes the batches once and has damagedCopies call the lambda with each altered byte
    // string. The reader gets the writer's typing flag, so the damage is the one thing wrong with
    // a copy.
    int damagedStreams(bool staticTyping) {
        auto stream = std::make_shared<std::stringstream>();
        persistence::OutputStreamSerializer writer(nullptr, stream, staticTyping);
        BatchesClass::instance().accept(writer, &written);
        return damagedCopies(stream->str(), 3000, 11, [&](const std::string& bytes) {
            loadAndUse([&](Batches& read) {
                persistence::InputStreamSerializer reader(
                    nullptr, std::make_shared<std::istringstream>(bytes), staticTyping);
                BatchesClass::instance().accept(reader, &read);
            });
        });
    }

    // Takes the text straight from the writer and puts each damaged copy into the same file, since
    // the reader parses from a path. The folder is a local captured by reference, so it has to
    // live until damagedCopies returns.
    int damagedDocuments() {
        qz::testing::TempFolder folder;
        const auto path = qz::testing::TempFolder::wide(folder.file("damaged.xml"));
        xml_persistence::OutputXMLSerializer writer(nullptr);
        writer.writeNamedValue(L"batches", BatchesClass::instance(), &written);
        return damagedCopies(writer.documentText(), 3000, 12, [&](const std::string& text) {
            qz::testing::TempFolder::write(folder.file("damaged.xml"), text);
            // Parsing happens inside this lambda, so that an error from parse reaches the handlers
            // of loadAndUse too.
            loadAndUse([&](Batches& read) {
                xml_persistence::InputXMLSerializer reader(nullptr);
                reader.parse(path);
                reader.readNamedValue(L"batches", BatchesClass::instance(), &read);
            });
        });
    }

    OptimizerSettings kept;
};

TEST_P(DamagedCuttingFilesTest, FailCleanly) {
    // Anything but XML is a binary stream, and the comparison turns the format into the typing
    // flag: true for staticStream, false otherwise.
    const int tried = GetParam() == StoredFormat::xml ? damagedDocuments()
                                                     : damagedStreams(GetParam() == StoredFormat::staticStream);
    std::cout << qz::testing::nameOf(GetParam()) << ": " << tried << " damaged copies loaded and used\n";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DamagedCuttingFilesTest, qz::testing::everyStoredFormat,
                         qz::testing::storedFormatName);

}  // namespace
}  // namespace qz::cutting::testing
