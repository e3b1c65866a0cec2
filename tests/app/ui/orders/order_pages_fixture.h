#pragma once
// The order workspace's pages and dialogs on a fresh database: the shell
// opened as at start-up with its current order, a frame hosting one page,
// the recording message sink, and helpers that act as the user does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/grid.h>
#include <wx/toolbar.h>

#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "support/wx_test.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {

// Sends a tool's command to the window, as a click on the tool does.
inline void sendTool(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Whether the tool of the toolbar is enabled after an update-UI pass.
inline bool barToolEnabled(wxToolBar* toolbar, int id) {
    toolbar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return toolbar->GetToolEnabled(id);
}

// The texts of a column of the grid, row by row.
inline std::vector<std::wstring> columnTexts(wxGrid* grid, int col) {
    std::vector<std::wstring> texts;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        texts.push_back(grid->GetTable()->GetValue(row, col).ToStdWstring());
    return texts;
}

// The row whose first column reads code clicked with the mouse, its record
// opened with Enter. (A double click opens it alike, but the modal dialog it
// opens under the second press takes the press's release from the grid.)
inline void openRowWithEnter(wxGrid* grid, const std::wstring& code) {
    const auto codes = columnTexts(grid, 0);
    const auto found = std::find(codes.begin(), codes.end(), code);
    ASSERT_NE(found, codes.end()) << "no row " << tools::toNarrow(code);
    const int row = static_cast<int>(found - codes.begin());
    const wxRect cell = grid->CellToRect(row, 0);
    const wxPoint point = grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(6, cell.height / 2);
    wx::testing::clickWithMouse(grid->GetGridWindow(), point);
    ASSERT_EQ(grid->GetGridCursorRow(), row);
    wx::testing::pressKey(WXK_RETURN);
    wx::testing::settle();
    wx::testing::yieldFor(200);
}

template <class Backend>
class OrderPagesTest : public CatalogueTest<Backend> {
protected:
    std::shared_ptr<pvn::Order> order() { return this->shell->getCurrentOrder(); }

    template <class Page>
    Page* showPage() {
        this->host->DestroyChildren();
        this->host->GetSizer()->Clear();
        auto* page = new Page(this->host, *this->shell);
        this->host->GetSizer()->Add(page, 1, wxEXPAND);
        this->host->Layout();
        wx::testing::yieldFor(30);
        return page;
    }

    // Saves an order of that code, customer, state and archive flag.
    std::int32_t storeOrder(const std::wstring& label, std::int32_t state, bool archive,
                            const std::wstring& customer = L"") {
        auto made = std::make_shared<pvn::Order>();
        made->label = label;
        made->customer = customer;
        made->archive = archive;
        made->setState(state);
        this->template save<pvn::OrderClass>(made);
        return made->getId();
    }
};

}  // namespace qz::Tavrin::testing
