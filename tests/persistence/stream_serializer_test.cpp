/*
 * Checks the binary stream format from both sides: written bytes against hand-made ones, and
 * values read back against their source. Two helpers make a serializer over a string stream and
 * pass it to a descriptor's accept with the address of the object. Writer and reader must agree on
 * the typing mode, since class names stand in the stream with dynamic typing only, and on the
 * records a registry already holds. Later tests feed cut, damaged and too deeply nested input to
 * the reader.
 */
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "persistence/input_stream_serializer.h"
#include "persistence/output_stream_serializer.h"
#include "persistence/serialization_error.h"
#include "persistence/serialization_fixtures.h"

namespace qz::persistence {
namespace {

using testing::BatchVectorClass;
using testing::Node;
using testing::NodeClass;
using testing::Pattern;
using testing::PatternBatch;
using testing::Sample;
using testing::SampleClass;
using Bytes = std::vector<unsigned char>;

class StreamSerializerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::registerFixtures(); }

    static Bytes write(const meta::IClass& descriptor, void* object, bool staticTyping,
                       std::shared_ptr<IValueRegistry> registry = nullptr) {
        // The stream is shared with the writer, so its text can be taken while the writer is still
        // alive. The bytes must therefore have reached it by the end of accept, not in a
        // destructor.
        auto stream = std::make_shared<std::ostringstream>();
        OutputStreamSerializer writer(std::move(registry), stream, staticTyping);
        descriptor.accept(writer, object);
        const std::string text = stream->str();
        return Bytes(text.begin(), text.end());
    }
    static void read(const Bytes& bytes, const meta::IClass& descriptor, void* object,
                     bool staticTyping, std::shared_ptr<IValueRegistry> registry = nullptr) {
        auto stream = std::make_shared<std::istringstream>(std::string(bytes.begin(), bytes.end()));
        InputStreamSerializer reader(std::move(registry), stream, staticTyping);
        descriptor.accept(reader, object);
    }
    static void append(Bytes& bytes, std::initializer_list<unsigned char> more) {
        bytes.insert(bytes.end(), more);
    }
    static void appendUtf16(Bytes& bytes, const std::wstring& ascii) {
        // The high byte is fixed at zero and the character is cut to eight bits, so this serves
        // only for text below U+0100. "class x" gives 14 bytes.
        for (wchar_t c : ascii) append(bytes, {static_cast<unsigned char>(c), 0});
    }
};

// The batches of the format's description: the shared pattern's content
// follows its first reference only.
TEST_F(StreamSerializerTest, WorkedExampleByteForByte) {
    for (const bool staticTyping : {true, false}) {
        SCOPED_TRACE(staticTyping ? "static typing" : "dynamic typing");
        // A reference is the record's key, followed with dynamic typing by its class name. The
        // length counts bytes: 26 characters of two bytes are 52, or 0x34. Both batches carry the
        // name, though the pattern's content is stored once.
        const auto patternReference = [&](Bytes& bytes) {
            append(bytes, {0x07, 0, 0, 0});
            if (staticTyping) return;
            append(bytes, {0x34, 0, 0, 0});  // 26 code units
            appendUtf16(bytes, L"class qz::testing::Pattern");
        };
        Bytes expected;
        // Tag 0 announces an element and tag 1 ends the vector, so no count is stored. The batch
        // is held by value: its id 11 comes first, without a reference or class name.
        append(expected, {0x00, 0x0B, 0, 0, 0});
        patternReference(expected);
        // The 7 before this belongs to the reference, this one is the pattern's own id field. The
        // computed property "label" leaves no bytes.
        append(expected, {0x07, 0, 0, 0});                                    // id
        append(expected, {0x06, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0});            // name
        append(expected, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F});                     // width 1.5
        append(expected, {0x03, 0, 0, 0});                                    // quantity
        append(expected, {0x00, 0x0C, 0, 0, 0});
        patternReference(expected);
        append(expected, {0x01, 0, 0, 0, 0x01});

        auto batches = testing::workedExample();
        EXPECT_EQ(write(BatchVectorClass::instance(), &batches, staticTyping), expected);

        std::vector<PatternBatch> back;
        // Reads the hand-made bytes, not the writer's output, so a mistake made alike in writer
        // and reader cannot cancel out.
        read(expected, BatchVectorClass::instance(), &back, staticTyping);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].peekId(), 11);
        EXPECT_EQ(back[1].peekId(), 12);
        EXPECT_EQ(back[0].quantity, 3);
        EXPECT_EQ(back[1].quantity, 1);
        ASSERT_TRUE(back[0].pattern);
        EXPECT_EQ(back[0].pattern, back[1].pattern);  // one object, two pointers
        EXPECT_EQ(back[0].pattern->peekId(), 7);
        EXPECT_EQ(back[0].pattern->name, L"abc");
        EXPECT_EQ(back[0].pattern->width, 1.5);
    }
}

