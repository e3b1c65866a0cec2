/*
 * Runs a writer over fixture values and compares the complete document text, so indentation, order
 * and line ends count as much as content. A test hands each value over by address with the class
 * instance describing it, then reads documentText. Plain values are written in place under
 * NamedValues. A pointer leaves just a class and uid there, and the record's body goes to a
 * ReferencedValues table, unless the registry given to the constructor already holds that record.
 */
#include "xml_persistence/output_xml_serializer.h"

#include <gtest/gtest.h>

#include "persistence/serialization_fixtures.h"
#include "xml_tools/temp_folder.h"

namespace qz::xml_persistence {
namespace {

using testing::BatchVectorClass;
using testing::Node;
using testing::PatternBatch;

class OutputXMLSerializerTest : public ::testing::Test {
protected:
    // Runs before each test of the class, so registering the fixtures again in the same process
    // has to be harmless.
    void SetUp() override { testing::registerFixtures(); }
};

// Lines of a document, each ended by CR LF.
std::string lines(std::initializer_list<const char*> all) {
    std::string text;
    // The last line gets its CR LF too: lines({"a", "b"}) gives a, CR LF, b, CR LF. An expected
    // document therefore has to end with a line break.
    for (const char* line : all) text += std::string(line) + "\r\n";
    return text;
}

// Both batches point to the pattern with uid 7. Each writes its own reference, yet the pattern's
// fields appear once in the table, so a shared record is not duplicated.
TEST_F(OutputXMLSerializerTest, WorkedExampleLayout) {
    auto batches = testing::workedExample();
    OutputXMLSerializer writer(nullptr);
    writer.writeNamedValue(L"V", BatchVectorClass::instance(), &batches);
    EXPECT_EQ(writer.documentText(),
              lines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
                     R"(<Serialized>)",
                     R"(   <NamedValues>)",
                     R"(      <V>)",
                     R"(         <element>)",
                     R"(            <id>11</id>)",
                     R"(            <pattern class="class qz::testing::Pattern" uid="7"/>)",
                     R"(            <quantity>3</quantity>)",
                     R"(         </element>)",
                     R"(         <element>)",
                     R"(            <id>12</id>)",
                     R"(            <pattern class="class qz::testing::Pattern" uid="7"/>)",
                     R"(            <quantity>1</quantity>)",
                     R"(         </element>)",
                     R"(      </V>)",
                     R"(   </NamedValues>)",
                     R"(   <ReferencedValues class="class qz::testing::Pattern">)",
                     R"(      <Pattern uid="7">)",
                     R"(         <id>7</id>)",
                     R"(         <name>abc</name>)",
                     R"(         <width>1.5</width>)",
                     R"(         <label>#abc</label>)",
                     R"(      </Pattern>)",
                     R"(   </ReferencedValues>)",
                     R"(</Serialized>)"}));
}

TEST_F(OutputXMLSerializerTest, SettingsLayoutAndFile) {
    // Listed out of order on purpose of the check: std::map sorts its keys, so Other/empty comes
    // out first and the Cyrillic key last. An empty string becomes the short form <second/>, and
    // an apostrophe in text stays as it is while &, < and > are escaped.
    std::map<std::wstring, std::wstring> properties = {
        {L"UnitsOptions/linear/scale", L"1.000000e+000"},
        {L"Отчеты/имя", L"Карты раскроя & <итоги>, 'x'"},
        {L"Other/empty", L""}};
    OutputXMLSerializer writer(nullptr);
    writer.writeNamedValue(L"properties", testing::StringMapClass::instance(), &properties);
    // No pointer is written here, so the expected document has no ReferencedValues table at all.
    const std::string expected =
        lines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
               R"(<Serialized>)",
               R"(   <NamedValues>)",
               R"(      <properties>)",
               R"(         <element>)",
               R"(            <first>Other/empty</first>)",
               R"(            <second/>)",
               R"(         </element>)",
               R"(         <element>)",
               R"(            <first>UnitsOptions/linear/scale</first>)",
               R"(            <second>1.000000e+000</second>)",
               R"(         </element>)",
               R"(         <element>)",
               R"(            <first>Отчеты/имя</first>)",
               R"(            <second>Карты раскроя &amp; &lt;итоги&gt;, 'x'</second>)",
               R"(         </element>)",
               R"(      </properties>)",
               R"(   </NamedValues>)",
               R"(</Serialized>)"});
    EXPECT_EQ(writer.documentText(), expected);

    testing::TempFolder folder;
    const auto file = folder.file("settings.xml");
    testing::TempFolder::write(file, "older and longer content than the new one, to be replaced entirely");
    writer.saveToFile(testing::TempFolder::wide(file));
    // Compares the whole file, so a save that appended to the earlier content would fail here. It
    // also ties the saved bytes to what documentText returned.
    EXPECT_EQ(testing::TempFolder::read(file), expected);
    // The folder "missing" is never created, and saving must report that as a runtime_error, not
    // create the folder or fail silently.
    EXPECT_THROW(writer.saveToFile(testing::TempFolder::wide(folder.path() / "missing" / "x.xml")),
                 std::runtime_error);
}

