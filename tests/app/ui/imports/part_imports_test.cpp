// The imports as the menu starts them, through the application's wrappers
// on a fresh database: the file dialogs, the text import dialog, the
// clipboard, the material found by its external code, and errors shown in
// the box "Ошибка" with the order keeping what it had.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "app/core/imports/text_import_choices.h"
#include "app/core/imports/utf16_bytes.h"
#include "app/core/imports/v1_fixtures.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/imports/part_imports.h"
#include "app/ui/imports/text_import_dialog.h"
#include "app/ui/orders/order_content_panel.h"
#include "dpm/data_grid.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/shell/shell_fixture.h"
#include "meta/pointer_class.h"
#include "odbc/transaction.h"
#include "odbc_persistence/output_serializer.h"
#include "tools/errors.h"
#include "tools/property_registry.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;

// The text import dialog ended with id as soon as it is shown.
class ExpectTextImport : public wxModalExpectation {
public:
    explicit ExpectTextImport(int id) : id_(id) {}
    // The returned value stands for the result of ShowModal, so no event loop runs and nobody
    // touches the controls: the import goes on with the choices the dialog already holds.
    // wxID_NONE tells the wxWidgets hook that this dialog is not the expected one, which makes
    // wxTEST_DIALOG report a failure.
    int Invoke(wxDialog* dialog) const override {
        return dynamic_cast<TextImportDialog*>(dialog) ? id_ : wxID_NONE;
    }

protected:
    // wxWidgets puts this into the failure text when the expected dialog is missing or another one
    // comes up.
    wxString GetDefaultDescription() const override { return "TextImportDialog"; }

private:
    int id_;
};

// Starts a test with the imports installed and an order that already holds one part. Counts in the
// tests therefore start from 1, and the first imported part is parts[1].
class PartImportsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has
        // to be checked here before the shell is used.
        if (IsSkipped() || HasFatalFailure()) return;
        installPartImports(*shell);
        order()->label = L"З-5";
        // This part is the witness for refused imports: a size still at 1 shows that nothing was
        // added, while two imported parts give 3.
        order()->parts.emplace_back(cutting::makePartScheme(L"old", L"", false, 0.5, 0.5), 4);
    }

    void TearDown() override {
        ShellTest::TearDown();
    }

    std::shared_ptr<pvn::Order> order() { return shell->getCurrentOrder(); }

    // The file dialog of the next import answers with path, or is
    // cancelled without one; what it was asked with is kept.
    void answerFileDialog(std::optional<std::wstring> path) {
        // The stub stays installed until the next call replaces it, so several imports in a row
        // get the same answer. It holds a copy of path but writes to the fixture through this.
        shell->imports().chooseFileToOpen = [this, path](const std::wstring& message,
                                           const std::wstring& filter) {
            // Message and filter are joined into one string, so a single comparison checks both as
            // well as the number of dialogs asked for.
            asked.push_back(message + L" | " + filter);
            return path;
        };
    }

    std::wstring write(const std::string& name, const std::string& bytes) {
        qz::testing::TempFolder::write(files.file(name), bytes);
        // The wide form of the path is what the shell's import methods and the stubbed dialog work
        // with.
        return qz::testing::TempFolder::wide(files.file(name));
    }

    // A material stored as the materials catalogue stores it.
    std::shared_ptr<pvn::Material> storedMaterial(const std::wstring& code) {
        auto material = pvn::testing::material(L"ЛДСП Клён", false);
        // This is the code that a transfer file gives under its Material key, such as KL-16.
        material->externalLabel = code;
        odbc::Transaction transaction(shell->getDataConnection());
        // The shell's own connection and value registry are used here, and the transfer file test
        // then expects the import to yield this very object, since it compares pointers and not
        // contents.
        odbc_persistence::OutputODBCSerializer serializer(shell->getDataConnection(),
                                                          shell->getValueRegistry(), nullptr);
        // The class passed describes a shared pointer to a material, hence the address of the
        // pointer itself and not of the material. The commit has to come after this call.
        odbc_persistence::saveValue(meta::SPClass<pvn::MaterialClass>::instance(), serializer,
                                    &material);
        transaction.commit();
        return material;
    }

    std::wstring frameTitle() const { return frame->GetTitle().ToStdWstring(); }

    qz::testing::TempFolder files;
    // Grows by one entry for each stubbed file dialog and is not cleared within a test, so tests
    // compare it right after their first import.
    std::vector<std::wstring> asked;
};

