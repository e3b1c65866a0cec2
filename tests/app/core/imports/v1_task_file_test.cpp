// Parts from task files of the previous version: packs of parts found by
// key, sizes in metres, the project's name as the order's label; an error
// leaves the order as it was.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app/core/imports/v1_fixtures.h"
#include "app/core/imports/v1_task_file.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "tools/text.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

// Every case runs on both readers: through the parsed document, and on the
// file read without its tree as the program reads it; they must not differ.
class V1TaskFileTest : public pvn::testing::ModelTest, public ::testing::WithParamInterface<bool> {
protected:
    // The label and the part are there to be lost: an import that fails must leave both. Because
    // of this part, imported ones start at index 1.
    V1TaskFileTest() {
        order.label = L"З-1";
        order.parts.emplace_back(cutting::makePartScheme(L"old", L"", false, 0.5, 0.5), 4);
    }

    std::size_t import(const V1Task& task) { return importText(task.text()); }

    // Both readers get the same file on disk, so their errors can be compared with the same path.
    // The parsed document is held in a local because the import works on a reference to it.
    std::size_t importText(const std::string& text) {
        qz::testing::TempFolder::write(folder.file("task.tv"), text);
        if (GetParam()) return importV1File(order, path());
        const auto document = parseV1Document(path());
        return importV1Document(order, *document);
    }

    std::wstring path() const { return qz::testing::TempFolder::wide(folder.file("task.tv")); }

    // The fixture's order as it was made, and the fixture's task changed.
    V1Task afresh(const std::function<void(V1Task&)>& change) {
        // Drops what the case before imported and keeps the part at index 0. The label needs the
        // same care, since a successful import overwrites it.
        order.parts.resize(1);
        order.label = L"З-1";
        // Starts from the valid defaults, so a case differs from a good file only by its own
        // change.
        V1Task task;
        change(task);
        return task;
    }

    // The error of an import that must fail; the order must be as it was.
    std::string failure(const V1Task& task) {
        // Declared outside the try block so that the checks on the order can print the message.
        // They run even when nothing was thrown.
        std::string text;
        try {
            import(task);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            text = error.what();
        }
        EXPECT_EQ(order.parts.size(), 1u) << text;
        EXPECT_EQ(order.label, L"З-1") << text;
        return text;
    }

    // The test library makes a new fixture for each test and reader, so folder and order are
    // shared only by the cases within one test. That is why those cases go through afresh().
    qz::testing::TempFolder folder;
    pvn::Order order;
};

TEST_P(V1TaskFileTest, AppendsThePacksAndTakesTheProjectName) {
    // The result counts the parts added, not those in the order: 2 here, while the order then
    // holds 3.
    ASSERT_EQ(import(V1Task()), 2u);
    ASSERT_EQ(order.parts.size(), 3u);
    // The outer quotes of the name in the file are gone.
    EXPECT_EQ(order.label, L"Кухня-7");
    const auto& first = order.parts[1];
    EXPECT_EQ(first.getLabel(), L"A1");
    EXPECT_DOUBLE_EQ(first.getWidth(), 0.6);
    EXPECT_DOUBLE_EQ(first.getHeight(), 0.4);
    EXPECT_EQ(first.getQuantity(), 12);  // 4 × multiplicator 3
    EXPECT_TRUE(first.getRotable());
    // The file written by the fixture has no field for a material, so the part stays without one.
    EXPECT_EQ(first.material, nullptr);
    const auto& second = order.parts[2];
    EXPECT_EQ(second.getLabel(), L"B");
    EXPECT_NEAR(second.getWidth(), 0.3005, 1e-12);  // metres, to the tenth of a millimetre
    EXPECT_EQ(second.getQuantity(), 3);
    EXPECT_FALSE(second.getRotable());
    EXPECT_EQ(order.parts[0].getLabel(), L"old");
}

