/*
 * Checks the XML reader against files written by OutputXMLSerializer and against documents put
 * together by hand. A test writes a file in the fixture's temporary folder, has the reader parse
 * it, then reads values by name through a class descriptor. Named values stand under NamedValues,
 * while objects reached by pointer stand in ReferencedValues tables, one per class, and are found
 * by class name and uid. The hand-made documents cover what the writer would not produce: odd
 * keys, missing parts, broken markup, excessive depth and random damage. Faults are expected as
 * invalid_serialization_format.
 */
#include "xml_persistence/input_xml_serializer.h"

#include <cmath>
#include <limits>
#include <random>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/primitive_class.h"
#include "persistence/serialization_error.h"
#include "persistence/serialization_fixtures.h"
#include "xml_persistence/output_xml_serializer.h"
#include "xml_tools/temp_folder.h"

namespace qz::xml_persistence {
namespace {

using persistence::invalid_serialization_format;
using testing::BatchVectorClass;
using testing::Node;
using testing::PatternBatch;
using testing::Sample;
using testing::SampleClass;
using testing::TempFolder;

class InputXMLSerializerTest : public ::testing::Test {
protected:
    // The pointer attributes name classes as text, so the fixture classes have to be registered
    // before a reader can resolve them.
    void SetUp() override { testing::registerFixtures(); }

    // A file of the folder holding the document.
    std::wstring document(const std::string& text, const std::string& name = "") {
        // Without a name, a running number gives each document of a test its own file, doc1.xml,
        // doc2.xml and so on. A given name is overwritten on repeated use.
        const auto file = folder.file(name.empty() ? "doc" + std::to_string(++documents) + ".xml" : name);
        TempFolder::write(file, text);
        return TempFolder::wide(file);
    }
    // A document of the given "NamedValues" content and class tables.
    std::wstring serialized(const std::string& namedValues, const std::string& tables = "") {
        // The class tables stand beside NamedValues, not inside it, as direct children of the
        // root.
        return document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Serialized><NamedValues>" +
                        namedValues + "</NamedValues>" + tables + "</Serialized>");
    }
    template <class Value>
    void writeFile(const std::wstring& path, const std::wstring& name,
                   const meta::IClass& descriptor, Value& value) {
        // A null registry: nothing is shared with the caller, and the writer numbers its records
        // on its own.
        OutputXMLSerializer writer(nullptr);
        writer.writeNamedValue(name, descriptor, &value);
        writer.saveToFile(path);
    }