// NamedValues appears only once a value has been written. Before that the root has no child and
// takes the short form.
TEST_F(OutputXMLSerializerTest, NoNamedValueLeavesAnEmptyRoot) {
    OutputXMLSerializer writer(nullptr);
    EXPECT_EQ(writer.documentText(),
              lines({R"(<?xml version="1.0" encoding="UTF-8"?>)", "<Serialized/>"}));
}

// The batch holds a Board where the field's class is Pattern, and the reference must name Board so
// that the right table can be found. With an empty pointer there is no object to ask, so the
// field's own class is named and the uid is the word NULL.
TEST_F(OutputXMLSerializerTest, PointersNameTheActualClassAndEndCycles) {
    auto board = std::make_shared<testing::Board>();
    board->setId(3);
    board->name = L"b";
    board->thickness = 16;
    auto node = std::make_shared<Node>();
    node->setId(5);
    // The self reference is written as uid 5 like any other pointer. The record's body must not be
    // entered a second time, or writing would never end.
    node->self = node;  // a record that points to itself
    std::vector<PatternBatch> batches(2);
    batches[0].setId(1);
    batches[0].pattern = board;
    batches[1].setId(2);  // an empty pointer

    OutputXMLSerializer writer(nullptr);
    writer.writeNamedValue(L"batches", BatchVectorClass::instance(), &batches);
    // A second value joins the same NamedValues element, which stays ahead of the tables. Because
    // this value is itself a pointer, the class and uid stand on the node element and its fields
    // go to the table. The tables follow the order in which the classes were met: Board, then
    // Node.
    writer.writeNamedValue(L"node", meta::SPClass<testing::NodeClass>::instance(), &node);
    EXPECT_EQ(writer.documentText(),
              lines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
                     R"(<Serialized>)",
                     R"(   <NamedValues>)",
                     R"(      <batches>)",
                     R"(         <element>)",
                     R"(            <id>1</id>)",
                     R"(            <pattern class="class qz::testing::Board" uid="3"/>)",
                     R"(            <quantity>0</quantity>)",
                     R"(         </element>)",
                     R"(         <element>)",
                     R"(            <id>2</id>)",
                     R"(            <pattern class="class qz::testing::Pattern" uid="NULL"/>)",
                     R"(            <quantity>0</quantity>)",
                     R"(         </element>)",
                     R"(      </batches>)",
                     R"(      <node class="class qz::testing::Node" uid="5"/>)",
                     R"(   </NamedValues>)",
                     R"(   <ReferencedValues class="class qz::testing::Board">)",
                     R"(      <Board uid="3">)",
                     R"(         <id>3</id>)",
                     R"(         <name>b</name>)",
                     R"(         <width>0</width>)",
                     R"(         <label>#b</label>)",
                     R"(         <thickness>16</thickness>)",
                     R"(      </Board>)",
                     R"(   </ReferencedValues>)",
                     R"(   <ReferencedValues class="class qz::testing::Node">)",
                     R"(      <Node uid="5">)",
                     R"(         <id>5</id>)",
                     R"(         <name/>)",
                     R"(         <next class="class qz::testing::Node" uid="NULL"/>)",
                     R"(         <self class="class qz::testing::Node" uid="5"/>)",
                     R"(      </Node>)",
                     R"(   </ReferencedValues>)",
                     R"(</Serialized>)"}));
}

TEST_F(OutputXMLSerializerTest, RecordOfTheCallersRegistryGetsNoTable) {
    auto batches = testing::workedExample();
    auto registry = std::make_shared<persistence::ControlledValueRegistry>();
    // The class text and uid must be the same pair that the writer puts in a reference, here
    // Pattern and 7. With another pair the record would not be found as known.
    registry->add(L"class qz::testing::Pattern", 7, batches[0].pattern);
    OutputXMLSerializer writer(registry);
    writer.writeNamedValue(L"V", BatchVectorClass::instance(), &batches);
    const std::string text = writer.documentText();
    // The reference is checked first, since the absence of a table would prove nothing if the
    // pattern had not been written at all.
    EXPECT_NE(text.find(R"(<pattern class="class qz::testing::Pattern" uid="7"/>)"),
              std::string::npos);
    EXPECT_EQ(text.find("ReferencedValues"), std::string::npos);
}

TEST_F(OutputXMLSerializerTest, AnInvalidElementNameIsRefused) {
    OutputXMLSerializer writer(nullptr);
    std::wstring value;
    // The name given to a value becomes an XML element name, as V does above, so a space in it
    // cannot be accepted.
    EXPECT_THROW(writer.writeNamedValue(L"two words", meta::StringClass::instance(), &value),
                 std::invalid_argument);
}

}  // namespace
}  // namespace qz::xml_persistence
