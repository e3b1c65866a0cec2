#pragma once
// What every catalogue page shares: a header and tools over a read-only (or
// in-place edited) grid of one table's rows, the key of the cursor's row,
// the commands of its tools, keys and double click, and the choose mode in
// which a chooser dialog hosts the panel. Each catalogue derives its own
// class (their names name settings sections).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/panel.h>

#include "app/shell/page_keys.h"
#include "meta/pointer_class.h"
#include "odbc/data_holder.h"
#include "persistence/id_support.h"

class wxToolBar;
class wxGridEvent;

namespace qz::odbc {
class Recordset;
}
namespace qz::odbc_dpm {
class ODBCDataSource;
class ODBCIntDataField;
}
namespace qz::dpm {
class DataGrid;
class IDataField;
}

namespace qz::Tavrin {

struct CatalogueTool {
    int id;
    const wchar_t* bitmap;
    const wchar_t* tip;  // translated when shown
};

class CataloguePanel : public wxPanel {
public:
    ~CataloguePanel() override;

    bool isChooseMode() const { return chooseMode_; }
    // The key of the cursor's row, -1 when the cursor is on no row.
    std::int32_t getSelectedId() const;
    // Moves the cursor to the first row with that key; nothing when none has it.
    void selectById(std::int32_t key);

    dpm::DataGrid* getGrid() const { return grid_; }
    wxToolBar* getToolbar() const { return toolbar_; }
    odbc_dpm::ODBCDataSource& getRowSource() const { return *rowSource_; }

    // Reads the rows again, the grid and its column widths following, and
    // ends the read's transaction.
    void refreshRows();

protected:
    CataloguePanel(wxWindow* parent, bool chooseMode, const std::wstring& table);

    odbc::Recordset& query() const { return *query_; }
    std::shared_ptr<odbc::LongDataHolder> addLongColumn(const std::wstring& name, bool key = false,
                                                        int orderIndex = 0);
    // width: in characters, as the column's table gives it.
    std::shared_ptr<odbc::StringDataHolder> addStringColumn(const std::wstring& name,
                                                            int orderIndex = 0, int width = 63);
    std::shared_ptr<odbc::DoubleDataHolder> addDoubleColumn(const std::wstring& name);
    // Once the SELECT ran: the rows, read, and the key field over "id".
    void openRowSource(const std::wstring& keyTitle);
    void addGridColumn(std::shared_ptr<dpm::IDataField> field);

    // The toolbar: the translated header, a separator, the tools and a separator.
    void createToolbar(const std::wstring& header, const std::vector<CatalogueTool>& tools);
    dpm::DataGrid* createGrid(wxWindow* parent, bool editable);
    // The grid's keys, taken while the grid has the focus and no cell editor is open.
    void setGridKeys(std::vector<PageKey> keys);
    // Column widths to their content, kept as their minimum widths.
    void fitColumns();
    // In choose mode: ends the hosting chooser's modal loop with OK.
    void endChooser();
    // The key field writes a new row's key.
    odbc_dpm::ODBCIntDataField& keyField() const { return *keyField_; }

    // The record commands that every catalogue words alike. Delete asks the
    // question (No the default) and deletes the cursor's record.
    void deleteSelectedRecord(const meta::IXPClass& descriptor, const std::wstring& question);
    // Saves the record behind pointer; the grid shows the stored rows and
    // its cursor goes to the record (also after a failed save, shown in "Ошибка").
    void saveAndSelect(const meta::IXPClass& descriptor, void* pointer,
                       persistence::IdSupport& record);

    // A command of the tools, keys or double click (activateRecord).
    virtual void onCommand(int id) = 0;
    // Whether a tool is enabled; empty leaves it as it is.
    virtual std::optional<bool> isCommandEnabled(int id) = 0;

private:
    void onMenu(wxCommandEvent& event);
    void onUpdateUI(wxUpdateUIEvent& event);
    void onCellDoubleClick(wxGridEvent& event);

    bool chooseMode_;
    // The recordset goes after the source that reads it.
    std::shared_ptr<odbc::Recordset> query_;
    std::shared_ptr<odbc_dpm::ODBCDataSource> rowSource_;
    std::shared_ptr<odbc_dpm::ODBCIntDataField> keyField_;
    wxToolBar* toolbar_ = nullptr;
    dpm::DataGrid* grid_ = nullptr;
};

}  // namespace qz::Tavrin