    TempFolder folder;
    int documents = 0;
};

TEST_F(InputXMLSerializerTest, EveryKindRoundTrips) {
    auto sample = testing::richSample();
    sample.text += L"\x01\x1F\xFFFE";  // characters XML cannot hold are left out
    const std::wstring path = TempFolder::wide(folder.file("sample.xml"));
    writeFile(path, L"sample", SampleClass::instance(), sample);

    InputXMLSerializer reader(nullptr);
    reader.parse(path);
    Sample back;
    reader.readNamedValue(L"sample", SampleClass::instance(), &back);
    EXPECT_EQ(back.count, sample.count);
    EXPECT_EQ(back.ratio, sample.ratio);
    EXPECT_EQ(back.share, sample.share);
    EXPECT_EQ(back.flag, sample.flag);
    // Compared with a fresh sample, because sample.text has the three extra characters that must
    // not come back.
    EXPECT_EQ(back.text, testing::richSample().text);  // quotes, CR, TAB, Cyrillic, U+1F600
    EXPECT_EQ(back.grid, sample.grid);                 // nested containers
    EXPECT_EQ(back.names, sample.names);               // empty and blank keys and values
    EXPECT_EQ(back.groups, sample.groups);
    ASSERT_EQ(back.batches.size(), 2u);
    EXPECT_EQ(back.batches[0].peekId(), 11);
    // Pointer equality: both batches refer to one record, which must come back as one object and
    // not as two equal copies.
    EXPECT_EQ(back.batches[0].pattern, back.batches[1].pattern);
    EXPECT_EQ(back.batches[0].pattern->peekId(), 7);
    EXPECT_EQ(back.batches[0].pattern->width, 1.5);
}

TEST_F(InputXMLSerializerTest, CyclesAndDerivedRecordsRoundTrip) {
    auto first = std::make_shared<Node>();
    auto second = std::make_shared<Node>();
    // The first node refers to itself and sits in a ring of two. A writer or reader that followed
    // pointers without noting the records already met would never finish.
    first->self = first;
    first->next = second;
    second->next = first;
    const std::wstring path = TempFolder::wide(folder.file("nodes.xml"));
    writeFile(path, L"node", meta::SPClass<testing::NodeClass>::instance(), first);
    // The two next pointers own each other; cutting one lets both nodes be freed.
    second->next.reset();

    InputXMLSerializer reader(nullptr);
    reader.parse(path);
    std::shared_ptr<Node> back;
    reader.readNamedValue(L"node", meta::SPClass<testing::NodeClass>::instance(), &back);
    ASSERT_TRUE(back && back->next);
    // The self pointer must lead to the very object being read, so a record has to be known to the
    // reader before its fields are complete.
    EXPECT_EQ(back->self.lock(), back);
    EXPECT_EQ(back->next->next, back);
    // The copy read back forms the same ring, so it is cut too.
    back->next->next.reset();

    std::vector<PatternBatch> batches(1);
    // The batch holds a pointer to Pattern but is given a Board. The derived class must survive
    // the trip, with the field that only a Board has.
    auto board = std::make_shared<testing::Board>();
    board->thickness = 18;
    batches[0].pattern = board;
    writeFile(path, L"V", BatchVectorClass::instance(), batches);
    InputXMLSerializer batchReader(nullptr);
    batchReader.parse(path);
    std::vector<PatternBatch> backBatches;
    batchReader.readNamedValue(L"V", BatchVectorClass::instance(), &backBatches);
    const auto* backBoard = dynamic_cast<testing::Board*>(backBatches.at(0).pattern.get());
    ASSERT_TRUE(backBoard);
    EXPECT_EQ(backBoard->thickness, 18);
}

TEST_F(InputXMLSerializerTest, FilesAreOpenedByPlainPath) {
    std::wstring value = L"значение";
    // Read as a URL, the name with # would be cut short and %20 would turn into a blank, so these
    // names show that the path is taken literally.
    for (const char* name : {"with blank.xml", "hash#1.xml", "percent%20.xml", "имя.xml"}) {
        SCOPED_TRACE(name);
        const std::wstring path = TempFolder::wide(folder.file(name));
        writeFile(path, L"v", meta::StringClass::instance(), value);
        InputXMLSerializer reader(nullptr);
        reader.parse(path);
        std::wstring back;
        reader.readNamedValue(L"v", meta::StringClass::instance(), &back);
        EXPECT_EQ(back, value);
    }

    // Relative to the working directory.
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. EXPECT_NO_THROW catches a failure and
    // goes on, so the old directory is restored either way, before the folder is cleaned up.
    std::filesystem::current_path(folder.path());
    InputXMLSerializer reader(nullptr);
    EXPECT_NO_THROW(reader.parse(L"with blank.xml"));
    std::filesystem::current_path(previous);
}

TEST_F(InputXMLSerializerTest, ReaderEdgeCases) {
    // Two records compete for one reference: uid 007 comes first and holds the wrong name, uid 7
    // the right one. The second is called Other, which shows that the lookup goes by uid and not
    // by element name.
    const std::string pattern7 =
        R"(<ReferencedValues class="class qz::testing::Pattern">)"
        R"(<Pattern uid="007"><id>99</id><name>wrong</name><width>0</width></Pattern>)"
        R"(<Other uid="7"><id>7</id><name>right</name><width>2</width></Other>)"
        R"(</ReferencedValues>)";
    InputXMLSerializer reader(nullptr);
    reader.parse(serialized(
        "<empty/><text>ab<![CDATA[<c> & ]]>d<!-- note -->e</text>"
        "<mixed>  one <b>ignored</b>two</mixed>"
        "<grid><element><element>1</element><element>2</element></element>"
        "<element><element>9</element></element></grid>"
        R"(<p class="class qz::testing::Pattern" uid="007"/>)"
        "<map><element><first>a</first><second>new</second></element>"
        "<element><first>b</first><second>2</second></element></map>",
        pattern7));

    // The value starts out filled, so that an empty element can be seen to clear a string; the
    // number after it shows the opposite rule.
    std::wstring text = L"was";
    reader.readNamedValue(L"empty", meta::StringClass::instance(), &text);
    EXPECT_EQ(text, L"");
    std::int32_t number = 5;
    reader.readNamedValue(L"empty", meta::IntClass::instance(), &number);
    EXPECT_EQ(number, 5);  // no text: the value stays
    reader.readNamedValue(L"text", meta::StringClass::instance(), &text);
    EXPECT_EQ(text, L"ab<c> & de");  // text and CDATA together
    // A text that opens the element is read; an element after it is no part of it.
    reader.readNamedValue(L"mixed", meta::StringClass::instance(), &text);
    EXPECT_EQ(text, L"  one two");
    number = 5;
    reader.readNamedValue(L"mixed", meta::IntClass::instance(), &number);
    EXPECT_EQ(number, 5);  // "  one two" is no number

    // Only the direct "element" children belong to the container.
    std::vector<std::vector<std::int32_t>> grid;
    // Had the inner elements been counted as well, the outer vector would have more than its two
    // rows.
    reader.readNamedValue(L"grid", meta::VectorClass<testing::IntVectorClass>::instance(), &grid);
    EXPECT_EQ(grid, (std::vector<std::vector<std::int32_t>>{{1, 2}, {9}}));

    // "007" is the key 7, found under the text "7".
    std::shared_ptr<testing::Pattern> pattern;
    reader.readNamedValue(L"p", meta::SPClass<testing::PatternClass>::instance(), &pattern);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->name, L"right");

