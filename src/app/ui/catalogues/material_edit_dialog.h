#pragma once
// The material dialog: codes, name, type, unit, texture and offcut rules of
// a material, and the bill of a semi-finished one. OK refuses an external
// code that another material carries.
#include <memory>

#include "app/core/catalogues/catalogue_description.h"
#include "app/ui/catalogues/composition_pages.h"
#include "app/ui/catalogues/record_dialog.h"
#include "pvn/catalogue.h"

namespace qz::dpm {
class PersistentSingleDataSource;
}

namespace qz::Tavrin {

class AppContext;

class MaterialEditDialog : public RecordDialog {
public:
    MaterialEditDialog(std::shared_ptr<pvn::Material> record, AppContext& context);
    ~MaterialEditDialog() override;

    const std::shared_ptr<pvn::Material>& record() const { return record_; }
    CompositionPages& pages() { return *pages_; }

protected:
    bool mayEnd() override;

private:
    void createFields(wxSizer* sizer);
    void onUpdateControl(wxUpdateUIEvent& event);

    AppContext& context_;
    std::shared_ptr<pvn::Material> record_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
    std::unique_ptr<CompositionPages> pages_;
};

// Shows the dialog over the material; true on OK. Any other end puts the
// material back as it was, its bill included.
// onOk: asked on OK, as editInDialog says.
bool editMaterial(const std::shared_ptr<pvn::Material>& material, AppContext& context,
                  const catalogue::OkStep& onOk = {});

}  // namespace qz::Tavrin