// Each case changes the default task and looks at the order after the import. Indices start at 1
// because the old part stays in front. The text for rotable must match exactly: "True" is no
// error, yet it counts as false.
TEST_P(V1TaskFileTest, ReadsNumbersAndTextsAsThePreviousVersionWrote) {
    struct Case {
        const char* name;
        std::function<void(V1Task&)> change;
        std::function<void(const pvn::Order&)> check;
    };
    const Case cases[] = {
        {"a count just under a whole number",
         [](V1Task& t) {
             // Three packs are listed and the count falls just short of 3. Four parts in the
             // order, the old one and three new, show that it is taken as 3; cutting off the
             // fraction would give one part fewer.
             t.detailsSize = "2.9999995";
             t.packs.push_back({"p3", "1", "d1"});
         },
         [](const pvn::Order& o) { EXPECT_EQ(o.parts.size(), 4u); }},
        {"a count with blanks", [](V1Task& t) { t.detailsSize = " 1 "; },
         [](const pvn::Order& o) { EXPECT_EQ(o.parts.size(), 2u); }},
        {"a count of none", [](V1Task& t) { t.detailsSize = "0"; },
         [](const pvn::Order& o) {
             // A count of zero is a successful import: no part is added, though two packs are
             // listed, and the label is still replaced.
             EXPECT_EQ(o.parts.size(), 1u);
             EXPECT_EQ(o.label, L"Кухня-7");
         }},
        {"ids of three and one characters",
         [](V1Task& t) {
             // The outer pair need not be quotes: [X] gives X. A text of one character has no pair
             // to lose and stays whole.
             t.details[0].id = "[X]";
             t.details[1].id = "Y";
         },
         [](const pvn::Order& o) {
             EXPECT_EQ(o.parts[1].getLabel(), L"X");
             EXPECT_EQ(o.parts[2].getLabel(), L"Y");
         }},
        {"rotable in another case", [](V1Task& t) { t.details[0].rotable = "True"; },
         [](const pvn::Order& o) { EXPECT_FALSE(o.parts[1].getRotable()); }},
        {"a name of one character", [](V1Task& t) { t.name = "Z"; },
         [](const pvn::Order& o) { EXPECT_EQ(o.label, L"Z"); }},
        {"a key holding quotes",
         [](V1Task& t) {
             // Pasted between single quotes into an XPath condition, the part's key would read as
             // a test that is true for any element. The case shows that a key is compared as plain
             // text.
             t.packs[0].key = "p'1\"";
             t.packs[0].detailKey = "d' or '1'='1";
             t.details[0].key = "d' or '1'='1";
         },
         [](const pvn::Order& o) {
             // Inside a lambda ASSERT leaves only the lambda, which is enough to protect the
             // indexing below; the loop over the cases goes on.
             ASSERT_EQ(o.parts.size(), 3u);
             EXPECT_EQ(o.parts[1].getLabel(), L"A1");
             EXPECT_EQ(o.parts[1].getQuantity(), 12);
         }},
        {"a pack of no parts", [](V1Task& t) { t.packs[1].quantity = "0"; },
         [](const pvn::Order& o) { EXPECT_EQ(o.parts[2].getQuantity(), 0); }},
        // A key names every element that bears it; each value is the first
        // of all their children, in document order.
        {"packs sharing a key",
         [](V1Task& t) {
             // Both entries of the list bear the key p, so both read the same values: the quantity
             // is 5 × 3 = 15 for each, and the part is d2 for each, even though the second pack
             // refers to d1.
             t.packs = {{"p", "", "d2"}, {"p", "5", "d1"}};
             // A second d2 whose id must lose to the first one's 'B'.
             t.details.push_back({"d2", "'C'", "", "", ""});
         },
         [](const pvn::Order& o) {
             ASSERT_EQ(o.parts.size(), 3u);
             for (const std::size_t i : {1, 2}) {
                 EXPECT_EQ(o.parts[i].getQuantity(), 15);  // the second pack's quantity
                 EXPECT_EQ(o.parts[i].getLabel(), L"B");   // the first pack's part
                 EXPECT_NEAR(o.parts[i].getWidth(), 0.3005, 1e-12);
             }
         }},
        {"parts sharing a key",
         [](V1Task& t) {
             // Now two parts bear d1 and the first has no width. The second pack therefore gets a
             // part put together from both: id and height from the first element, width from the
             // second.
             t.packs[1].detailKey = "d1";
             t.details[1].key = "d1";
             t.details[0].width = "";
         },
         [](const pvn::Order& o) {
             EXPECT_EQ(o.parts[2].getLabel(), L"A1");
             EXPECT_NEAR(o.parts[2].getWidth(), 0.3005, 1e-12);  // the second part's width
             EXPECT_DOUBLE_EQ(o.parts[2].getHeight(), 0.4);
         }},
        // The order's file cannot hold most control characters and its
        // database would: a blank takes their place, tab aside.
        {"control characters in an id and the name",
         [](V1Task& t) {
             // Carriage return and line feed are written as character references because an XML
             // parser turns raw line ends into a single line feed. The last two bytes are U+0085
             // in UTF-8. Two blanks replace the line end, the tab stays, and two more blanks
             // replace the final pair.
             t.details[0].id = "'A&#13;&#10;1&#9;\x7F\xC2\x85'";
             t.name = "\"Кухня&#10;7\"";
         },
         [](const pvn::Order& o) {
             EXPECT_EQ(o.parts[1].getLabel(), L"A  1\t  ");
             EXPECT_EQ(o.label, L"Кухня 7");
         }},
        {"a quantity at the field's bound", [](V1Task& t) { t.packs[1].quantity = "333333"; },
         [](const pvn::Order& o) { EXPECT_EQ(o.parts[2].getQuantity(), 999999); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The task must be made before the import, since afresh() also resets the order.
        const V1Task task = afresh(c.change);
        import(task);
        c.check(order);
    }
}

TEST_P(V1TaskFileTest, AnErrorLeavesTheOrderAsItWas) {
    struct Case {
        const char* name;
        std::function<void(V1Task&)> change;
        const char* expected;
    };
    // The expected text is a fragment to be found anywhere in the message. Several cases spoil
    // only the second pack, so the first has already been read when the error comes. The bound
    // applies to the product: 333334 × 3 = 1000002 is refused, while 333333 × 3 = 999999 passes in
    // the test above.
    const Case cases[] = {
        {"a bad width of the second pack", [](V1Task& t) { t.details[1].width = "0,3"; },
         "Задание, деталь [d2], [width]: Некорректный числовой формат [0,3]"},
        {"a width beyond the format", [](V1Task& t) { t.details[1].width = "150"; },
         "[width]: Значение"},
        {"a missing height", [](V1Task& t) { t.details[1].height = ""; }, "деталь [d2], [height]"},
        {"a pack without part", [](V1Task& t) { t.packs[1].detailKey = "nowhere"; },
         "деталь [nowhere], [width]"},
        {"no count", [](V1Task& t) { t.detailsSize = ""; }, "details-size"},
        {"no multiplicator", [](V1Task& t) { t.multiplicator = ""; }, "multiplicator"},
        {"a count in another notation", [](V1Task& t) { t.detailsSize = "2e0"; },
         "[2e0] не является целым числом"},
        {"a count beyond 32 bits", [](V1Task& t) { t.detailsSize = "9999999999"; }, "details-size"},
        {"more packs counted than listed", [](V1Task& t) { t.detailsSize = "3"; },
         "нет пакета деталей номер 3 из 3"},
        {"no quantity", [](V1Task& t) { t.packs[1].quantity = ""; }, "DetailPack [p2] quantity"},
        {"a negative quantity", [](V1Task& t) { t.packs[1].quantity = "-2"; },
         "DetailPack [p2], деталь [B]: количество деталей [-3] вне допустимого диапазона "
         "[0...1000000]"},
        {"a quantity beyond the field's bounds", [](V1Task& t) { t.packs[1].quantity = "333334"; },
         "деталь [B]: количество деталей [1000002] вне допустимого диапазона [0...1000000]"},
        {"a quantity overflowing",
         [](V1Task& t) {
             // The error names the part of the first pack, whose quantity is already out of range:
             // 4 × 2000000 = 8000000.
             t.multiplicator = "2000000";
             t.packs[1].quantity = "2000";
         },
         "деталь [A1]: количество деталей [8000000] вне допустимого диапазона"},
    };
    for (const auto& c : cases) {
        const V1Task task = afresh(c.change);
        // The helper also checks that the label and the number of parts are unchanged.
        const std::string error = failure(task);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

// Each error names the file; the line and column only where the parser got to one.
TEST_P(V1TaskFileTest, ErrorsAboutTheFileNameItAndWhereItStopped) {
    const std::string task = tools::toNarrow(path());
    const std::string missing = folder.file("missing.tv").string();
    const std::string folderName = folder.path().string();
    struct Case {
        const char* name;
        std::string text;  // written to task.tv; none for the two files not read
        std::string file;
        std::string expected;
    };
    // Used twice: to build the expected texts, and further down to know where the message proper
    // begins.
    const std::string parseError = "Ошибка разбора XML в файле [" + task + "]: ";
    const std::string notImported = "Задание из файла [" + task + "] не импортировано: ";
    // Lines and columns count from 1. In the first case the second line is <a></b>, and column 6
    // is the b of the closing tag. For the file that ends inside an element the column is one past
    // the last character: <a> takes three, so 4.
    const Case cases[] = {
        {"markup not closed", "<SerializationDocument>\n<a></b>", task,
         parseError + "закрывающий тег не соответствует открывающему, строка 2, колонка 6"},
        {"an empty file", "", task, parseError + "документ пуст"},
        {"blanks only", "\xEF\xBB\xBF  \r\n\t\n", task, parseError + "документ пуст"},
        {"text without markup", "Z1\tЦоколь\t564\n", task,
         parseError + "неверное строение документа, строка 1, колонка 1"},
        {"a document type", "<!DOCTYPE r [<!ENTITY e 'x'>]><r/>", task,
         parseError + "неверное строение документа, строка 1, колонка 10"},
        {"a file ending inside an element", "<SerializationDocument>\n<a>", task,
         parseError + "документ кончился внутри элемента, строка 2, колонка 4"},
        {"a document of another shape", "<Order><Part>A1</Part></Order>", task,
         notImported + "Неверный формат задания: [] не является целым числом в "
                       "[/SerializationDocument/SerializationRoots/project/task/details-size]"},
        {"bytes that are no UTF-8", "\xFF<SerializationDocument/>", task,
         "Ошибка разбора XML в файле [" + task +
             "]: Недопустимая последовательность байтов UTF-8, строка 1, колонка 1, ["},
        {"a missing file", "", missing, "Не удалось открыть файл [" + missing + "], ["},
        {"a folder", "", folderName,
         "Файл [" + folderName +
             "] не является обычным файлом (папка, канал или устройство) и не прочитан, ["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only task.tv is written. The other two paths must stay a missing file and a folder, or
        // their cases would test something else.
        if (c.file == task) qz::testing::TempFolder::write(folder.file("task.tv"), c.text);
        const std::wstring file = tools::toWide(c.file);
        try {
            // The readers are called directly because importText() would write and read task.tv,
            // whatever the case asks for.
            if (GetParam()) {
                importV1File(order, file);
            } else {
                importV1Document(order, *parseV1Document(file));
            }
            ADD_FAILURE() << "imported";
        } catch (const std::logic_error& error) {
            const std::string text = error.what();
            // A search from the end limited to position 0 succeeds only at the very start, so this
            // checks how the message begins.
            EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
            EXPECT_EQ(text.find("строка 0"), std::string::npos) << text;
            // The expected text is only a beginning, so a position could still follow it. A case
            // that expects none checks the whole message.
            if (c.expected.find("строка") == std::string::npos) {
                EXPECT_EQ(text.find("строка"), std::string::npos) << text;
            }
            // The parser's own (English) words never reach the user.
            if (c.expected.rfind(parseError, 0) == 0) {
                // Cuts the message at its last bracketed part, which may hold Latin letters. If
                // there is no such part, the whole text is checked.
                const std::string message = text.substr(0, text.rfind(", ["));
                // The search starts behind the prefix, because the path in it has Latin letters of
                // its own.
                EXPECT_EQ(message.find_first_of("abcdefghijklmnopqrstuvwxyz", parseError.size()),
                          std::string::npos) << text;
            }
        }
    }
    // Another document: no count to read.
    EXPECT_THROW(importText("<Serialized/>"), std::logic_error);
    // None of the failed imports above may have added a part.
    EXPECT_EQ(order.parts.size(), 1u);
}

// What no task file holds is refused at once, the file named: nesting past
// any record, a text or tag past any field, a count past the packs listed.
TEST_P(V1TaskFileTest, RefusesWhatNoTaskFileHolds) {
    const std::string refused = "Файл [" + tools::toNarrow(path()) + "] не прочитан: ";
    // Opens all levels before closing any, so the depth equals the argument.
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "<a>";
        for (int i = 0; i < levels; ++i) text += "</a>";
        return text;
    };
    // Exactly as long as the limit allows; the cases add to it or cut from it to land on either
    // side.
    const std::string longest(65536, 'x');
    struct Case {
        const char* name;
        std::function<void(V1Task&)> change;
        std::string expected;
    };
    const Case cases[] = {
        {"257 levels", [&](V1Task& t) { t.details[0].rotable = nested(257 - 4); },
         refused + "элементы вложены глубже 256 уровней, строка 11, колонка 845, ["},
        {"a name of 65,537 characters", [&](V1Task& t) { t.name = longest + "y"; },
         refused + "текст длиннее 65536 знаков, строка 3, колонка 65573, ["},
        {"a tag of 65,537 characters", [&](V1Task& t) { t.details[1].id = "<" + longest + "/>"; },
         refused + "тег, комментарий или инструкция длиннее 65536 знаков, строка 12, колонка 65567, ["},
        {"a key of 65,537 characters", [&](V1Task& t) { t.packs[0].key = longest; },
         refused + "тег, комментарий или инструкция длиннее 65536 знаков, строка 4, колонка "},
        // Pieces of text between tags are one value: each is short, together
        // they are refused where they cross the limit.
        {"a name in short pieces",
         [&](V1Task& t) {
             t.name.clear();
             // Each piece adds 8 characters of text. After 8192 pieces the sum is 65536, which
             // still fits; the next one crosses the limit. The reader working on the file can tell
             // the place, while the one working on the parsed document gives no position.
             for (int i = 0; i < 8193; ++i) t.name += "'abcdefg<b/>";
         },
         GetParam() ? refused + "текст длиннее 65536 знаков, строка 3, колонка "
                    : refused + "текст длиннее 65536 знаков, ["},
        {"a count of 2³¹ − 1 packs", [](V1Task& t) { t.detailsSize = "2147483647"; },
         "Задание из файла [" + tools::toNarrow(path()) +
             "] не импортировано: Неверный формат задания: нет пакета деталей номер 3 из "
             "2147483647, ["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const V1Task task = afresh(c.change);
        const std::string error = failure(task);
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
    // The deepest nesting and the longest text and tag allowed are read.
    V1Task widest;
    // Four levels around the value and 252 inside make 256, the deepest nesting allowed.
    widest.details[0].rotable = nested(256 - 4);
    // The quotes count towards the limit: 65534 characters and two quotes make 65536. They are
    // then dropped, so the label has 65534.
    widest.name = "'" + longest.substr(2) + "'";
    // For a tag the angle brackets and the slash count as well: 65533 + 3 = 65536. The element is
    // empty and adds nothing to the text of the id.
    widest.details[1].id = "'B'<" + longest.substr(3) + "/>";
    order.parts.resize(1);
    ASSERT_EQ(import(widest), 2u);
    EXPECT_EQ(order.label, tools::toWide(longest.substr(2)));
}

// Only the format's paths are read, each value the whole text of its first
// element: markup inside a value, CDATA, elements of the same names
// elsewhere and a second table change nothing else.
TEST_P(V1TaskFileTest, ReadsOnlyTheFormatsPathsWholeTextsFirst) {
    // Values are split by markup on purpose: the name joins to Шкаф-2, the first width to 0.6. The
    // pack without a key must match nothing, and the empty detail-reference before the real one
    // must not hide it. The second project's multiplicator of 5 is ignored too.
    const std::string text =
        "<?xml version='1.0'?><!-- a comment --><SerializationDocument>"
        "<name>\"not this\"</name><Detail primaryKey='d1'><width>0.9</width></Detail>"
        "<SerializationRoots><other><project><name>'no'</name></project></other>"
        "<project><name>'Шкаф<b>-</b>2'</name><multiplicator><![CDATA[2]]></multiplicator>"
        "<name>'later'</name>"
        "<task><details-size>2</details-size><pack primaryKey='p1'/><pack primaryKey='p2'/></task>"
        "</project><project><multiplicator>5</multiplicator></project></SerializationRoots>"
        "<DetailPackTable><DetailPack primaryKey='p1'><quantity>3<!-- c --></quantity>"
        "<detail-reference primaryKey='d1'/></DetailPack>"
        "<DetailPack><quantity>9</quantity></DetailPack>"
        "<DetailPack primaryKey='p2'><quantity> 4 </quantity><detail-reference/>"
        "<detail-reference primaryKey='d2'/></DetailPack></DetailPackTable>"
        "<DetailTable><Detail primaryKey='d1'><id>'A'</id><width>0.<i>6</i></width>"
        "<height>0.4</height><rotable>true</rotable><width>0.1</width></Detail>"
        "<Detail primaryKey='d2'><id>'B'</id><width>0.3</width><height>0.2</height></Detail>"
        "</DetailTable><DetailTable><Detail primaryKey='d2'><rotable>true</rotable></Detail>"
        "</DetailTable></SerializationDocument>";
    ASSERT_EQ(importText(text), 2u);
    EXPECT_EQ(order.label, L"Шкаф-2");
    ASSERT_EQ(order.parts.size(), 3u);
    const auto& a = order.parts[1];
    EXPECT_EQ(a.getLabel(), L"A");
    EXPECT_DOUBLE_EQ(a.getWidth(), 0.6);
    EXPECT_DOUBLE_EQ(a.getHeight(), 0.4);
    // The quantity 3, with a comment behind it, times the multiplicator 2 from the CDATA section.
    EXPECT_EQ(a.getQuantity(), 6);
    EXPECT_TRUE(a.getRotable());
    const auto& b = order.parts[2];
    EXPECT_EQ(b.getLabel(), L"B");
    EXPECT_DOUBLE_EQ(b.getWidth(), 0.3);
    // The blanks around the 4 are ignored: 4 × 2 = 8.
    EXPECT_EQ(b.getQuantity(), 8);
    EXPECT_TRUE(b.getRotable());  // from the second table, the first rotable of its key
}

// Runs each test of the fixture twice, once for each value that GetParam() can return.
INSTANTIATE_TEST_SUITE_P(Readers, V1TaskFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names must differ, since they become part of the test names;
                             // true is the reader that works on the file.
                             return info.param ? "File" : "Document";
                         });

}  // namespace
}  // namespace qz::Tavrin::testing