    std::map<std::wstring, std::wstring> map = {{L"a", L"old"}};
    reader.readNamedValue(L"map", testing::StringMapClass::instance(), &map);
    // The key already present keeps its old value and only b is added: the map is neither emptied
    // nor overwritten.
    EXPECT_EQ(map, (std::map<std::wstring, std::wstring>{{L"a", L"old"}, {L"b", L"2"}}));
}

TEST_F(InputXMLSerializerTest, RecordsOfTheCallersRegistryAreUsedAsTheyAre) {
    auto pattern = std::make_shared<testing::Pattern>();
    pattern->name = L"caller's";
    auto node = std::make_shared<Node>();
    auto registry = std::make_shared<persistence::ControlledValueRegistry>();
    // The registry is asked by class name and key, the same pair a pointer element carries in its
    // class and uid attributes.
    registry->add(L"class qz::testing::Pattern", 7, pattern);
    registry->add(L"class qz::testing::Node", 8, node);
    // No class table: the records are the caller's.
    const std::wstring path = serialized(R"(<p class="class qz::testing::Pattern" uid="7"/>)"
                                         R"(<n class="class qz::testing::Node" uid="8"/>)");
    // Given the caller's registry, the reader finds both records there and needs no
    // ReferencedValues table.
    InputXMLSerializer reader(registry);
    reader.parse(path);
    std::shared_ptr<testing::Pattern> back;
    reader.readNamedValue(L"p", meta::SPClass<testing::PatternClass>::instance(), &back);
    EXPECT_EQ(back, pattern);

    // The caller's node is no pattern, and a pattern pointer does not take it.
    try {
        reader.readNamedValue(L"n", meta::SPClass<testing::PatternClass>::instance(), &back);
        ADD_FAILURE() << "no error";
    } catch (const invalid_serialization_format& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Класс [class qz::testing::Node] не является "
                                                       "классом [class qz::testing::Pattern]"));
    }
    // A failed read leaves the caller's pointer as it was.
    EXPECT_EQ(back, pattern);
}

