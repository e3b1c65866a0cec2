// A grid whose window goes while a cell editor is open, as a user meets it
// under a window manager with the real keys and pointer: a dialog that holds
// its rows' source as a member ended by each of its buttons, Escape and its
// close box, and a page destroyed as the frame replaces it. OK stores the open editor's text as a click elsewhere
// would; every other way drops it; none crashes.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <vector>

#include "dpm/data_grid.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/vector_data_source.h"
#include "support/window_manager.h"
#include "support/wx_test.h"
#include "wx/dialog_base.h"
#include "wx/placement_checks.h"

namespace qz::dpm {
namespace {

using testing::Board;
using testing::Grain;

void addColumns(IGridDataSource& source) {
    source.columns.push_back(std::make_shared<StringPropertyDataField<Board>>(
        L"Наименование", domains::StringDomain{0, 40}, &Board::getName, &Board::setName));
    source.columns.push_back(std::make_shared<EnumPropertyDataField<Board, Grain>>(
        L"Текстура", L"нет,вдоль,поперёк", &Board::getGrain, &Board::setGrain));
}

// The rows' source is a member: the grid goes first, as in every dialog of
// the program.
class BoardsDialog : public wx::Dialog {
public:
    explicit BoardsDialog(std::vector<Board>& rows) : wx::Dialog(L"Доски"), source(rows) {
        addColumns(source);
        grid = new DataGrid(this, source);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 1, wxEXPAND | wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, L"OK");
        ok->SetDefault();
        buttons->Add(ok);
        buttons->Add(new wxButton(this, wxID_CANCEL, L"Отменить"), 0, wxLEFT, 8);
        column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
        SetSizerAndFit(column);
        SetSize(wxSize(420, 260));
    }
    ~BoardsDialog() override { DestroyChildren(); }

    VectorDataSource<Board> source;
    DataGrid* grid;
};

// A page as the frame shows it: the source a member of the panel.
class BoardsPage : public wxPanel {
public:
    BoardsPage(wxWindow* parent, std::vector<Board>& rows) : wxPanel(parent), source(rows) {
        addColumns(source);
        grid = new DataGrid(this, source);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND);
        SetSizer(sizer);
    }
    ~BoardsPage() override { DestroyChildren(); }

    VectorDataSource<Board> source;
    DataGrid* grid;
};

// Opens the name cell's editor of the first row with a double click and
// types over its text.
void editFirstName(DataGrid& grid) {
    ASSERT_TRUE(wx::testing::openCellEditorWithDoubleClick(grid, 0, 0))
        << "the double click opened no editor";
    wx::testing::pressKey('A', wxMOD_CONTROL);
    wx::testing::typeText("Tumba");
}

enum class Closing { okButton, cancelButton, escape, closeBox };

struct ClosingCase {
    const char* name;
    Closing closing;
    int result;
    const wchar_t* storedName;
};

TEST(DataGridClosingTest, ADialogEndedWithAnOpenEditorStoresItOnOkAndNeverCrashes) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    const wx::testing::PointerPutBack pointerPutBack;
    const ClosingCase cases[] = {
        {"OK", Closing::okButton, wxID_OK, L"Tumba"},
        {"Отменить", Closing::cancelButton, wxID_CANCEL, L"Полка"},
        {"Escape", Closing::escape, wxID_CANCEL, L"Полка"},
        {"the close box", Closing::closeBox, wxID_CANCEL, L"Полка"},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Board> rows(2);
        rows[0].name = L"Полка";
        rows[1].name = L"Дно";
        int result = wxID_NONE;
        bool editorOpen = false;
        {
            BoardsDialog dialog(rows);
            dialog.CallAfter([&] {
                if (!wx::testing::waitPlaced(&dialog)) return dialog.EndModal(wxID_ABORT);
                editFirstName(*dialog.grid);
                editorOpen = dialog.grid->IsCellEditControlEnabled();
                switch (c.closing) {
                    case Closing::okButton:
                        wx::testing::clickWithMouse(dialog.FindWindow(wxID_OK));
                        break;
                    case Closing::cancelButton:
                        wx::testing::clickWithMouse(dialog.FindWindow(wxID_CANCEL));
                        break;
                    case Closing::escape:
                        wxUIActionSimulator().Char(WXK_ESCAPE);  // its key-up finds the dialog gone
                        break;
                    case Closing::closeBox:
                        wx::testing::clickCloseBox(dialog);
                        break;
                }
                if (!wx::testing::waitUntil([&] { return !dialog.IsModal(); })) {
                    ADD_FAILURE() << "the dialog stayed open";
                    dialog.EndModal(wxID_ABORT);
                }
            });
            result = dialog.ShowModal();
            EXPECT_FALSE(dialog.grid->IsCellEditControlEnabled());
        }
        wx::testing::settle();
        EXPECT_TRUE(editorOpen);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(rows[0].name, c.storedName);
        EXPECT_EQ(rows[1].name, L"Дно");
    }
}

TEST(DataGridClosingTest, APageDestroyedWithAnOpenEditorDropsIt) {
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    std::vector<Board> rows(1);
    rows[0].name = L"Полка";
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Tavrin Pro", wxDefaultPosition, wxSize(500, 300));
    auto* page = new BoardsPage(frame, rows);
    frame->Show();
    ASSERT_TRUE(wx::testing::waitPlaced(frame));
    editFirstName(*page->grid);
    EXPECT_TRUE(page->grid->IsCellEditControlEnabled());
    page->Destroy();  // as the frame replaces its page
    wx::testing::settle();
    EXPECT_EQ(rows[0].name, L"Полка");
    frame->Destroy();
    wx::testing::settle();
}

}  // namespace
}  // namespace qz::dpm
