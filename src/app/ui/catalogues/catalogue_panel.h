#pragma once
// What every catalogue page is: a panel holding the one catalogue window
// and the controller of its commands, both made from the catalogue's
// description. Each catalogue is a class of its own over this one (their
// names name the choosers' settings sections); the window's tools, keys and
// double click reach the controller through this panel, also in the choose
// mode in which a chooser dialog hosts it.
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/panel.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_description.h"
#include "app/core/catalogues/catalogue_records.h"
#include "app/ui/shell/page_makers.h"
#include "odbc/connection.h"

class wxSplitterWindow;
class wxToolBar;

namespace qz::dpm {
class DataGrid;
}
namespace qz::odbc_dpm {
class ODBCDataSource;
}

namespace qz::Tavrin {

class AppContext;
class CatalogueWindow;
class GridToRubricatorTreeDnDAgent;
class Rubric;
class RubricatorTree;

// A record dialog's function as a catalogue's edit rule, over the context.
template <class T>
catalogue::EditRecord<T> editWith(bool (*edit)(const std::shared_ptr<T>&, AppContext&, const catalogue::OkStep&),
                                  AppContext& context) {
    return [edit, &context](const std::shared_ptr<T>& record, const catalogue::OkStep& onOk) {
        return edit(record, context, onOk);
    };
}

class CataloguePanel : public wxPanel, public IPageView {
public:
    ~CataloguePanel() override;

    // The folder, the check box and the cursor's record.
    std::function<void(wxWindow& made)> keepView() const override;

    bool isChooseMode() const;
    // The key of the cursor's row, -1 when the cursor is on no row.
    std::int32_t getSelectedId() const;
    // Moves the cursor to the first row with that key; nothing when none has it.
    void selectById(std::int32_t key);
    // Reads the rows again, the grid and its column widths following.
    void refreshRows();

    dpm::DataGrid* getGrid() const;
    wxToolBar* getToolbar() const;
    odbc_dpm::ODBCDataSource& getRowSource() const;
    // Of a catalogue with folders; empty otherwise.
    RubricatorTree* getTree() const;
    wxSplitterWindow* getSplitter() const;
    GridToRubricatorTreeDnDAgent* getDragAgent() const;

    // The folder tree's questions, as the tree and the drag agent ask them.
    void onRubricSelected(std::shared_ptr<Rubric>& rubric);
    void onRubricDeleting(std::shared_ptr<Rubric>& rubric);
    void onRowsDropped(std::shared_ptr<Rubric>& rubric);

    CatalogueWindow& window() const { return *window_; }
    catalogue::CatalogueController& controller() const { return *controller_; }

    // The page takes the keyboard in its grid, where the record keys act.
    void SetFocus() override;

protected:
    CataloguePanel(wxWindow* parent, bool chooseMode, catalogue::Description description,
                   std::unique_ptr<catalogue::CatalogueRecords> records, AppContext& context);

    // The record of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    template <class T>
    std::shared_ptr<T> loadSelectedAs() {
        return catalogue::recordAs<T>(controller_->loadSelected());
    }

private:
    void onMenu(wxCommandEvent& event);
    void onUpdateUI(wxUpdateUIEvent& event);

    catalogue::Description description_;
    std::unique_ptr<catalogue::CatalogueRecords> records_;
    CatalogueWindow* window_ = nullptr;
    std::unique_ptr<catalogue::CatalogueController> controller_;
};

}  // namespace qz::Tavrin