// Doubles and floats travel as their six significant digits.
TEST_F(InputXMLSerializerTest, NumbersComeBackAsTheirText) {
    struct Case {
        double ratio;
        float share;
        double ratioBack;
        float shareBack;
    };
    // The first two columns are written and the last two expected. 0.123456789 is written as
    // 0.123457, so it comes back as that shorter number and not as the original. The bounds are
    // exact because a decimal text gives the same nearest value in the code and in the file.
    const Case cases[] = {
        {0.125, 2.5f, 0.125, 2.5f},
        {0.123456789, 1.23456789f, 0.123457, 1.23457f},
        {-123456789.0, 3e-20f, -1.23457e8, 3e-20f},
        {1e-300, -0.0f, 1e-300, -0.0f},
    };
    const std::wstring path = TempFolder::wide(folder.file("numbers.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        Sample sample;
        sample.ratio = c.ratio;
        sample.share = c.share;
        writeFile(path, L"sample", SampleClass::instance(), sample);
        InputXMLSerializer reader(nullptr);
        reader.parse(path);
        Sample back;
        reader.readNamedValue(L"sample", SampleClass::instance(), &back);
        EXPECT_EQ(back.ratio, c.ratioBack);
        EXPECT_EQ(back.share, c.shareBack);
    }
}

TEST_F(InputXMLSerializerTest, ErrorsNameTheirReason) {
    // The record has a uid but no fields, so the reference is found and the first field read from
    // it is missing.
    const std::string patternTable =
        R"(<ReferencedValues class="class qz::testing::Pattern"><Pattern uid="1"/></ReferencedValues>)";
    struct Case {
        const char* name;
        std::string namedValues;
        std::string tables;
        const char* message;
    };
    // In these cases v is read as a pointer to Pattern. A name must match exactly one element, so
    // none and two give the same message. An element may follow text inside a string, as in the
    // mixed value above, but may not open it. The unrelated class has no table either, yet the
    // message is about the class: that is checked before the table is looked up.
    const std::vector<Case> cases = {
        {"missing value", "<other/>", "", "Элемент [v] не найден или дублируется в [NamedValues]"},
        {"repeated value", "<v/><v/>", "", "Элемент [v] не найден или дублируется в [NamedValues]"},
        {"missing field", R"(<v class="class qz::testing::Pattern" uid="1"/>)", patternTable,
         "Элемент [id] не найден или дублируется в [Pattern]"},
        {"element in a text", R"(<v class="class qz::testing::Pattern" uid="2"/>)",
         R"(<ReferencedValues class="class qz::testing::Pattern"><Pattern uid="2">)"
         R"(<id>2</id><name><b/></name><width/></Pattern></ReferencedValues>)",
         "Некорректный тип узла, узел []"},
        {"missing table", R"(<v class="class qz::testing::Pattern" uid="1"/>)", "",
         "Элемент [ReferencedValues] для класса [class qz::testing::Pattern] не найден"},
        {"unrelated class", R"(<v class="class qz::testing::Node" uid="1"/>)", "",
         "Класс [class qz::testing::Node] не является классом [class qz::testing::Pattern]"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the assertions are shared by the whole table.
        SCOPED_TRACE(c.name);
        InputXMLSerializer reader(nullptr);
        reader.parse(serialized(c.namedValues, c.tables));
        std::shared_ptr<testing::Pattern> value;
        try {
            reader.readNamedValue(L"v", meta::SPClass<testing::PatternClass>::instance(), &value);
            ADD_FAILURE() << "no error";
        } catch (const invalid_serialization_format& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message));
        }
    }

    InputXMLSerializer reader(nullptr);
    // The table exists but holds only key 1, so this error is about the record and not about the
    // table.
    reader.parse(serialized(R"(<v class="class qz::testing::Pattern" uid="2"/>)", patternTable));
    std::shared_ptr<testing::Pattern> value;
    try {
        reader.readNamedValue(L"v", meta::SPClass<testing::PatternClass>::instance(), &value);
        ADD_FAILURE() << "no error";
    } catch (const invalid_serialization_format& error) {
        EXPECT_THAT(error.what(),
                    ::testing::HasSubstr("Объект класса [class qz::testing::Pattern] с первичным "
                                         "ключом [2] не найден в таблице [Pattern]"));
    }
    // Every fault of a document is the format's one error, as in the binary stream.
    reader.parse(serialized(R"(<v class="class qz::testing::Unknown" uid="2"/>)"));
    try {
        reader.readNamedValue(L"v", meta::SPClass<testing::PatternClass>::instance(), &value);
        ADD_FAILURE() << "no error";
    } catch (const invalid_serialization_format& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Неизвестный класс [class qz::testing::Unknown]"));
    }
    // A Boolean is stricter than a number: an unknown text such as True is an error, where a
    // number would silently keep its value.
    reader.parse(serialized("<b>True</b>"));
    bool flag = false;
    EXPECT_THROW(reader.readNamedValue(L"b", meta::BoolClass::instance(), &flag),
                 invalid_serialization_format);
}

