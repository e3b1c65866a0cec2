#pragma once
// The one window of every catalogue page, built from the catalogue's
// description: a header and tools over the grid of the rows, the folder
// tree beside the grid when the catalogue has folders (a row dragged onto a
// folder moves its record there), the keys (of the grid or of the hosting
// window), and the check box of a query parameter. It shows what the
// controller asks; the page or dialog that holds it sends the commands to
// the controller.
#include <memory>
#include <string>

#include <wx/panel.h>

#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_description.h"
#include "app/ui/catalogues/rubricator_tree.h"
#include "odbc/connection.h"

class wxCheckBox;
class wxGridEvent;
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
class CatalogueRows;
class GridToRubricatorTreeDnDAgent;

class CatalogueWindow : public wxPanel,
                        public catalogue::CatalogueView,
                        public IRubricatorTreeObserver {
public:
    // Reads the rows (with folders, of the root folder, made when the
    // database has none); a database error escapes.
    CatalogueWindow(wxWindow* parent, const catalogue::Description& description, bool chooseMode,
                    AppContext& context);
    ~CatalogueWindow() override;

    // The controller the tree's and the grid's actions go to.
    void setController(catalogue::CatalogueController* controller) { controller_ = controller; }

    dpm::DataGrid* grid() const { return grid_; }
    wxToolBar* toolbar() const { return toolbar_; }
    RubricatorTree* tree() const { return tree_; }
    wxSplitterWindow* splitter() const { return splitter_; }
    GridToRubricatorTreeDnDAgent* dragAgent() const { return agent_; }
    odbc_dpm::ODBCDataSource& rowSource() const;
    wxCheckBox* parameterCheck() const { return check_; }
    // Sets a parameter of the query and reads the rows again.
    void setParameter(const std::wstring& name, int value);
    // Sets the check box's parameter to 1 or 0 as it is ticked, as its click does.
    void applyParameterCheck();

    // What the window shows, for a window made anew to show it again.
    struct View {
        int folderKey = 0;  // 0: no folder
        bool checked = false;
        int selectedKey = -1;
    };
    View view() const;
    // Selects the folder, ticks the check box as it was, reads the rows and
    // puts the cursor on the record's row; a folder or row no longer there
    // is left out.
    void showView(const View& view);

    // catalogue::CatalogueView
    bool chooseMode() const override { return chooseMode_; }
    int selectedKey() const override;
    int rowCount() const override;
    bool folderSelected() const override;
    bool folderIsRoot() const override;
    int selectedFolderKey() override;
    // Column widths follow the new rows.
    void refreshRows() override;
    void selectByKey(int key) override;
    bool ask(const std::wstring& question) override;
    void showError(const std::exception_ptr& error) override;
    bool saveOnceReopened(std::function<void()> save) override;
    void endChooser() override;
    void addFolder(const std::wstring& name) override;
    void deleteSelectedFolder() override;
    void showStoredFolders() override;
    bool storeCursorRow() override;
    void appendRow(int key) override;
    void deleteCursorRow() override;

    // IRubricatorTreeObserver
    void onRubricSelected(std::shared_ptr<Rubric>& rubric) override;
    // Refuses a folder that holds records.
    void onRubricDeleting(std::shared_ptr<Rubric>& rubric) override;
    // Moves the record of the cursor's row into the folder.
    void onRowsDropped(std::shared_ptr<Rubric>& rubric) override;

private:
    void createToolbar();
    void createGrid(wxWindow* parent);
    void createFolderControls();
    void bindKeys();
    void fitColumns();
    void onCellDoubleClick(wxGridEvent& event);
    void onCheck(wxCommandEvent& event);

    const catalogue::Description& description_;
    bool chooseMode_;
    AppContext& context_;
    catalogue::CatalogueController* controller_ = nullptr;
    std::unique_ptr<CatalogueRows> rows_;
    wxToolBar* toolbar_ = nullptr;
    wxCheckBox* check_ = nullptr;
    wxSplitterWindow* splitter_ = nullptr;
    RubricatorTree* tree_ = nullptr;
    dpm::DataGrid* grid_ = nullptr;
    GridToRubricatorTreeDnDAgent* agent_ = nullptr;
};

}  // namespace qz::Tavrin
