#pragma once
// Descriptors of the production model. Their names, type names and stored
// field names are part of the stored formats and the database.
#include "cutting/cutting_classes.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/id_support.h"
#include "pvn/catalogue.h"
#include "pvn/order.h"
#include "pvn/order_task.h"
#include "pvn/sheet_balance.h"
#include "pvn/substitution_set.h"

namespace qz::pvn {

// Builds and registers every descriptor of the production model.
void registerClasses();

#define QZ_PVN_RECORD(Name)                                                                 \
    class Name##Class : public meta::AggregateClass<Name> {                                 \
    public:                                                                                 \
        static Name##Class& instance() { return meta::describedInstance<Name##Class>(); }   \
        Name##Class() : AggregateClass(L"class qz::pvn::" #Name, L"" #Name) {}             \
        void* newInstance() const override;                                                 \
        void build() override;                                                              \
    }

QZ_PVN_RECORD(Item);
QZ_PVN_RECORD(Material);
QZ_PVN_RECORD(Substitution);
QZ_PVN_RECORD(PartProductionScheme);
QZ_PVN_RECORD(ProductionScheme);
QZ_PVN_RECORD(MaterialComponent);
QZ_PVN_RECORD(MaterialComponentProductionScheme);
QZ_PVN_RECORD(PartComponentProductionScheme);
QZ_PVN_RECORD(SubstitutionElement);
QZ_PVN_RECORD(SubstitutionSet);
QZ_PVN_RECORD(ItemComponent);
QZ_PVN_RECORD(PartComponent);
QZ_PVN_RECORD(Order);
QZ_PVN_RECORD(OrderTask);
QZ_PVN_RECORD(SheetBalance);
QZ_PVN_RECORD(OffcutSheetBalance);

#undef QZ_PVN_RECORD

// The order's task map (short name OrderTaskReferenceMap).
using OrderTaskReferenceMapClass =
    meta::MapClass<meta::SPClass<MaterialClass>, meta::SPClass<OrderTaskClass>>;

}  // namespace qz::pvn