TEST_F(StreamSerializerTest, PrimitivesAndStringsAreLittleEndian) {
    std::int32_t minusTwo = -2;
    double one = 1.0;
    float oneF = 1.0f;
    bool yes = true;
    std::wstring empty, abc = L"abc", cyrillic = L"Жд", beyondBmp = L"\x1F600";
    std::vector<std::int32_t> noInts;
    struct Case {
        const char* name;
        const meta::IClass& descriptor;
        void* value;
        Bytes bytes;
    };
    // The value -2 is 0xFFFFFFFE, stored as FE FF FF FF; U+0416 becomes 16 04. U+1F600 does not
    // fit 16 bits: less 0x10000 it is 0xF600, which splits into 0xD83D and 0xDE00, so this one
    // character has the length 4. An empty vector is its end tag alone.
    const Case cases[] = {
        {"int", meta::IntClass::instance(), &minusTwo, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"double", meta::DoubleClass::instance(), &one, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"float", meta::FloatClass::instance(), &oneF, {0, 0, 0x80, 0x3F}},
        {"bool", meta::BoolClass::instance(), &yes, {0x01}},
        {"empty string", meta::StringClass::instance(), &empty, {0, 0, 0, 0}},
        {"abc", meta::StringClass::instance(), &abc, {6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0}},
        {"cyrillic", meta::StringClass::instance(), &cyrillic, {4, 0, 0, 0, 0x16, 0x04, 0x34, 0x04}},
        {"surrogate pair", meta::StringClass::instance(), &beyondBmp,
         {4, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"empty vector", testing::IntVectorClass::instance(), &noInts, {0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write(c.descriptor, c.value, true), c.bytes);
        void* back = c.descriptor.newInstance();
        read(c.bytes, c.descriptor, back, true);
        EXPECT_EQ(write(c.descriptor, back, true), c.bytes);
        c.descriptor.deleteInstance(back);
    }
}

TEST_F(StreamSerializerTest, EveryKindRoundTrips) {
    for (const bool staticTyping : {true, false}) {
        auto sample = testing::richSample();
        const Bytes bytes = write(SampleClass::instance(), &sample, staticTyping);
        Sample back;
        read(bytes, SampleClass::instance(), &back, staticTyping);
        EXPECT_EQ(back.count, sample.count);
        EXPECT_EQ(back.ratio, sample.ratio);
        EXPECT_EQ(back.share, sample.share);
        EXPECT_EQ(back.flag, sample.flag);
        EXPECT_EQ(back.text, sample.text);
        EXPECT_EQ(back.grid, sample.grid);
        EXPECT_EQ(back.names, sample.names);
        EXPECT_EQ(back.groups, sample.groups);
        ASSERT_EQ(back.batches.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(back.batches[i].peekId(), sample.batches[i].peekId());
            EXPECT_EQ(back.batches[i].quantity, sample.batches[i].quantity);
        }
        ASSERT_TRUE(back.batches[0].pattern);
        EXPECT_EQ(back.batches[0].pattern, back.batches[1].pattern);
        EXPECT_EQ(back.batches[0].pattern->peekId(), 7);
        EXPECT_EQ(back.batches[0].pattern->name, L"abc");
        EXPECT_EQ(back.batches[0].pattern->width, 1.5);
    }
}

TEST_F(StreamSerializerTest, CyclesAreStoredOnceAndReadBackAsOneObject) {
    for (const bool staticTyping : {true, false}) {
        auto first = std::make_shared<Node>();
        auto second = std::make_shared<Node>();
        first->name = L"first";
        first->self = first;
        first->next = second;
        second->name = L"second";
        second->next = first;  // a cycle of shared pointers, broken below
        auto pointer = first;
        const auto& descriptor = meta::SPClass<NodeClass>::instance();
        // The content of first encloses that of second, whose next leads back to first while first
        // is still being visited. Both serializers must know a record by its key before they enter
        // its content, or the visit would not end.
        const Bytes bytes = write(descriptor, &pointer, staticTyping);

        std::shared_ptr<Node> back;
        read(bytes, descriptor, &back, staticTyping);
        ASSERT_TRUE(back && back->next);
        EXPECT_EQ(back->name, L"first");
        EXPECT_EQ(back->self.lock(), back);
        EXPECT_EQ(back->next->name, L"second");
        EXPECT_EQ(back->next->next, back);
        EXPECT_EQ(back->next->peekId(), second->peekId());
        // A cycle keeps its own use counts above zero, so the copy and the source each need one
        // link cut before the locals go, or the nodes would stay allocated.
        back->next->next.reset();
        second->next.reset();
    }
}

TEST_F(StreamSerializerTest, RecordOfTheCallersRegistryIsAReferenceOnly) {
    auto batches = testing::workedExample();
    auto registry = std::make_shared<ControlledValueRegistry>();
    registry->add(L"class qz::testing::Pattern", 7, batches[0].pattern);
    const Bytes bytes = write(BatchVectorClass::instance(), &batches, true, registry);
    // Each batch takes 13 bytes: tag, id, key of the pattern and quantity, with no pattern
    // content. The reader needs the record in its registry too, as otherwise it would take the
    // quantity for the start of that content.
    const Bytes expected = {0, 11, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0,
                            0, 12, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(bytes, expected);

    // Read into a vector that holds an element already: the two are appended,
    // and point at the caller's pattern.
    std::vector<PatternBatch> back(1);
    read(bytes, BatchVectorClass::instance(), &back, true, registry);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].pattern, batches[0].pattern);
    EXPECT_EQ(back[2].pattern, batches[0].pattern);

    // A map keeps the value under a key it has.
    std::map<std::wstring, std::wstring> names = {{L"a", L"new"}, {L"b", L"2"}};
    const Bytes mapBytes = write(testing::StringMapClass::instance(), &names, true);
    std::map<std::wstring, std::wstring> kept = {{L"a", L"old"}};
    read(mapBytes, testing::StringMapClass::instance(), &kept, true);
    EXPECT_EQ(kept, (std::map<std::wstring, std::wstring>{{L"a", L"old"}, {L"b", L"2"}}));
}

TEST_F(StreamSerializerTest, PointerToADerivedRecordKeepsItsClassWithDynamicTyping) {
    auto board = std::make_shared<testing::Board>();
    board->name = L"board";
    board->thickness = 16;
    std::vector<PatternBatch> batches(1);
    // The member is declared as a pointer to Pattern, so it is the class name in the stream that
    // tells the reader to make a Board.
    batches[0].pattern = board;
    const Bytes bytes = write(BatchVectorClass::instance(), &batches, false);
    std::vector<PatternBatch> back;
    read(bytes, BatchVectorClass::instance(), &back, false);
    const auto* backBoard = dynamic_cast<testing::Board*>(back.at(0).pattern.get());
    ASSERT_TRUE(backBoard);
    EXPECT_EQ(backBoard->name, L"board");
    EXPECT_EQ(backBoard->thickness, 16);
}

TEST_F(StreamSerializerTest, CorruptStreamsFailWithTheirReason) {
    const auto string = [](std::initializer_list<unsigned char> length, const std::wstring& text) {
        Bytes bytes(length);
        appendUtf16(bytes, text);
        return bytes;
    };
    struct Case {
        const char* name;
        const meta::IClass& descriptor;
        bool staticTyping;
        Bytes bytes;
        const char* message;
    };
    // The tag 7 follows a complete element, where 0 or 1 is due. Length 3 is refused since a code
    // unit has two bytes. 0x7FFFFFFE is even and positive, so the missing data has to end that
    // read. Pattern in the last row is a known class, but not a Node.
    const Case cases[] = {
        {"empty stream", meta::IntClass::instance(), true, {}, "Неожиданный конец потока"},
        {"short int", meta::IntClass::instance(), true, {1, 2, 3}, "Неожиданный конец потока"},
        {"bad flag", meta::BoolClass::instance(), true, {2}, "Неверное логическое значение [2]"},
        {"bad container tag", testing::IntVectorClass::instance(), true, {0, 1, 0, 0, 0, 7},
         "Неверное логическое значение [7]"},
        {"missing end", testing::IntVectorClass::instance(), true, {0, 1, 0, 0, 0},
         "Неожиданный конец потока"},
        {"negative length", meta::StringClass::instance(), true, {0xFF, 0xFF, 0xFF, 0xFF},
         "Неверная длина строки [-1]"},
        {"odd length", meta::StringClass::instance(), true, {3, 0, 0, 0, 'a', 0, 'b'},
         "Неверная длина строки [3]"},
        {"huge length", meta::StringClass::instance(), true, {0xFE, 0xFF, 0xFF, 0x7F, 'a', 0},
         "Неожиданный конец потока"},
        {"unknown class", meta::SPClass<NodeClass>::instance(), false,
         [&] { Bytes b = {7, 0, 0, 0}; auto s = string({14, 0, 0, 0}, L"class x"); b.insert(b.end(), s.begin(), s.end()); return b; }(),
         "Неизвестный класс [class x] в потоке"},
        {"unrelated class", meta::SPClass<NodeClass>::instance(), false,
         [&] { Bytes b = {7, 0, 0, 0}; auto s = string({0x34, 0, 0, 0}, L"class qz::testing::Pattern"); b.insert(b.end(), s.begin(), s.end()); return b; }(),
         "не является классом [class qz::testing::Node]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        void* value = c.descriptor.newInstance();
        // Caught by hand instead of with EXPECT_THROW because the message matters too. ADD_FAILURE
        // does not leave the function, so the instance is still deleted.
        try {
            read(c.bytes, c.descriptor, value, c.staticTyping);
            ADD_FAILURE() << "no error";
        } catch (const invalid_serialization_format& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message));
        }
        c.descriptor.deleteInstance(value);
    }
}

