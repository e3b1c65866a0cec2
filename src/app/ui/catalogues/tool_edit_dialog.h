#pragma once
// The cutting machine dialog: name, allowed cut operations, refinement
// level, kerf (in millimetres), size limits and trims (in the user's length
// unit). It writes into the machine as the user types and never touches the
// database; editTool puts the machine back as it was unless OK ends it.
#include <memory>

#include "app/core/catalogues/catalogue_description.h"
#include "cutting/tool.h"
#include "wx/dialog_base.h"

namespace qz::dpm {
class PersistentSingleDataSource;
}

namespace qz::Tavrin {

class AppContext;

class ToolEditDialog : public wx::Dialog {
public:
    // The machine must have its trim operation (editTool makes one).
    ToolEditDialog(std::shared_ptr<cutting::Tool> record, AppContext& context);
    ~ToolEditDialog() override;

    const std::shared_ptr<cutting::Tool>& record() const { return record_; }

private:
    void createOperationsBox(wxSizer* columns);
    void createLimitBoxes(wxSizer* columns);

    std::shared_ptr<cutting::Tool> record_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
    std::shared_ptr<dpm::PersistentSingleDataSource> trimSource_;
};

// A machine stored without a trim operation gets one with zero widths.
void ensureTrimOperation(cutting::Tool& tool);

// Shows the dialog over the machine; true when it ended with OK. Any other
// end restores the machine, its trim and its operations as they were.
// onOk: asked on OK, as editInDialog says.
bool editTool(const std::shared_ptr<cutting::Tool>& tool, AppContext& context,
              const catalogue::OkStep& onOk = {});

}  // namespace qz::Tavrin
