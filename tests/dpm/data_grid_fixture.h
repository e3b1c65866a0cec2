#pragma once
// A shown frame holding a DataGrid over boards, for the grid's window tests:
// columns name (read-only), count, material (a lookup whose chooser is a
// scripted stand-in), and a source that records and can refuse row commits.
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "domains/integer_domain.h"
#include "dpm/data_grid.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/vector_data_source.h"
#include "support/wx_test.h"

namespace qz::dpm::testing {

// Records every commit with the row's count at that moment; throws while refuse is set.
class CommittingSource : public VectorDataSource<Board> {
public:
    using VectorDataSource<Board>::VectorDataSource;
    void commitRow(int row) override {
        commits.push_back({row, (*rows)[static_cast<std::size_t>(row)].count});
        if (refuse) throw std::runtime_error("refused");
    }
    struct Commit {
        int row;
        std::int32_t count;
    };
    std::vector<Commit> commits;
    bool refuse = false;
};

// Answers each choice from a queue: a material, or none for a cancel.
class ScriptedChooser : public ILookupDataFieldEditor {
public:
    bool chooseValue(LookupValue& value) override {
        offered.push_back(value);
        if (fail) throw std::runtime_error("нет связи с базой данных");
        if (answers.empty() || !answers.front()) {
            if (!answers.empty()) answers.pop_front();
            return false;
        }
        value = answers.front();
        answers.pop_front();
        return true;
    }
    std::deque<std::shared_ptr<Material>> answers;  // empty pointer: cancel
    std::vector<LookupValue> offered;  // the value each choice started from
    bool fail = false;                 // the chooser raises, as a failed database read does
};

enum Column { nameCol, countCol, materialCol, noteCol };

// plain: name, count; lookupLast: and material; lookupInside: and a note after it.
enum class Layout { plain, lookupLast, lookupInside };

class GridFixture {
public:
    explicit GridFixture(std::vector<Board> boards, Layout layout = Layout::lookupLast)
        : rows(std::move(boards)),
          source(rows),
          chooser(std::make_shared<ScriptedChooser>()) {
        source.columns.push_back(std::make_shared<StringPropertyDataField<Board>>(
            L"Наименование", domains::StringDomain{0, 127}, &Board::getName));
        source.columns.push_back(std::make_shared<IntPropertyDataField<Board>>(
            L"Кол-во", domains::IntegerDomain(L"", 0, 1000), &Board::getCount,
            &Board::setCount));
        if (layout != Layout::plain)
            source.columns.push_back(
                std::make_shared<LookupStringPropertyDataField<Board, Material>>(
                    L"Материал", chooser, &Board::getMaterial, &Board::setMaterial,
                    &Material::getName));
        if (layout == Layout::lookupInside)
            source.columns.push_back(std::make_shared<StringPropertyDataField<Board>>(
                L"Примечание", domains::StringDomain{0, 40}, &Board::getName));
        frame = new wxFrame(nullptr, wxID_ANY, L"Таблица", wxDefaultPosition, wxSize(640, 360));
        grid = new DataGrid(frame, source);
        frame->Show();
        wx::testing::yieldFor(50);
        // Without a window manager the keyboard follows the pointer to a
        // top-level window: keep it over the grid's labels.
        wxUIActionSimulator().MouseMove(grid->GetScreenPosition() + wxPoint(8, 8));
        wx::testing::focusAndYield(grid->GetGridWindow());
    }
    ~GridFixture() {
        frame->Destroy();
        wx::testing::yieldFor(20);
    }
    GridFixture(const GridFixture&) = delete;
    GridFixture& operator=(const GridFixture&) = delete;

    void press(int key, int modifiers = wxMOD_NONE) { wx::testing::pressKey(key, modifiers); }
    void type(const char* text) { wx::testing::typeText(text); }
    void clickCell(int row, int col, bool twice = false) {
        const wxRect cell = grid->CellToRect(row, col);
        const wxPoint centre =
            grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        if (twice)
            wx::testing::doubleClickWithMouse(grid->GetGridWindow(), centre);
        else
            wx::testing::clickWithMouse(grid->GetGridWindow(), centre);
    }
    std::pair<int, int> cursor() const { return {grid->GetGridCursorRow(), grid->GetGridCursorCol()}; }

    std::vector<Board> rows;
    CommittingSource source;
    std::shared_ptr<ScriptedChooser> chooser;
    wxFrame* frame;
    DataGrid* grid;
};

// Types a character as the grid window passes it on: any character, Cyrillic
// included, which the key simulator can only type through the keyboard map.
inline void typeCharacter(DataGrid& grid, wchar_t c) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_uniChar = c;
    event.m_keyCode = c < 128 ? c : WXK_NONE;
    event.SetEventObject(&grid);
    grid.ProcessWindowEvent(event);
}

inline Board namedBoard(const wchar_t* name, std::int32_t count = 1) {
    Board b;
    b.name = name;
    b.count = count;
    return b;
}

}  // namespace qz::dpm::testing
