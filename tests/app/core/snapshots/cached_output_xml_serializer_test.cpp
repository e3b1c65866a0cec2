#include "app/core/snapshots/cached_output_xml_serializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/core/snapshots/snapshot_fixtures.h"
#include "pvn/order_task.h"

namespace qz::Tavrin::testing {
namespace {

using pvn::testing::rowsPattern;

// Hands out keys from a fixed start in every sequence.
class KeysFrom : public persistence::IIdGenerator {
public:
    explicit KeysFrom(std::int32_t start) : start_(start) {}
    std::int32_t nextId(const std::wstring& name) override {
        const auto [entry, added] = next_.emplace(name, start_);
        return entry->second++;
    }

private:
    std::int32_t start_;
    std::map<std::wstring, std::int32_t> next_;
};

// A pattern's computed "parts" are new objects at every write, keyed anew:
// each document is written with the key generator at the same start, so two
// writers of the same values give the same text. Keys stay unique afterwards.
template <class Write>
std::string documentOf(xml_persistence::OutputXMLSerializer& writer, const Write& write) {
    persistence::setCurrentIdGenerator(std::make_unique<KeysFrom>(500000));
    write(writer);
    persistence::setCurrentIdGenerator(std::make_unique<KeysFrom>(600000));
    return writer.documentText();
}

class CachedOutputXMLSerializerTest : public ::testing::Test {
protected:
    CachedOutputXMLSerializerTest() { pvn::testing::setUpModel(); }

    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0.004);
    std::shared_ptr<cutting::SheetScheme> sheets = cutting::testing::format(tool, 2.0, 1.0);
    std::shared_ptr<cutting::PartScheme> a = cutting::makePartScheme(L"A", L"", false, 0.5, 0.3);
};

TEST_F(CachedOutputXMLSerializerTest, WritesThePlainWritersDocumentAndCachesEveryObjectReached) {
    const auto shared = rowsPattern(sheets, {{a, 2}});
    Batches batches = {{shared, 1}, {rowsPattern(sheets, {{a, 1}}), 2}, {shared, 4}};
    std::int32_t index = 2;
    const auto cache = std::make_shared<Cache>();

    const auto write = [&](xml_persistence::OutputXMLSerializer& writer) {
        writer.writeNamedValue(L"patterns", BatchesClass::instance(), &batches);
        writer.writeNamedValue(L"index", meta::IntClass::instance(), &index);
    };
    {
        // Cached first, so that it is the one that keys the patterns.
        CachedOutputXMLSerializer cached(nullptr, cache);
        const std::string document = documentOf(cached, write);
        xml_persistence::OutputXMLSerializer plain(nullptr);
        EXPECT_EQ(document, documentOf(plain, write));
    }  // the writers held what they wrote until here

    // Found under its dynamic class's type name and key, while it lives.
    struct Reached {
        const meta::IClass& descriptor;
        persistence::IdSupport* object;
    };
    const Reached reached[] = {
        {cutting::PatternClass::instance(), shared.get()},
        {cutting::PatternClass::instance(), batches[1].pattern.get()},
        {cutting::PatternNodeClass::instance(), shared->rootNode.get()},
        {cutting::PatternNodeClass::instance(), shared->rootNode->lbNode.get()},
        {cutting::SheetSchemeClass::instance(), sheets.get()},
        {cutting::ToolClass::instance(), tool.get()},
    };
    for (const auto& [descriptor, object] : reached) {
        SCOPED_TRACE(descriptor.getTypeName());
        ASSERT_GT(object->peekId(), 0);
        ASSERT_TRUE(cache->contains(descriptor.getTypeName(), object->peekId()));
        EXPECT_EQ(cache->find(descriptor.getTypeName(), object->peekId()).get(), object);
    }
    // The cache does not keep what it holds alive.
    const std::int32_t key = batches[1].pattern->peekId();
    batches.pop_back();
    batches.pop_back();
    EXPECT_FALSE(cache->contains(cutting::PatternClass::instance().getTypeName(), key));
}

TEST_F(CachedOutputXMLSerializerTest, AnOrderTaskIsCachedUnderItsDynamicClass) {
    // Through a pointer to the base Task, the document names the order task.
    auto task = std::make_shared<pvn::OrderTask>();
    task->patterns = {{rowsPattern(sheets, {{a, 1}}), 1}};
    std::shared_ptr<cutting::Task> asTask = task;
    const auto cache = std::make_shared<Cache>();
    const auto write = [&](xml_persistence::OutputXMLSerializer& writer) {
        writer.writeNamedValue(L"task", meta::SPClass<cutting::TaskClass>::instance(), &asTask);
    };
    CachedOutputXMLSerializer cached(nullptr, cache);
    const std::string document = documentOf(cached, write);
    xml_persistence::OutputXMLSerializer plain(nullptr);
    EXPECT_EQ(document, documentOf(plain, write));
    const std::wstring& typeName = pvn::OrderTaskClass::instance().getTypeName();
    ASSERT_TRUE(cache->contains(typeName, task->peekId()));
    EXPECT_EQ(cache->find(typeName, task->peekId()).get(), task.get());
    EXPECT_FALSE(cache->contains(cutting::TaskClass::instance().getTypeName(), task->peekId()));
}

TEST_F(CachedOutputXMLSerializerTest, WithoutACacheItOnlyWrites) {
    Batches batches = {{rowsPattern(sheets, {{a, 1}}), 1}};
    const auto write = [&](xml_persistence::OutputXMLSerializer& writer) {
        writer.writeNamedValue(L"patterns", BatchesClass::instance(), &batches);
    };
    CachedOutputXMLSerializer cached(nullptr, nullptr);
    const std::string document = documentOf(cached, write);
    xml_persistence::OutputXMLSerializer plain(nullptr);
    EXPECT_EQ(document, documentOf(plain, write));
}

}  // namespace
}  // namespace qz::Tavrin::testing
