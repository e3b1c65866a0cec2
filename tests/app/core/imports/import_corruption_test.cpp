// Damaged input for every import: truncated and mutated copies of valid
// files end in the imports' own errors (std::logic_error with a text) or
// import what they can, never in a crash, another exception or a report of
// the sanitizers; the transfer and task file imports leave the order as it
// was on error.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <stdexcept>

#include "app/core/imports/delimited_text.h"
#include "app/core/imports/imported_text.h"
#include "app/core/imports/transfer_file.h"
#include "app/core/imports/v1_fixtures.h"
#include "app/core/imports/v1_task_file.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "support/damaged_copies.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

using qz::testing::damagedCopies;

constexpr int rounds = 3000;

struct Outcome {
    int tried = 0;
    int imported = 0;
    int refused = 0;

    void report(const char* format) const {
        std::cout << format << ": " << tried << " damaged copies, " << imported << " imported, "
                  << refused << " refused with the import's error\n";
    }
};

// Runs the import of one damaged copy; only the imports' own errors may end it.
template <class Import>
void attempt(Outcome& outcome, Import import) {
    try {
        import();
        ++outcome.imported;
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()), "");
        ++outcome.refused;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected error: " << error.what();
    } catch (...) {
        ADD_FAILURE() << "an exception that is no standard exception";
    }
}

MaterialLookup tableLookup() {
    static const auto board = [] {
        auto made = pvn::testing::material(L"ЛДСП Орех");
        made->externalLabel = L"M-1";
        return made;
    }();
    return [](const std::wstring& code) { return code == board->externalLabel ? board : nullptr; };
}

class ImportCorruptionTest : public pvn::testing::ModelTest {};

TEST_F(ImportCorruptionTest, DelimitedTextImportsEveryLine) {
    DelimitedTextSettings settings;
    for (std::int32_t type = ImportedColumn::skipped; type <= ImportedColumn::rotation; ++type)
        settings.columns.push_back(ImportedColumn{static_cast<ImportedColumn::Type>(type)});
    settings.separators = L"\t;";
    const std::string valid =
        "x\tM-1\tA1\t\xD0\x9F\xD0\xBE\xD0\xBB\xD0\xBA\xD0\xB0\t600,5\t400\t2\t\xD0\xB4\xD0\xB0\r\n"
        ";M-2;A2;Dno;300;200;1;0\r\n\r\n"
        "\t\t\t\t1e3\t-5\t99999999999\tyes\n";
    Outcome outcome;
    int unreadable = 0;
    outcome.tried = damagedCopies(valid, rounds, 31, [&](const std::string& bytes) {
        pvn::Order order;
        attempt(outcome, [&] {
            std::wstring text;
            try {
                text = decodeImportedText(bytes);
            } catch (const std::logic_error&) {
                // Only a copy that a damage gave a NUL byte is no text.
                EXPECT_NE(bytes.find('\0'), std::string::npos);
                ++unreadable;
                throw;
            }
            std::size_t lines = 0;
            for (const auto& line : splitLines(text)) lines += line.empty() ? 0 : 1;
            EXPECT_EQ(importDelimitedText(order, text, settings, tableLookup()), lines);
            EXPECT_EQ(order.parts.size(), lines);
        });
    });
    // A piece that fails is skipped, never the line.
    EXPECT_EQ(outcome.refused, unreadable);
    outcome.report("delimited text");
}

TEST_F(ImportCorruptionTest, TransferFilesFailWithTheirOwnErrors) {
    const std::string valid =
        "[Detal1]\r\nShifr=A1\r\nW=600\r\nH=400\r\nQuantity=2\r\nRotate=0\r\nMaterial=M-1\r\n"
        "[detal2]\r\nshifr=\"B 2\"\r\nw=350.5\r\nquantity=12\r\n"
        "[Detal3]\r\nShifr=\xC4\xE2\xE5\xF0\xFC\r\nH=99.9\r\nMaterial=none\r\n";
    Outcome outcome;
    outcome.tried = damagedCopies(valid, rounds, 32, [&](const std::string& bytes) {
        pvn::Order order;
        order.parts.emplace_back(cutting::makePartScheme(L"old", L"", false, 0.5, 0.5), 4);
        const auto before = order.parts[0].partScheme;
        const int refusedBefore = outcome.refused;
        attempt(outcome,
                [&] { importTransferText(order, decodeImportedText(bytes), tableLookup()); });
        if (outcome.refused != refusedBefore) {
            // Refused: the order keeps exactly the parts it had.
            ASSERT_EQ(order.parts.size(), 1u);
            EXPECT_EQ(order.parts[0].partScheme, before);
            EXPECT_EQ(order.parts[0].getLabel(), L"old");
            EXPECT_EQ(order.parts[0].getQuantity(), 4);
            EXPECT_DOUBLE_EQ(order.parts[0].getWidth(), 0.5);
        }
        for (const auto& part : order.parts) EXPECT_GE(part.getQuantity(), 0);
    });
    outcome.report("transfer file");
}

TEST_F(ImportCorruptionTest, TaskFilesFailWithTheirOwnErrorsAndChangeNothing) {
    V1Task task;
    task.detailsSize = "3";
    task.packs.push_back({"p3", "2", "d3"});
    task.details.push_back({"d3", "\"C\"", "1.2", "0.05", "true"});
    qz::testing::TempFolder folder;
    const auto path = qz::testing::TempFolder::wide(folder.file("damaged.tv"));
    Outcome outcome;
    const auto importCopy = [&](const std::string& bytes) {
        qz::testing::TempFolder::write(folder.file("damaged.tv"), bytes);
        pvn::Order order;
        order.label = L"before";
        order.parts.emplace_back();
        bool done = false;
        attempt(outcome, [&] {
            const auto document = parseV1Document(path);
            importV1Document(order, *document);
            done = true;
        });
        if (!done) {
            EXPECT_EQ(order.parts.size(), 1u);
            EXPECT_EQ(order.label, L"before");
        }
        for (const auto& part : order.parts) EXPECT_GE(part.getQuantity(), 0);
    };
    outcome.tried = damagedCopies(task.text(), rounds, 33, importCopy);
    // Most changed bytes break the UTF-8 or the markup; characters that the
    // values and keys are made of reach the reading of the task.
    const std::string alphabet = "0123456789.-'\"x ";
    std::mt19937 random(34);
    for (int round = 0; round < rounds / 3; ++round, ++outcome.tried) {
        std::string changed = task.text();
        for (int i = 0; i <= round % 3; ++i)
            changed[random() % changed.size()] = alphabet[random() % alphabet.size()];
        importCopy(changed);
    }
    outcome.report("task file of the previous version");
}

}  // namespace
}  // namespace qz::Tavrin::testing
