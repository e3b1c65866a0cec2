// What an order consumes besides its boards: the materials of its products'
// schemes and the edgings of its parts.
#include <algorithm>

#include "domains/unit_formats.h"
#include "pvn/order.h"
#include "pvn/text_order.h"

namespace qz::pvn {

void PartComponent::accumulateEdgeMaterials(MaterialList& list) const {
    // Edgings are counted in the running-length unit (metres by default).
    const double scale = domains::DisplayUnits::instance().runningLength.scale;
    const double alongHeight = scale * partScheme->getHeight();
    const double alongWidth = scale * partScheme->getWidth();
    ProductionScheme edges;
    for (const auto& [edge, length] : {std::make_pair(&leftEdge, alongHeight),
                                       std::make_pair(&rightEdge, alongHeight),
                                       std::make_pair(&topEdge, alongWidth),
                                       std::make_pair(&bottomEdge, alongWidth)}) {
        MaterialComponentProductionScheme line;
        line.setMaterial(*edge);
        line.quantity = length;
        edges.materials.push_back(std::move(line));
    }
    const SubstitutionSet none;
    edges.accumulateMaterials(list, &none, quantity);
}

MaterialList Order::materials() const {
    MaterialList list;
    for (const auto& line : items)
        if (line.item) line.item->accumulateMaterials(line.quantity, line.substitutionSet.get(), list);
    for (const auto& part : parts) part.accumulateEdgeMaterials(list);
    std::stable_sort(list.begin(), list.end(), [](const MaterialComponent& a, const MaterialComponent& b) {
        return lessByCodeUnits(a.material->name, b.material->name);
    });
    return list;
}

}  // namespace qz::pvn