// The writer gives a number that is none as "inf", "-inf" or "nan": read
// back, it is that number again, not a silent 0; other texts that are no
// number leave the value as it was.
TEST_F(InputXMLSerializerTest, NonFiniteNumbersComeBackAsWritten) {
    struct Case {
        const char* text;
        double expected;  // NaN: a NaN is expected
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // The value starts at 7, so 7 in this table means the text was not taken. The long spelling
    // infinity is not the writer's, and 1e999 overflows a double; neither may turn into an
    // infinite number.
    const Case cases[] = {{"inf", infinity}, {"-inf", -infinity}, {"nan", std::nan("")}, {"infinity", 7.0},
                          {"1e999", 7.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputXMLSerializer reader(nullptr);
        reader.parse(serialized(std::string("<d>") + c.text + "</d><f>" + c.text + "</f>"));
        double value = 7.0;
        reader.readNamedValue(L"d", meta::DoubleClass::instance(), &value);
        float single = 7.0f;
        reader.readNamedValue(L"f", meta::FloatClass::instance(), &single);
        // NaN is unequal to itself, so it can't be checked with EXPECT_EQ.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(value));
            EXPECT_TRUE(std::isnan(single));
        } else {
            EXPECT_EQ(value, c.expected);
            EXPECT_EQ(single, static_cast<float>(c.expected));
        }
    }
    double written = -infinity;
    const std::wstring path = TempFolder::wide(folder.file("infinite.xml"));
    writeFile(path, L"d", meta::DoubleClass::instance(), written);
    InputXMLSerializer reader(nullptr);
    reader.parse(path);
    // Starts at 0, so that a text the reader ignored would show up as a wrong result.
    double back = 0;
    reader.readNamedValue(L"d", meta::DoubleClass::instance(), &back);
    EXPECT_EQ(back, -infinity);
}

TEST_F(InputXMLSerializerTest, ParseErrorsNameTheirReason) {
    struct Case {
        const char* name;
        std::wstring path;
        std::string message;
    };
    // Only the path is made; no file is written there.
    const std::wstring missing = TempFolder::wide(folder.file("none.xml"));
    const std::vector<Case> cases = {
        {"wrong root", document("<Other/>"), "Неверное имя узла [Other], требуется [Serialized]"},
        {"not well formed", document("<Serialized>\n  <a></b>"), ", строка 2, колонка"},
        // Bytes that are no UTF-8 are named where they stand, not on line 1.
        {"invalid UTF-8",
         document("<Serialized>\n<NamedValues>\n<v>ab\xC3\x28</v>\n</NamedValues>\n</Serialized>"),
         ": Недопустимая последовательность байтов UTF-8, строка 3, колонка 6"},
        {"invalid UTF-8 after a declaration",
         document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Serialized>\n\n\n<v>\xFF</v></Serialized>"),
         ", строка 5, колонка 4"},
        // A file not read has no line to name.
        {"missing file", missing,
         "Не удалось открыть файл [" + tools::toNarrow(missing) + "], [input_xml_serializer.cpp"},
        {"empty file", document(""), "Ошибка разбора XML в файле ["},
        // An external entity would read another file into the document.
        {"external entity",
         document("<?xml version=\"1.0\"?><!DOCTYPE Serialized [<!ENTITY x SYSTEM "
                  "\"file:///etc/passwd\">]><Serialized><NamedValues><v>&x;</v>"
                  "</NamedValues></Serialized>"),
         "Ошибка разбора XML в файле ["},
        {"document type", document("<!DOCTYPE Serialized SYSTEM \"other.dtd\"><Serialized/>"),
         "Ошибка разбора XML в файле ["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputXMLSerializer reader(nullptr);
        try {
            reader.parse(c.path);
            ADD_FAILURE() << "no error";
        } catch (const invalid_serialization_format& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message));
        }
    }
}

