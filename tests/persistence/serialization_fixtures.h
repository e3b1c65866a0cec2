#pragma once
// Described records for the serializer tests: a pattern shared by batches,
// a derived pattern, a node that can point to itself, and a value record
// holding one member of every kind.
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
#include "persistence/id_support.h"

namespace qz::testing {

struct Pattern : persistence::IdSupport {
    std::wstring name;
    double width = 0;
    std::wstring label() const { return L"#" + name; }
};

struct Board : Pattern {
    double thickness = 0;
};

struct PatternBatch : persistence::IdSupport {
    std::shared_ptr<Pattern> pattern;
    std::int32_t quantity = 0;
};

struct Node : persistence::IdSupport {
    std::wstring name;
    std::shared_ptr<Node> next;
    std::weak_ptr<Node> self;
};

// A value record without a key.
struct Sample {
    std::int32_t count = 0;
    double ratio = 0;
    float share = 0;
    bool flag = false;
    std::wstring text;
    std::vector<std::vector<std::int32_t>> grid;
    std::map<std::wstring, std::wstring> names;
    std::map<std::wstring, std::vector<std::int32_t>> groups;
    std::vector<PatternBatch> batches;
};

// The type name has the 26 characters of the model's "class qz::cutting::Pattern".
class PatternClass : public meta::AggregateClass<Pattern> {
public:
    static PatternClass& instance() { return meta::describedInstance<PatternClass>(); }
    PatternClass() : AggregateClass(L"class qz::testing::Pattern", L"Pattern") {}
    void* newInstance() const override { return new Pattern(); }
    void build() override {
        addAncestor<persistence::IdSupportClass>();
        addField<meta::StringClass>(L"name", &Pattern::name);
        addField<meta::DoubleClass>(L"width", &Pattern::width);
        addProperty<meta::StringClass>(L"label", &Pattern::label);
    }
};

class BoardClass : public meta::AggregateClass<Board> {
public:
    static BoardClass& instance() { return meta::describedInstance<BoardClass>(); }
    BoardClass() : AggregateClass(L"class qz::testing::Board", L"Board") {}
    void* newInstance() const override { return new Board(); }
    void build() override {
        addAncestor<PatternClass>();
        addField<meta::DoubleClass>(L"thickness", &Board::thickness);
    }
};

class PatternBatchClass : public meta::AggregateClass<PatternBatch> {
public:
    static PatternBatchClass& instance() { return meta::describedInstance<PatternBatchClass>(); }
    PatternBatchClass() : AggregateClass(L"class qz::testing::PatternBatch", L"PatternBatch") {}
    void* newInstance() const override { return new PatternBatch(); }
    void build() override {
        addAncestor<persistence::IdSupportClass>();
        addField<meta::SPClass<PatternClass>>(L"pattern", &PatternBatch::pattern);
        addField<meta::IntClass>(L"quantity", &PatternBatch::quantity);
    }
};

class NodeClass : public meta::AggregateClass<Node> {
public:
    static NodeClass& instance() { return meta::describedInstance<NodeClass>(); }
    NodeClass() : AggregateClass(L"class qz::testing::Node", L"Node") {}
    void* newInstance() const override { return new Node(); }
    void build() override {
        addAncestor<persistence::IdSupportClass>();
        addField<meta::StringClass>(L"name", &Node::name);
        addField<meta::SPClass<NodeClass>>(L"next", &Node::next);
        addField<meta::WPClass<NodeClass>>(L"self", &Node::self);
    }
};

using BatchVectorClass = meta::VectorClass<PatternBatchClass>;
using IntVectorClass = meta::VectorClass<meta::IntClass>;
using StringMapClass = meta::MapClass<meta::StringClass, meta::StringClass>;

class SampleClass : public meta::AggregateClass<Sample> {
public:
    static SampleClass& instance() { return meta::describedInstance<SampleClass>(); }
    SampleClass() : AggregateClass(L"class qz::testing::Sample", L"Sample") {}
    void* newInstance() const override { return new Sample(); }
    void build() override {
        addField<meta::IntClass>(L"count", &Sample::count);
        addField<meta::DoubleClass>(L"ratio", &Sample::ratio);
        addField<meta::FloatClass>(L"share", &Sample::share);
        addField<meta::BoolClass>(L"flag", &Sample::flag);
        addField<meta::StringClass>(L"text", &Sample::text);
        addField<meta::VectorClass<IntVectorClass>>(L"grid", &Sample::grid);
        addField<StringMapClass>(L"names", &Sample::names);
        addField<meta::MapClass<meta::StringClass, IntVectorClass>>(L"groups", &Sample::groups);
        addField<BatchVectorClass>(L"batches", &Sample::batches);
    }
};

// Builds every descriptor the tests use: a reader finds classes by name.
inline void registerFixtures() {
    SampleClass::instance();
    NodeClass::instance();
    BoardClass::instance();
}

// Two batches of one shared pattern, keys as in the format's worked example.
inline std::vector<PatternBatch> workedExample() {
    auto pattern = std::make_shared<Pattern>();
    pattern->setId(7);
    pattern->name = L"abc";
    pattern->width = 1.5;
    std::vector<PatternBatch> batches(2);
    batches[0].setId(11);
    batches[0].pattern = pattern;
    batches[0].quantity = 3;
    batches[1].setId(12);
    batches[1].pattern = pattern;
    batches[1].quantity = 1;
    return batches;
}

// A value of every kind, with the texts that are hard to keep.
inline Sample richSample() {
    Sample sample;
    sample.count = -42;
    sample.ratio = 0.125;
    sample.share = 2.5f;
    sample.flag = true;
    sample.text = L"Плита ДСП 16 мм <&> \"кромка\" 'x'\tTAB\r\nline\x1F600 end";
    sample.grid = {{1, 2}, {}, {3}};
    sample.names = {{L"", L"empty key"}, {L"ключ", L""}, {L"  blanks  ", L"\r\n\t"}};
    sample.groups = {{L"a", {1}}, {L"b", {}}, {L"c", {2, 3}}};
    sample.batches = workedExample();
    return sample;
}

// A chain of nodes keyed 1..length through "next". Its links are undone
// one by one when it goes, since a recursive release of a very long chain
// would itself overflow the stack.
class NodeChain {
public:
    explicit NodeChain(int length) {
        for (int key = length; key >= 1; --key) {
            auto node = std::make_shared<Node>();
            node->setId(key);
            node->next = std::move(head);
            head = std::move(node);
        }
    }
    NodeChain() = default;
    ~NodeChain() { release(head); }
    NodeChain(const NodeChain&) = delete;
    NodeChain& operator=(const NodeChain&) = delete;

    // Undoes a chain held elsewhere (a value read back) the same way.
    static void release(std::shared_ptr<Node>& node) {
        while (node) node = std::move(node->next);
    }
    int length() const {
        int count = 0;
        for (const Node* node = head.get(); node; node = node->next.get()) ++count;
        return count;
    }

    std::shared_ptr<Node> head;
};

}  // namespace qz::testing
