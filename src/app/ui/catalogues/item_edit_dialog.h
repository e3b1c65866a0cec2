#pragma once
// The product dialog: code and name of a product and its bill of parts and
// of materials and hardware, on two notebook pages.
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

class ItemEditDialog : public RecordDialog {
public:
    ItemEditDialog(std::shared_ptr<pvn::Item> record, AppContext& context);
    ~ItemEditDialog() override;

    const std::shared_ptr<pvn::Item>& record() const { return record_; }
    CompositionPages& pages() { return *pages_; }

private:
    std::shared_ptr<pvn::Item> record_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
    std::unique_ptr<CompositionPages> pages_;
};

// Shows the dialog over the product; true on OK. Any other end puts the
// product back as it was, its bill included.
// onOk: asked on OK, as editInDialog says.
bool editItem(const std::shared_ptr<pvn::Item>& item, AppContext& context,
              const catalogue::OkStep& onOk = {});

}  // namespace qz::Tavrin
