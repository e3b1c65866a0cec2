#pragma once
// Small records, not described, that the field, source and control tests edit.
#include <cstdint>
#include <memory>
#include <string>

#include "domains/floating_point_domain.h"
#include "persistence/id_support.h"

namespace qz::dpm::testing {

struct Material : persistence::IdSupport {
    explicit Material(std::wstring name = L"", double thickness = 0)
        : name(std::move(name)), thickness(thickness) {}
    std::wstring getName() const { return name; }
    double getThickness() const { return thickness; }
    std::wstring name;
    double thickness;
};

struct Tool : persistence::IdSupport {};

enum class Grain { none, along, across };

// One row of a board list: a flag, a count, a length, a name, a grain
// direction and a material.
struct Board {
    bool getEdged() const { return edged; }
    void setEdged(bool value) { edged = value; }
    std::int32_t getCount() const { return count; }
    void setCount(std::int32_t value) { count = value; }
    double getLength() const { return length; }
    void setLength(double value) { length = value; }
    const std::wstring& getName() const { return name; }
    void setName(const std::wstring& value) { name = value; }
    Grain getGrain() const { return grain; }
    void setGrain(Grain value) { grain = value; }
    const std::shared_ptr<Material>& getMaterial() const { return material; }
    void setMaterial(const std::shared_ptr<Material>& value) { material = value; }

    bool edged = false;
    std::int32_t count = 0;
    double length = 0;
    std::wstring name;
    Grain grain = Grain::none;
    std::shared_ptr<Material> material;
};

// Lengths in metres shown in millimetres with one decimal.
inline domains::FloatingPointDomain millimetres() {
    return domains::FloatingPointDomain(1, L"", 0.00001, 0, 100, 1000);
}

}  // namespace qz::dpm::testing