// Only checks that each callable is set, without running any of them.
TEST_F(PartImportsTest, EveryImportIsSupplied) {
    const PartImports& imports = shell->imports();
    EXPECT_TRUE(imports.fromClipboard);
    EXPECT_TRUE(imports.fromTextFile);
    EXPECT_TRUE(imports.fromTransferFile);
    EXPECT_TRUE(imports.fromPreviousVersionFile);
    EXPECT_TRUE(imports.materialChooser);  // the text import's default material
}

// Leaves chooseFileToOpen as installed, so the real wxFileDialog has to appear: wxTEST_DIALOG
// fails if no dialog is shown. Cancelling returns false without an error box.
TEST_F(PartImportsTest, FilesAreAskedForInTheToolkitsFileDialog) {
    wxTEST_DIALOG(EXPECT_FALSE(shell->importTransferFile()),
                  wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    // An empty path means that the file has to be asked for; a path that is not empty is opened
    // directly.
    wxTEST_DIALOG(EXPECT_FALSE(shell->importFromV1File(L"")),
                  wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    wxTEST_DIALOG(EXPECT_FALSE(shell->importFromTextFile()),
                  wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(order()->parts.size(), 1u);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PartImportsTest, TaskFileByPathAddsItsPartsUnderItsName) {
    EXPECT_TRUE(shell->importFromV1File(write("kitchen.tv", V1Task().text())));
    // The one part from SetUp plus the two details of the default V1Task.
    ASSERT_EQ(order()->parts.size(), 3u);
    EXPECT_EQ(order()->label, L"Кухня-7");
    EXPECT_EQ(order()->parts[1].getQuantity(), 12);

    V1Task bad;
    // Only the second detail is spoilt. The first one is readable, yet it must not be added
    // either, which the unchanged size of 3 checks below.
    bad.details[1].width = "широко";
    EXPECT_FALSE(shell->importFromV1File(write("bad.tv", bad.text())));
    EXPECT_FALSE(shell->importFromV1File(write("broken.tv", "<SerializationDocument>")));
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_NE(messages.messages[0].text.find(
                  L"деталь [d2], [width]: Некорректный числовой формат [широко]"),
              std::wstring::npos);
    EXPECT_NE(messages.messages[1].text.find(L"Ошибка разбора XML"), std::wstring::npos);
    EXPECT_EQ(order()->parts.size(), 3u);
    EXPECT_EQ(order()->label, L"Кухня-7");
}

// The box of a refused task file names the file, in Russian, with a line
// and a column only where the parser read something; the order keeps what
// it had.
TEST_F(PartImportsTest, ARefusedTaskFileIsNamedInRussianInTheBox) {
    V1Task huge;
    // The file claims 2147483647 details but holds two, so reading has to stop at the third, as
    // the expected text says, instead of trusting the count.
    huge.detailsSize = "2147483647";
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::wstring text;  // the box's text up to the place in the source
    } cases[] = {
        {"another shape", "shape.tv", "<?xml version='1.0'?><Order><Part>A1</Part></Order>",
         L"Задание из файла [%1%] не импортировано: Неверный формат задания: [] не является целым "
         L"числом в [/SerializationDocument/SerializationRoots/project/task/details-size]"},
        {"a huge count", "huge.tv", huge.text(),
         L"Задание из файла [%1%] не импортировано: Неверный формат задания: нет пакета деталей "
         L"номер 3 из 2147483647"},
        {"an empty file", "empty.tv", "", L"Ошибка разбора XML в файле [%1%]: документ пуст"},
        {"garbage", "garbage.tv", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
         L"Ошибка разбора XML в файле [%1%]: Недопустимая последовательность байтов UTF-8, "
         L"строка 1, колонка 1"},
        {"text without markup", "text.tv", "Z1;Цоколь;564;100;2\n",
         L"Ошибка разбора XML в файле [%1%]: неверное строение документа, строка 1, колонка 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the boxes of earlier cases would add up and the check for exactly one
        // message would fail from the second case on.
        messages.messages.clear();
        const std::wstring path = write(c.file, c.bytes);
        EXPECT_FALSE(shell->importFromV1File(path));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, L"Ошибка");
        const std::wstring& text = messages.messages[0].text;
        // Puts the path of this case in place of %1%, since the temporary folder is not known when
        // the table is written.
        const std::wstring expected = tools::formatMessage(c.text, path);
        // Cuts off the place in the source, which starts at the last ", [". If the text has no
        // such tail, rfind gives npos and substr keeps the whole text.
        EXPECT_EQ(text.substr(0, text.rfind(L", [")), expected);
        // The same order serves all the cases, so a part or a name left behind by one of them
        // would show here.
        EXPECT_EQ(order()->parts.size(), 1u);
        EXPECT_EQ(order()->label, L"З-5");
    }
}

TEST_F(PartImportsTest, TaskFileFromTheMenuAsksForItAndShowsTheContent) {
    const std::wstring path = write("kitchen.tv", V1Task().text());
    answerFileDialog(path);
    frame->ProcessCommand(cmd::importPreviousVersion);
    EXPECT_EQ(asked, std::vector<std::wstring>{L"Выберите файл | Задания Tavrin 1.2 (*.tv)|*.tv;*.TV"});
    EXPECT_EQ(order()->parts.size(), 3u);
    // The title carries the new order name, so it must be refreshed after the import has renamed
    // the order from З-5.
    EXPECT_NE(frameTitle().find(L"[Кухня-7] - Состав заказа"), std::wstring::npos) << frameTitle();

    // With the dialog cancelled the import returns false, but this is no error: no box appears and
    // the parts stay as they are.
    answerFileDialog(std::nullopt);
    EXPECT_FALSE(shell->importFromV1File(L""));
    EXPECT_EQ(order()->parts.size(), 3u);
    EXPECT_TRUE(messages.messages.empty());
}

// The content page as the frame shows it after an import: its parts list
// fitted to the parts imported, as a catalogue page is after every read.
class PartImportsContentTest : public PartImportsTest {
protected:
    // Supplies the real order pages, without which the cast to OrderContentPanel in the test could
    // not succeed.
    void addPages(PageMakers& makers) override { addOrderPages(makers, *shell); }
};

TEST_F(PartImportsContentTest, TheContentShownAfterAnImportFitsThePartsColumns) {
    frame->showPage(cmd::orderContent);
    ASSERT_NE(dynamic_cast<OrderContentPanel*>(frame->page()), nullptr);
    answerFileDialog(write("kitchen.tv", V1Task().text()));
    frame->ProcessCommand(cmd::importPreviousVersion);
    // The page is fetched again because the command shows the content after the import, and a
    // pointer taken before it might not be the page now on screen.
    auto* page = dynamic_cast<OrderContentPanel*>(frame->page());
    ASSERT_NE(page, nullptr);
    wxGrid* grid = page->partsGrid();
    ASSERT_EQ(grid->GetNumberRows(), 3);
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        for (int col : {1, 2}) {  // the code and the name
            const wxString text = grid->GetTable()->GetValue(row, col);
            // The width is compared with the text as drawn in the grid's font. Greater is allowed,
            // as a column may have margins; the part from SetUp is measured along with the
            // imported ones.
            EXPECT_GE(grid->GetColSize(col), grid->GetTextExtent(text).x) << text;
        }
}

TEST_F(PartImportsTest, TransferFileFindsItsMaterialInTheDatabase) {
    const auto board = storedMaterial(L"KL-16");
    // The second section gives a material code made of quotes and SQL words. It has to be looked
    // up as a plain value: no stored material has that code, so the part comes in without one.
    const std::wstring path = write("job.qtf",
                                    "[Detal1]\nShifr=T1\nW=800\nH=300\nQuantity=2\nMaterial=KL-16\n"
                                    "[Detal2]\nShifr=T2\nMaterial=' OR '1'='1\n");
    answerFileDialog(path);
    frame->ProcessCommand(cmd::importTransferFile);
    EXPECT_EQ(asked,
              std::vector<std::wstring>{L"Выберите файл | Файлы обмена (*.qtf)|*.qtf;*.QTF"});
    ASSERT_EQ(order()->parts.size(), 3u);
    EXPECT_EQ(order()->parts[1].material, board);
    EXPECT_TRUE(order()->parts[1].getRotable());  // a board without texture
    // The file gives millimetres and the part keeps metres: W=800 becomes 0.8.
    EXPECT_DOUBLE_EQ(order()->parts[1].getWidth(), 0.8);
    EXPECT_EQ(order()->parts[2].material, nullptr);
    EXPECT_NE(frameTitle().find(L"Состав заказа"), std::wstring::npos) << frameTitle();

    // This file was never written, so opening it fails.
    answerFileDialog(qz::testing::TempFolder::wide(files.file("missing.qtf")));
    EXPECT_FALSE(shell->importTransferFile());
    answerFileDialog(write("bad.qtf", "[Detal1]\nShifr=a\nQuantity=-4\n"));
    EXPECT_FALSE(shell->importTransferFile());
    answerFileDialog(std::nullopt);
    EXPECT_FALSE(shell->importTransferFile());
    // Three imports returned false but only two boxes appeared, because the cancelled one is
    // silent. The order of the messages follows the order of the calls.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, L"Невозможно открыть файл для чтения");
    EXPECT_NE(messages.messages[1].text.find(L"раздел [Detal1], ключ [Quantity]"),
              std::wstring::npos);
    // The refused file leaves no part behind, not even that of the failing section.
    EXPECT_EQ(order()->parts.size(), 3u);
}

// The text import dialog answered Import at once, with columns stored as a
// user left them: code, name, length, width.
class TextPartImportsTest : public PartImportsTest {
protected:
    void SetUp() override {
        // The base goes first, as it builds the shell; the columns must be stored before a test
        // opens the dialog, because the stubbed answer leaves no chance to pick them.
        PartImportsTest::SetUp();
        TextImportChoices stored;
        stored.columns = {
            ImportedColumn{ImportedColumn::partLabel}, ImportedColumn{ImportedColumn::partName},
            ImportedColumn{ImportedColumn::partLength}, ImportedColumn{ImportedColumn::partWidth}};
        // The registry is a single instance shared by the process, which is how the dialog gets at
        // these choices without being handed them.
        stored.save(tools::PropertyRegistry::instance());
    }
};

// The bytes D4 31 are not valid UTF-8, so the text has to be recognised as windows-1251. The digit
// is written as \x31 because a plain 1 would be read as part of the \xD4 escape.
TEST_F(TextPartImportsTest, TextFileInWindows1251GoesThroughTheDialog) {
    // "Ф1<TAB>Фасад<TAB>716<TAB>396" in windows-1251, CRLF lines.
    const std::wstring path =
        write("parts.txt", "\xD4\x31\t\xD4\xE0\xF1\xE0\xE4\t716\t396\r\n\r\n");
    answerFileDialog(path);
    wxTEST_DIALOG(EXPECT_TRUE(shell->importFromTextFile()), ExpectTextImport(wxID_OK));
    EXPECT_EQ(asked, std::vector<std::wstring>{
                         L"Выберите текстовый файл с разделителями колонок | Все файлы (*.*)|*.*"});
    // One part more than before: the empty second line of the file adds nothing.
    ASSERT_EQ(order()->parts.size(), 2u);
    EXPECT_EQ(order()->parts[1].getLabel(), L"Ф1");
    EXPECT_EQ(order()->parts[1].getName(), L"Фасад");
    // The imported width is the part's height: the fourth column, 396, becomes 0.396 here, while
    // the third, the length, is read back with getWidth.
    EXPECT_DOUBLE_EQ(order()->parts[1].getHeight(), 0.396);

    // The stub still answers with the same file, so this import gets as far as the text dialog and
    // is cancelled there. The next one is cancelled earlier, at the file dialog.
    wxTEST_DIALOG(EXPECT_FALSE(shell->importFromTextFile()), ExpectTextImport(wxID_CANCEL));
    answerFileDialog(std::nullopt);
    EXPECT_FALSE(shell->importFromTextFile());
    answerFileDialog(qz::testing::TempFolder::wide(files.file("none.txt")));
    EXPECT_FALSE(shell->importFromTextFile());
    // Only the file that cannot be opened gives a box; neither of the two cancelled imports does.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, L"Невозможно открыть файл для чтения");
    EXPECT_EQ(order()->parts.size(), 2u);
}

TEST_F(TextPartImportsTest, ClipboardTextGoesThroughTheDialog) {
    ASSERT_TRUE(wx::testing::putOnClipboard(L"К1\tКрышка\t900\t560\nК2\tДно\t900\t540\n"));
    wxTEST_DIALOG(EXPECT_TRUE(shell->importFromClipboard()), ExpectTextImport(wxID_OK));
    ASSERT_EQ(order()->parts.size(), 3u);
    EXPECT_EQ(order()->parts[2].getName(), L"Дно");
    EXPECT_DOUBLE_EQ(order()->parts[2].getWidth(), 0.9);

    {
        // Clear needs an open clipboard, and the inner block closes it again before the import
        // opens it for itself.
        wxClipboardLocker locker;
        wxTheClipboard->Clear();
    }
    EXPECT_FALSE(shell->importFromClipboard());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, L"Буфер обмена не содержит текста");
    EXPECT_EQ(order()->parts.size(), 3u);
}

// What another program copies as bytes in windows-1251 (no UTF-8), or as
// UTF-16 with its mark, reads as a file's text would; a clipboard of no
// readable text says so.
TEST_F(TextPartImportsTest, ClipboardBytesInOtherEncodingsGoThroughTheDialog) {
    const auto copy = [](const char* target, const std::string& bytes) {
        wxClipboardLocker locker;
        // An ASSERT needs a function returning void, which this lambda is. It leaves only the
        // lambda, so the test itself would go on after a failure.
        ASSERT_FALSE(!locker);
        // On X11 this selects the clipboard proper and not the primary selection, which follows
        // the text marked with the mouse.
        wxTheClipboard->UsePrimarySelection(false);
        auto* data = new wxCustomDataObject(wxDataFormat(target));
        data->SetData(bytes.size(), bytes.data());
        // The clipboard takes ownership of data, so it is not deleted here. SetData also drops the
        // earlier contents, leaving just the one format on offer.
        wxTheClipboard->SetData(data);
    };
    // "Ф1<TAB>Фасад<TAB>716<TAB>396" in windows-1251, with the NUL of a C string.
    copy("UTF8_STRING", std::string("\xD4\x31\t\xD4\xE0\xF1\xE0\xE4\t716\t396\r\n\0", 19));
    wxTEST_DIALOG(EXPECT_TRUE(shell->importFromClipboard()), ExpectTextImport(wxID_OK));
    // The trailing NUL must neither count as another line nor spoil the last number.
    ASSERT_EQ(order()->parts.size(), 2u);
    EXPECT_EQ(order()->parts[1].getLabel(), L"Ф1");
    EXPECT_EQ(order()->parts[1].getName(), L"Фасад");
    EXPECT_DOUBLE_EQ(order()->parts[1].getWidth(), 0.716);

    // "Дно<TAB>Дно<TAB>900<TAB>540" as UTF-16 with its mark, offered as plain text only.
    copy("text/plain", utf16Bytes(u"Дно\tДно\t900\t540", true));
    wxTEST_DIALOG(EXPECT_TRUE(shell->importFromClipboard()), ExpectTextImport(wxID_OK));
    ASSERT_EQ(order()->parts.size(), 3u);
    EXPECT_EQ(order()->parts[2].getName(), L"Дно");
    EXPECT_DOUBLE_EQ(order()->parts[2].getHeight(), 0.54);

    // A space, CR, LF and NUL are four bytes but no readable text, so the import stops before the
    // dialog with the same message as for an empty clipboard.
    copy("UTF8_STRING", std::string(" \r\n\0", 4));
    EXPECT_FALSE(shell->importFromClipboard());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, L"Ошибка");
    EXPECT_EQ(messages.messages[0].text, L"Буфер обмена не содержит текста");
    EXPECT_EQ(order()->parts.size(), 3u);
}

}  // namespace
}  // namespace qz::Tavrin::testing
