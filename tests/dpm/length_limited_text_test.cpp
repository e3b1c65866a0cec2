// Text boxes over a string field of 31 characters, as the user meets them:
// a longer stored text shows its start, never an empty box, and a longer
// clipboard text pasted with Ctrl+V inserts the start that fits, in a form's
// text box and in a grid's text cell alike. A paste takes the first line of
// its text, in a grid's number cell too: a spreadsheet's cell comes with a
// line break.
#include "dpm/length_limited_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "dpm/data_grid.h"
#include "dpm/key_input.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/value_text_controls.h"
#include "dpm/vector_data_source.h"
#include "support/wx_test.h"

namespace qz::dpm {
namespace {

using testing::Board;
using wx::testing::settle;

constexpr std::size_t shortName = 31;
const std::wstring longName = L"Пила форматная с подрезным диском, цех 2";  // 40 characters
const std::wstring longStart = longName.substr(0, shortName);

std::shared_ptr<IStringDataField> nameField() {
    return std::make_shared<StringPropertyDataField<Board>>(
        L"Наименование", domains::StringDomain{0, shortName}, &Board::getName, &Board::setName);
}

void pressPaste() { testing::press('V', wxMOD_CONTROL); }

TEST(LengthLimitedText, APasteInsertsTheStartThatFits) {
    const struct {
        const char* name;
        std::size_t held, selected, maxLength;
        std::size_t inserted;  // characters of the 40 pasted
    } cases[] = {
        {"an empty box", 0, 0, 31, 31},
        {"after 9 characters", 9, 0, 31, 22},
        {"over all it holds", 31, 31, 31, 31},
        {"over part of a full box", 31, 5, 31, 5},
        {"into a full box", 31, 0, 31, 0},
        {"a box without a limit", 12, 0, 0, 40},
        {"a box of 50", 12, 2, 50, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittingPaste(longName, c.held, c.selected, c.maxLength), longName.substr(0, c.inserted))
            << c.name;
    const struct {
        const char* name;
        std::wstring pasted;
        std::size_t held, maxLength;
        std::wstring inserted;
    } lines[] = {
        {"a cell", L"Бок\n", 0, 31, L"Бок"},
        {"a cell from a Windows program", L"Бок\r\n", 0, 0, L"Бок"},
        {"a long first line", longName + L"\r\nДно", 9, 31, longName.substr(0, 22)},
        {"a break first", L"\nБок", 0, 31, L""},
    };
    for (const auto& c : lines) EXPECT_EQ(fittingPaste(c.pasted, c.held, 0, c.maxLength), c.inserted) << c.name;
    EXPECT_EQ(cutToLength(longName, shortName), longStart);
    EXPECT_EQ(cutToLength(longName, 0), longName);
    EXPECT_EQ(cutToLength(L"Пила", shortName), L"Пила");
}

// A shown frame with the name box over one board and a plain box to take the focus.
class NameBoxTest : public ::testing::Test {
protected:
    NameBoxTest() {
        board.name = longName;
        source = std::make_shared<PersistentSingleDataSource>(&board);
        frame = new wxFrame(nullptr, wxID_ANY, L"Станок");
        name = new StringControl(source, nameField(), frame);
        elsewhere = new wxTextCtrl(frame, wxID_ANY, L"");
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(name, 0, wxALL | wxEXPAND, 8);
        column->Add(elsewhere, 0, wxALL | wxEXPAND, 8);
        frame->SetSizerAndFit(column);
        frame->Show();
        testing::focusForKeys(elsewhere);  // the name box follows the object unless focused
        idle();
    }
    ~NameBoxTest() override {
        frame->Destroy();
        wx::testing::yieldFor(20);
    }

    void idle() {
        wx::testing::yieldFor(30);
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wx::testing::yieldFor(20);
    }
    void enter() {
        testing::focusForKeys(name);
        settle();  // the focus selects all the box holds
    }
    void leave() {
        elsewhere->SetFocus();
        settle();  // the focus loss writes the value
    }

    Board board;
    std::shared_ptr<ISingleDataSource> source;
    wxFrame* frame;
    StringControl* name;
    wxTextCtrl* elsewhere;
};

TEST_F(NameBoxTest, ALongerStoredNameShowsItsStartAndLeavingKeepsItWhole) {
    EXPECT_EQ(name->GetValue(), longStart);
    board.name = L"Пила";
    idle();
    board.name = L"[Копия] Пила форматная цеховая 2";  // 32 characters, as a copy is named
    idle();
    EXPECT_EQ(name->GetValue(), L"[Копия] Пила форматная цеховая ");
    enter();
    leave();
    EXPECT_EQ(board.name, L"[Копия] Пила форматная цеховая 2");
}

TEST_F(NameBoxTest, CtrlVPastesTheStartThatFits) {
    const struct {
        const char* name;
        std::wstring held;
        int keyBefore;  // after the focus selected all; 0: none
        std::wstring pasted;
        std::wstring shown;
    } cases[] = {
        {"40 characters into an empty box", L"", 0, longName, longStart},
        {"40 characters over all it holds", L"Пила", 0, longName, longStart},
        {"40 characters after 9", L"Пила 2800", WXK_END, longName,
         L"Пила 2800" + longName.substr(0, 22)},
        {"into a full box", longStart, WXK_END, L"цех 3", longStart},
        {"a text that fits", L"Пила", WXK_END, L" цех 3", L"Пила цех 3"},
        {"a spreadsheet's cell", L"Пила", 0, L"Пила\n", L"Пила"},
        {"a longer cell from a Windows program", L"", 0, longName + L"\r\n", longStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.name = c.held;
        idle();
        ASSERT_TRUE(wx::testing::putOnClipboard(c.pasted));
        enter();
        if (c.keyBefore) testing::press(c.keyBefore);
        pressPaste();
        EXPECT_EQ(name->GetValue(), c.shown);
        leave();
        EXPECT_EQ(board.name, c.shown);
    }
}

// A grid whose name column is editable and holds 31 characters, beside a
// length in millimetres.
class NameCellTest : public ::testing::Test {
protected:
    NameCellTest() : source(rows) {
        source.columns.push_back(nameField());
        source.columns.push_back(std::make_shared<DoublePropertyDataField<Board>>(
            L"Длина", testing::millimetres(), &Board::getLength, &Board::setLength));
        frame = new wxFrame(nullptr, wxID_ANY, L"Станки", wxDefaultPosition, wxSize(640, 240));
        grid = new DataGrid(frame, source);
        frame->Show();
        wx::testing::yieldFor(50);
        // Without a window manager the keyboard follows the pointer to a
        // top-level window: keep it over the grid's labels.
        wxUIActionSimulator().MouseMove(grid->GetScreenPosition() + wxPoint(8, 8));
        wx::testing::focusAndYield(grid->GetGridWindow());
    }
    ~NameCellTest() override {
        frame->Destroy();
        wx::testing::yieldFor(20);
    }

    wxString editorText(int col = 0) const {
        const wxGridCellEditorPtr editor(grid->GetCellEditor(0, col));
        auto* text = dynamic_cast<wxTextCtrl*>(editor->GetWindow());
        return text ? text->GetValue() : wxString("(no text box)");
    }
    // Enter opens the cell's editor; the next one stores it and moves on.
    void openEditor(int col = 0) {
        grid->GoToCell(0, col);
        testing::press(WXK_RETURN);
        ASSERT_TRUE(grid->IsCellEditControlEnabled());
    }

    std::vector<Board> rows{Board{}, Board{}};
    VectorDataSource<Board> source;
    wxFrame* frame;
    DataGrid* grid;
};

TEST_F(NameCellTest, ALongerStoredNameShowsItsStartAndStaysUnlessEdited) {
    rows[0].name = longName;
    openEditor();
    EXPECT_EQ(editorText(), longStart);
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[0].name, longName);  // walked through, not edited

    openEditor();
    testing::press(WXK_END);
    testing::press(WXK_BACK);
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[0].name, longName.substr(0, shortName - 1));
}

TEST_F(NameCellTest, CtrlVPastesTheStartThatFits) {
    ASSERT_TRUE(wx::testing::putOnClipboard(longName));
    openEditor();
    pressPaste();
    EXPECT_EQ(editorText(), longStart);
    testing::press(WXK_RETURN);
    EXPECT_EQ(rows[0].name, longStart);
}

// The name cell's own editor and the toolkit's number editor alike.
TEST_F(NameCellTest, CtrlVTakesTheFirstLineOfTheClipboardText) {
    const struct {
        const char* name;
        int col;
        std::wstring pasted;
        std::wstring shown;
    } cases[] = {
        {"a name", 0, L"Бок\n", L"Бок"},
        {"a name from a Windows program", 0, L"Дно\r\n", L"Дно"},
        {"a length", 1, L"716\r\n", L"716"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(wx::testing::putOnClipboard(c.pasted));
        openEditor(c.col);
        testing::press('A', wxMOD_CONTROL);
        pressPaste();
        EXPECT_EQ(editorText(c.col), c.shown);
        testing::press(WXK_RETURN);
    }
    EXPECT_EQ(rows[0].name, L"Дно");
    EXPECT_DOUBLE_EQ(rows[0].length, 0.716);
}

}  // namespace
}  // namespace qz::dpm