// Truncated and damaged copies of valid streams end in the format's own
// error or in some value, never in a crash, a hang or a sanitizer report;
// a value read is used as a caller would (its records reached, the whole
// written again).
TEST_F(StreamSerializerTest, DamagedStreamsFailCleanly) {
    // The seed is fixed, so a failing round comes back in the next run. The second typing mode
    // continues the same sequence and so gets other damage.
    std::mt19937 random(20240607);
    for (const bool staticTyping : {true, false}) {
        auto sample = testing::richSample();
        const Bytes valid = write(SampleClass::instance(), &sample, staticTyping);
        const auto attempt = [&](const Bytes& bytes) {
            Sample back;
            read(bytes, SampleClass::instance(), &back, staticTyping);
            for (const auto& batch : back.batches) {
                if (batch.pattern) {
                    EXPECT_FALSE(batch.pattern->label().empty());
                }
            }
            write(SampleClass::instance(), &back, staticTyping);
        };
        // Covers each proper prefix, from no bytes to one byte short. The record has no optional
        // tail, so a cut leaves something missing and must be reported.
        for (std::size_t length = 0; length < valid.size(); ++length)
            EXPECT_THROW(attempt(Bytes(valid.begin(), valid.begin() + length)),
                         invalid_serialization_format);
        for (int round = 0; round < 3000; ++round) {
            Bytes damaged = valid;
            const int flips = 1 + round % 3;
            // XOR with 1 to 255 changes the byte at each step, though two steps may meet on the
            // same byte.
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] ^= static_cast<unsigned char>(1 + random() % 255);
            // Damage can leave a readable stream, for example with another quantity, so the
            // absence of an error is accepted. An exception of another type gets past this catch
            // and fails the test.
            try {
                attempt(damaged);
            } catch (const invalid_serialization_format&) {
            }
        }
    }
}

