#pragma once
// The sheet stock catalogue: stock sheets and offcuts (pvn::SheetBalance)
// filed by the folder of their sheet format under "sheets", kept through
// the sheet stock dialog. Rows whose quantity is not above zero stay hidden
// unless "Показать нулевые остатки" is ticked; a folder holding such rows
// still counts as holding records.
#include <memory>

#include "app/catalogues/record_folder_panel.h"
#include "pvn/pvn_classes.h"

class wxCheckBox;

namespace qz::Tavrin {

namespace sheetStock {
constexpr int showZeroStock = 4353;
}

class SheetBalancePanel : public RecordFolderPanel<pvn::SheetBalanceClass> {
public:
    // A page only: never hosted by a chooser.
    explicit SheetBalancePanel(wxWindow* parent, bool chooseMode = false);

    static std::wstring typeName() { return L"class qz::Tavrin::SheetBalancePanel"; }

    wxCheckBox* zeroStockBox() const;
    // Shows or hides the rows without stock, as the check box does.
    void showZeroStock(bool show);

    void onRubricDeleting(std::shared_ptr<Rubric>& rubric) override;

protected:
    std::shared_ptr<pvn::SheetBalance> newRecord() override;
    void markCopy(pvn::SheetBalance& copy, const pvn::SheetBalance& original) override;
    void fileIn(pvn::SheetBalance& record, std::int32_t folderKey) override;
    bool editRecord(const std::shared_ptr<pvn::SheetBalance>& record) override;

private:
    void onZeroFilter(wxCommandEvent& event);

    std::shared_ptr<odbc::LongDataHolder> zeroFilter_;
};

// The stock records whose sheet format lies in the folder, zero quantities
// included.
std::int32_t countFolderStock(odbc::Connection& data, std::int32_t rubricId);

}  // namespace qz::Tavrin