// A chain of records nests the visits as deep as it is long: the deepest
// allowed chain comes back whole, and a far deeper one is refused by the
// writer and by the reader of a hand-made document, not left to overflow the stack.
TEST_F(InputXMLSerializerTest, NestingIsBoundedBothWays) {
    const auto& descriptor = meta::SPClass<testing::NodeClass>::instance();
    const std::wstring path = TempFolder::wide(folder.file("chain.xml"));
    {
        // Exactly at the limit, so the check must refuse only what goes beyond it. The block frees
        // both chains before the long ones are built.
        testing::NodeChain deepest(persistence::ISerializer::maxNesting);
        writeFile(path, L"chain", descriptor, deepest.head);
        InputXMLSerializer reader(nullptr);
        reader.parse(path);
        testing::NodeChain back;
        reader.readNamedValue(L"chain", descriptor, &back.head);
        EXPECT_EQ(back.length(), persistence::ISerializer::maxNesting);
    }
    // Far beyond the limit, so that recursion without a check would be likely to run out of stack
    // and not just be slow.
    constexpr int tooDeep = 100000;
    {
        testing::NodeChain chain(tooDeep);
        OutputXMLSerializer writer(nullptr);
        EXPECT_THROW(writer.writeNamedValue(L"chain", descriptor, &chain.head),
                     invalid_serialization_format);
    }
    const std::string pointer = "class=\"class qz::testing::Node\" uid=\"";
    std::string records;
    // Made by hand because the writer refuses such a chain. Record 1 points to 2, 2 to 3 and so
    // on; the last one has the uid NULL, which stands for a null pointer, as do all the self
    // fields.
    for (int key = 1; key <= tooDeep; ++key) {
        const std::string next = key < tooDeep ? std::to_string(key + 1) : "NULL";
        records += "<Node uid=\"" + std::to_string(key) + "\"><id>" + std::to_string(key) +
                   "</id><name/><next " + pointer + next + "\"/><self " + pointer + "NULL\"/></Node>";
    }
    InputXMLSerializer reader(nullptr);
    // The named value refers only to record 1; the others are reached one inside another through
    // next, which is what makes the visits nest.
    reader.parse(serialized("<chain " + pointer + "1\"/>",
                            "<ReferencedValues class=\"class qz::testing::Node\">" + records +
                                "</ReferencedValues>"));
    testing::NodeChain back;
    try {
        reader.readNamedValue(L"chain", descriptor, &back.head);
        ADD_FAILURE() << "no error";
    } catch (const invalid_serialization_format& error) {
        // The limit appears here as text, so a change of maxNesting has to be followed in this
        // string, while the check of the deepest chain adapts by itself.
        EXPECT_THAT(error.what(), ::testing::HasSubstr("глубже 2000"));
    }
}

// Truncated and damaged copies of a valid document end in the reader's own
// errors or in some value, never in a crash, a hang or a sanitizer report;
// a value read is used as a caller would (its records reached, the whole
// written again).
TEST_F(InputXMLSerializerTest, DamagedDocumentsFailCleanly) {
    auto sample = testing::richSample();
    const std::wstring path = TempFolder::wide(folder.file("valid.xml"));
    writeFile(path, L"sample", SampleClass::instance(), sample);
    const std::string valid = TempFolder::read(path);
    // Runs one damaged text through the full path: parse, read, use, write again. Only the
    // format's own error is caught, so an exception of another type fails the test. The writer is
    // inside the try as well, since a damaged value may be one it refuses.
    const auto attempt = [&](const std::string& text) {
        // One fixed name, overwritten each time, keeps thousands of attempts from filling the
        // folder.
        const std::wstring damaged = document(text, "damaged.xml");
        try {
            InputXMLSerializer reader(nullptr);
            reader.parse(damaged);
            Sample back;
            reader.readNamedValue(L"sample", SampleClass::instance(), &back);
            for (const auto& batch : back.batches) {
                if (batch.pattern) {
                    // Calls into the record, so that a pointer to a wrong or freed object would be
                    // noticed here.
                    EXPECT_FALSE(batch.pattern->label().empty());
                }
            }
            OutputXMLSerializer writer(nullptr);
            writer.writeNamedValue(L"sample", SampleClass::instance(), &back);
            EXPECT_FALSE(writer.documentText().empty());
        } catch (const invalid_serialization_format&) {
        }
    };
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Starts with the empty document and grows by 1 to 8 bytes, so cuts fall inside tags,
    // attributes and multi-byte characters without trying every length.
    for (std::size_t length = 0; length < valid.size(); length += 1 + random() % 8)
        attempt(valid.substr(0, length));
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = valid;
        // One, two or three bytes are changed, by round % 3. The mask runs from 1 to 255 and is
        // never 0, so a hit always alters its byte.
        for (int i = 0; i <= round % 3; ++i)
            damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        attempt(damaged);
    }
}

}  // namespace
}  // namespace qz::xml_persistence