// A chain of records nests the visits as deep as it is long: the deepest
// allowed chain comes back whole, and a far deeper one is refused by the
// writer and by the reader of a hand-made stream, not left to overflow the stack.
TEST_F(StreamSerializerTest, NestingIsBoundedBothWays) {
    const auto& descriptor = meta::SPClass<NodeClass>::instance();
    {
        testing::NodeChain deepest(ISerializer::maxNesting);
        const Bytes bytes = write(descriptor, &deepest.head, true);
        testing::NodeChain back;
        read(bytes, descriptor, &back.head, true);
        EXPECT_EQ(back.length(), ISerializer::maxNesting);
    }
    constexpr int tooDeep = 100000;
    testing::NodeChain chain(tooDeep);
    for (const bool staticTyping : {true, false})
        EXPECT_THROW(write(descriptor, &chain.head, staticTyping), invalid_serialization_format);
    // Static typing: each node's key, its id and an empty name, then the
    // empty "next" of the last and the empty "self" of every node.
    const auto appendInt = [](Bytes& bytes, std::int32_t value) {
        // Low byte first, with the cast to unsigned keeping the sign out of the shift. 100000 is
        // 0x000186A0 and gives A0 86 01 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> shift));
    };
    Bytes stream;
    // The first key is the reference, the second the id field of the same node, and 0 is the
    // length of its name. A node's next comes before its self, so the nodes open one inside the
    // other before the first of them ends.
    for (int key = 1; key <= tooDeep; ++key) {
        appendInt(stream, key);
        appendInt(stream, key);
        appendInt(stream, 0);
    }
    // Runs tooDeep + 1 times: a null next for the last node, then a null self per node on the way
    // out. A chain of two would be 1 1 0 2 2 0 and then 0 0 0.
    for (int end = 0; end <= tooDeep; ++end) appendInt(stream, 0);
    testing::NodeChain back;
    try {
        read(stream, descriptor, &back.head, true);
        ADD_FAILURE() << "no error";
    } catch (const invalid_serialization_format& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("глубже 2000"));
    }
}

TEST_F(StreamSerializerTest, AFailingOutputStreamIsAnError) {
    auto stream = std::make_shared<std::ostringstream>();
    // By default a standard stream with badbit set drops output without throwing, so the writer
    // itself has to look at the state and raise the error.
    stream->setstate(std::ios::badbit);
    OutputStreamSerializer writer(nullptr, stream, true);
    std::wstring text = L"lost";
    EXPECT_THROW(meta::StringClass::instance().accept(writer, &text), std::runtime_error);
}

}  // namespace
}  // namespace qz::persistence
