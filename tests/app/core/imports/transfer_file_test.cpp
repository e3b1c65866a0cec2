// Parts from transfer files: INI sections "Detal1", "Detal2", ... read as
// the Windows profile functions read them, up to the first without a code.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/imports/profile_text.h"
#include "app/core/imports/transfer_file.h"
#include "app/core/imports/utf16_bytes.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "tools/text.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

// The text sets a trap for several rules of value(). Its first line belongs to no section and must
// not show up under Detal1. The blanks inside [ Detal2 ] are dropped before names are compared. A
// missing section, a missing key, a line without an equals sign and an empty value all give
// nullopt, so a caller cannot tell them apart.
TEST(ProfileTextTest, ReadsValuesAsTheProfileFunctionsDo) {
    const ProfileText profile(
        L"Shifr=outside\r\n"
        L"[detal1]\r\n"
        L"  shifr = \"A 1\" \r\n"
        L"SHIFR=second\r\n"
        L"W=\r\n"
        L"H='400'\n"
        L"Quote=\"a'\n"
        L"Material=\"\"\n"
        L"NoEquals\n"
        L"[ Detal2 ]\n"
        L"Shifr=B\n"
        L"[DETAL1]\n"
        L"Shifr=later\n"
        L"Extra=only here\n"
        L"[Long]\n"
        L"Value=" +
        std::wstring(1200, L'x') + L"\n");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::optional<std::wstring> value;
    };
    // A long value is cut without an error: 1200 characters go in, the first 999 come out.
    // Material="" is empty only once its quotes are off, so emptiness is judged after that step.
    const Case cases[] = {
        {L"Detal1", L"Shifr", L"A 1"},    // any case, trimmed, quotes gone, first line wins
        {L"Detal1", L"W", std::nullopt},  // empty counts as absent
        {L"Detal1", L"H", L"400"},
        {L"Detal1", L"Quote", L"\"a'"},  // quotes that do not match stay
        {L"Detal1", L"Material", std::nullopt},
        {L"Detal1", L"NoEquals", std::nullopt},
        {L"Detal1", L"Extra", std::nullopt},  // the first section of a name wins
        {L"Detal2", L"shifr", L"B"},
        {L"Detal3", L"Shifr", std::nullopt},
        {L"Long", L"Value", std::wstring(999, L'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile.value(c.section, c.key), c.value)
            << std::wstring(c.section) << L"/" << c.key;
}

// Gives each test its own order and a look-up that knows a single material, so a part's material
// is either this very board or null.
class TransferFileTest : public pvn::testing::ModelTest {
protected:
    // The look-up goes by this label. It differs from the text the board is made with below, so a
    // match on that other text would not pass for one.
    TransferFileTest() {
        board->externalLabel = L"ЛДСП-16";
        board->texture = false;
    }

    // Returns the number of parts the import reports as added. An unknown code gets a null pointer
    // from the look-up, which the import takes as "no material", not as an error.
    std::size_t import(const std::wstring& text) {
        return importTransferText(order, text, [this](const std::wstring& code) {
            return code == board->externalLabel ? board : nullptr;
        });
    }

    // The error text of an import that must fail.
    std::string failure(const std::wstring& text) {
        // Only std::logic_error is caught. An exception of another kind leaves the helper and
        // fails the test by itself.
        try {
            import(text);
        } catch (const std::logic_error& error) {
            return error.what();
        }
        // Reached only when the import went through. The failure recorded here does not stop the
        // test, so the caller goes on with an empty text.
        ADD_FAILURE() << "no error";
        return {};
    }

    pvn::Order order;
    std::shared_ptr<pvn::Material> board = pvn::testing::material(L"ЛДСП Белая");
};

TEST_F(TransferFileTest, AppliesTheKeysOfEachSection) {
    // ASSERT, because the lines below index four parts and would run past the end of a shorter
    // list.
    ASSERT_EQ(import(L"[Detal1]\r\nShifr=A1\r\nW=600\r\nH=400.5\r\nQuantity=3\r\nRotate=1\r\n"
                     L"[Detal2]\r\nShifr=A2\r\nRotate=0\r\nMaterial=ЛДСП-16\r\n"
                     L"[Detal3]\r\nShifr=A3\r\nMaterial=нет такого\r\n"
                     L"[Detal4]\r\nShifr=A4\r\n"),
              4u);
    const auto& first = order.parts[0];
    EXPECT_EQ(first.getLabel(), L"A1");
    EXPECT_DOUBLE_EQ(first.getWidth(), 0.6);
    EXPECT_NEAR(first.getHeight(), 0.4005, 1e-12);
    EXPECT_EQ(first.getQuantity(), 3);
    EXPECT_FALSE(first.getRotable());
    EXPECT_TRUE(order.parts[1].getRotable());
    EXPECT_EQ(order.parts[1].material, board);
    EXPECT_EQ(order.parts[2].material, nullptr);  // the part is still added
    // Keys left out keep the values a new PartComponent has. Comparing with a fresh one keeps the
    // test valid if those defaults change.
    const pvn::PartComponent defaults;
    EXPECT_EQ(order.parts[3].getLabel(), L"A4");
    EXPECT_EQ(order.parts[3].getWidth(), defaults.getWidth());
    EXPECT_EQ(order.parts[3].getQuantity(), defaults.getQuantity());
}

// Sections are numbered from 1 without gaps, and the first one lacking a code ends the import
// quietly as long as a part came before it. In the gap case Detal3 is missing, so Detal4 is not
// reached and the count is 2.
TEST_F(TransferFileTest, EndsAtTheFirstSectionWithoutCode) {
    struct Case {
        const char* name;
        std::wstring text;
        std::size_t parts;
    };
    const Case cases[] = {
        {"a gap", L"[Detal1]\nShifr=a\n[Detal2]\nShifr=b\n[Detal4]\nShifr=d\n", 2},
        {"an empty code", L"[Detal1]\nShifr=a\n[Detal2]\nShifr=\nW=1\n[Detal3]\nShifr=c\n", 1},
        {"a later section without code", L"[Detal1]\nShifr=a\n[Detal2]\nW=600\n[Detal3]\nShifr=c\n",
         1},
    };
    for (const auto& c : cases) {
        // The import appends, so the parts of the case before must go or the size check would
        // count them too.
        order.parts.clear();
        EXPECT_EQ(import(c.text), c.parts) << c.name;
        EXPECT_EQ(order.parts.size(), c.parts) << c.name;
    }
}

// A file of no parts is refused with a message, never reported as imported.
TEST_F(TransferFileTest, AFileWithoutPartsSaysSoAndChangesNothing) {
    // A part already in the order makes an unwanted change visible: the checks at the end look for
    // exactly this one.
    order.parts.emplace_back(cutting::makePartScheme(L"old", L"", false, 0.5, 0.5), 4);
    // Different ways to have no first part: no text at all, numbering that starts at 2, an empty
    // or absent code, a code outside any section, and a section name without its number.
    const std::wstring texts[] = {
        L"", L"\r\n", L"[Detal2]\nShifr=b\n", L"[Detal1]\nShifr=\nW=600\n", L"[Detal1]\nW=600\n",
        L"Shifr=a\n", L"[Detal]\nShifr=a\n",
    };
    for (const auto& text : texts)
        EXPECT_EQ(failure(text),
                  "Файл обмена не содержит деталей: нет раздела [Detal1] с ключом [Shifr]")
            << tools::toNarrow(text);
    qz::testing::TempFolder folder;
    qz::testing::TempFolder::write(folder.file("empty.qtf"), "");
    const std::wstring empty = qz::testing::TempFolder::wide(folder.file("empty.qtf"));
    // Reading from a file follows the same rule as reading from text: a file of zero bytes throws
    // too.
    EXPECT_THROW(
        readTransferFileParts(order, empty, [](const std::wstring&) { return nullptr; }),
        std::logic_error);
    ASSERT_EQ(order.parts.size(), 1u);
    EXPECT_EQ(order.parts[0].getLabel(), L"old");
}

TEST_F(TransferFileTest, BadValuesEndTheImportNamingTheSectionAndChangeNothing) {
    order.parts.emplace_back(cutting::makePartScheme(L"old", L"", false, 0.5, 0.5), 4);
    // Kept so that each case can check that the old part still holds this same scheme.
    const auto oldScheme = order.parts[0].partScheme;
    struct Case {
        std::wstring section;
        const char* expected;
    };
    // The faulty line always goes into the second section, between two good ones. H=200000 is a
    // well-formed number but stands for 200 metres, so it is refused for its value and not its
    // format. The quantity's upper bound is inclusive, so 1000001 is the first value past it.
    const Case cases[] = {
        {L"W=60x0", "Файл обмена, раздел [Detal2], ключ [W]: Некорректный числовой формат [60x0]"},
        {L"W=600,5", "ключ [W]: Некорректный числовой формат [600,5]"},  // no decimal comma here
        {L"H=200000", "ключ [H]: Значение"},
        {L"Quantity=2.5", "ключ [Quantity]: Некорректный числовой формат"},
        {L"Quantity=-2",
         "раздел [Detal2], ключ [Quantity]: Деталь [b]: количество деталей [-2] вне допустимого "
         "диапазона [0...1000000]"},
        {L"Quantity=99999999999", "ключ [Quantity]"},
        {L"Quantity=1000001",
         "ключ [Quantity]: Деталь [b]: количество деталей [1000001] вне допустимого диапазона "
         "[0...1000000]"},
    };
    for (const auto& c : cases) {
        // Cuts off whatever an earlier case may have left, so that one failure does not spread to
        // the cases after it.
        order.parts.resize(1);
        const std::string error = failure(L"[Detal1]\nShifr=a\n[Detal2]\nShifr=b\n" + c.section +
                                          L"\n[Detal3]\nShifr=c\n");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Neither the sections before nor the failing one leave a part behind.
        ASSERT_EQ(order.parts.size(), 1u) << error;
        EXPECT_EQ(order.parts[0].partScheme, oldScheme);
        EXPECT_EQ(order.parts[0].getLabel(), L"old");
        EXPECT_EQ(order.parts[0].getQuantity(), 4);
    }
    // The look-up's database error too.
    const auto lost = [this](const std::wstring& code) -> std::shared_ptr<pvn::Material> {
        // Thrown at the second section, after the first has found its board. The error is no
        // std::logic_error and must still come out as a std::runtime_error, with the order
        // untouched.
        if (code == L"E") throw std::runtime_error("connection lost");
        return code == board->externalLabel ? board : nullptr;
    };
    EXPECT_THROW(importTransferText(order,
                                    L"[Detal1]\nShifr=a\nMaterial=ЛДСП-16\n"
                                    L"[Detal2]\nShifr=b\nMaterial=E\n",
                                    lost),
                 std::runtime_error);
    ASSERT_EQ(order.parts.size(), 1u);
    EXPECT_EQ(order.parts[0].partScheme, oldScheme);
}

// The order's file cannot hold most control characters and its database
// would: the import puts a blank in their place, tab aside.
TEST_F(TransferFileTest, ReplacesControlCharactersInCodes) {
    ASSERT_EQ(import(L"[Detal1]\nShifr=A\u0001\u001B4\tx\u007F\u0085\n"), 1u);
    EXPECT_EQ(order.parts[0].getLabel(), L"A  4\tx  ");
}

// The byte order mark decides the encoding: UTF-8 and both UTF-16 files carry one, and the
// windows-1251 file without a mark is still read properly.
TEST_F(TransferFileTest, ReadsFilesInEitherEncodingOrSaysItCannot) {
    qz::testing::TempFolder folder;
    // windows-1251: "[Detal1]", "Shifr=Дверь", "Material=ЛДСП-16".
    qz::testing::TempFolder::write(
        folder.file("cp1251.qtf"),
        "[Detal1]\r\nShifr=\xC4\xE2\xE5\xF0\xFC\r\nMaterial=\xCB\xC4\xD1\xCF-16\r\n");
    // The first three bytes are the UTF-8 mark. This file names no material, so the checks below
    // skip the material of the part at index 1.
    qz::testing::TempFolder::write(
        folder.file("utf8.qtf"),
        "\xEF\xBB\xBF[Detal1]\nShifr=\xD0\x94\xD0\xB2\xD0\xB5\xD1\x80\xD1\x8C\n");
    const auto lookup = [this](const std::wstring& code) {
        return code == board->externalLabel ? board : nullptr;
    };
    // What Windows programs save as "Unicode text", in either byte order.
    for (const bool littleEndian : {true, false})
        qz::testing::TempFolder::write(
            folder.file(littleEndian ? "utf16le.qtf" : "utf16be.qtf"),
            utf16Bytes(u"[Detal1]\r\nShifr=Дверь\r\nW=600\r\nMaterial=ЛДСП-16\r\n", littleEndian));
    // All files go into one order, so the place of a name in this list is the index of its part: 0
    // for windows-1251, 1 for UTF-8, 2 and 3 for UTF-16.
    for (const char* name : {"cp1251.qtf", "utf8.qtf", "utf16le.qtf", "utf16be.qtf"})
        EXPECT_EQ(
            readTransferFileParts(order, qz::testing::TempFolder::wide(folder.file(name)), lookup),
            1u)
            << name;
    ASSERT_EQ(order.parts.size(), 4u);
    for (const auto& part : order.parts) EXPECT_EQ(part.getLabel(), L"Дверь");
    EXPECT_EQ(order.parts[0].material, board);
    for (const std::size_t utf16 : {2, 3}) {
        EXPECT_EQ(order.parts[utf16].material, board);
        EXPECT_DOUBLE_EQ(order.parts[utf16].getWidth(), 0.6);
    }

    // UTF-16 without its mark: a text of NUL bytes, no longer read as empty.
    qz::testing::TempFolder::write(folder.file("nomark.qtf"),
                                   utf16Bytes(u"[Detal1]\r\nShifr=A\r\n", true, false));
    // A try block in place of EXPECT_THROW, because the message has to be checked as well as the
    // type.
    try {
        readTransferFileParts(order, qz::testing::TempFolder::wide(folder.file("nomark.qtf")),
                              lookup);
        ADD_FAILURE() << "read";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Невозможно прочитать текст файла: неизвестная кодировка");
    }
    // Brings the order to a known size, so that the last check shows the missing file added
    // nothing.
    order.parts.resize(2);

    EXPECT_THROW(
        {
            try {
                readTransferFileParts(
                    order, qz::testing::TempFolder::wide(folder.file("missing.qtf")), lookup);
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "Невозможно открыть файл для чтения");
                // Passed on so that the EXPECT_THROW around it sees the exception. Without this
                // the check would report that nothing was thrown.
                throw;
            }
        },
        std::logic_error);
    EXPECT_EQ(order.parts.size(), 2u);
}

}  // namespace
}  // namespace qz::Tavrin::testing
