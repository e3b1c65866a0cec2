// The text an import reads: UTF-16 after its byte order mark, UTF-8 with or
// without its byte order mark, windows-1251 when the bytes are no UTF-8,
// lines ended by LF or CRLF; text holding NUL characters refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/imports/imported_text.h"
#include "app/core/imports/utf16_bytes.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

TEST(ImportedTextTest, DecodesUtf8AndFallsBackToWindows1251) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"ascii", "A1;600", L"A1;600"},
        {"utf-8", "\xD0\x9F\xD0\xBE\xD0\xBB\xD0\xBA\xD0\xB0", L"Полка"},
        {"utf-8 with mark", "\xEF\xBB\xBF\xD0\x94\xD0\xB0", L"Да"},
        {"mark alone", "\xEF\xBB\xBF", L""},
        {"windows-1251", "\xCF\xEE\xEB\xEA\xE0;\xE4\xE0", L"Полка;да"},
        {"windows-1251 yo and no", "\xA8\xB8\xB9", L"Ёё№"},
        // 0x98 has no character in windows-1251.
        {"undefined byte", "a\x98z", L"a\uFFFDz"},
        {"empty", "", L""},
        {"utf-16 little endian", utf16Bytes(u"A1;Полка\r\n", true), L"A1;Полка\r\n"},
        {"utf-16 big endian", utf16Bytes(u"Дверь;600", false), L"Дверь;600"},
        {"utf-16 mark alone", utf16Bytes(u"", true), L""},
        {"utf-16 pair of surrogates", utf16Bytes(u"a\U0001F600b", true), L"a\U0001F600b"},
        {"utf-16 lone surrogate", utf16Bytes(u"a\xD800" u"b", false), L"a\uFFFDb"},
        {"utf-16 odd last byte", utf16Bytes(u"ab", true) + "c", L"ab\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeImportedText(c.bytes), c.text) << c.name;
}

// Cut short at a NUL, such a text would import a part of the file as if it
// were the whole of it.
TEST(ImportedTextTest, RefusesTextHoldingNulCharacters) {
    const std::string cases[] = {
        std::string("ab\0cd", 5),
        utf16Bytes(u"A1;600", true, false),  // UTF-16 without its mark
        utf16Bytes(u"A1;600", false, false),
        std::string("\xEF\xBB\xBF\0", 4),
        utf16Bytes(std::u16string(u"a\0b", 3), true),
        std::string("\xFF\xFE\0\0A\0\0\0", 8),  // UTF-32: its mark reads as UTF-16 and a NUL
    };
    for (const auto& bytes : cases) {
        try {
            decodeImportedText(bytes);
            ADD_FAILURE() << bytes.size() << " bytes decoded";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Невозможно прочитать текст файла: неизвестная кодировка");
        }
    }
}

// The clipboard gives the bytes of whatever program copied them, some with
// a NUL after the text.
TEST(ImportedTextTest, DecodesClipboardBytesAsAFilesOrSaysNothingIsReadable) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"utf-8", "\xD0\x9F\xD0\xBE\xD0\xBB\xD0\xBA\xD0\xB0\t600", L"Полка\t600"},
        {"windows-1251", "\xD4\x31\t\xD4\xE0\xF1\xE0\xE4\t716\r\n", L"Ф1\tФасад\t716\r\n"},
        {"windows-1251 with its NUL", std::string("\xC4\xE0\0", 3), L"Да"},
        {"utf-8 with its NUL", std::string("A1\0", 3), L"A1"},
        {"one character and its NUL", std::string("A\0", 2), L"A"},
        {"utf-16 with its NUL", utf16Bytes(u"Дверь", true) + std::string(2, '\0'), L"Дверь"},
        {"utf-16 ending in a NUL byte of its own", utf16Bytes(u"A", true), L"A"},
        {"utf-16 big endian", utf16Bytes(u"Дно;900", false), L"Дно;900"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeClipboardText(c.bytes), c.text) << c.name;

    const std::string unreadable[] = {
        "", std::string(1, '\0'), " \t\r\n", "\x98\x98", utf16Bytes(u"", true),
        std::string("a\0b", 3), utf16Bytes(u"A1;600", true, false),  // UTF-16 without its mark
    };
    for (const auto& bytes : unreadable) {
        try {
            decodeClipboardText(bytes);
            ADD_FAILURE() << bytes.size() << " bytes decoded";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Буфер обмена не содержит текста");
        }
    }
}

TEST(ImportedTextTest, SplitsLinesAtLfAndDropsTheirCr) {
    EXPECT_EQ(splitLines(L"a\r\nb\nc"), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(splitLines(L"a\r\n\r\nb\r\n"), (std::vector<std::wstring>{L"a", L"", L"b", L""}));
    EXPECT_EQ(splitLines(L""), (std::vector<std::wstring>{L""}));
    // A CR inside a line is the line's own.
    EXPECT_EQ(splitLines(L"a\rb\r\r\n"), (std::vector<std::wstring>{L"a\rb\r", L""}));
}

TEST(ImportedTextTest, ReadsAFileOrSaysItCannot) {
    qz::testing::TempFolder folder;
    qz::testing::TempFolder::write(folder.file("parts.txt"), "\xC4\xE2\xE5\xF0\xFC\r\n");
    EXPECT_EQ(readImportedFile(qz::testing::TempFolder::wide(folder.file("parts.txt"))),
              L"Дверь\r\n");
    for (const auto& path : {folder.file("missing.txt"), folder.path()}) {
        try {
            readImportedFile(qz::testing::TempFolder::wide(path));
            ADD_FAILURE() << path << " was read";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Невозможно открыть файл для чтения");
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
