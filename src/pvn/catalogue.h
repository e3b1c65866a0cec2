#pragma once
// Catalogue records: substitutions, materials, products and part schemes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cutting/part_scheme.h"
#include "pvn/production_scheme.h"

namespace qz::pvn {

// A named placeholder that each order binds to a material.
class Substitution : public persistence::IdSupport {
public:
    Substitution();

    std::wstring name;
    std::int32_t class_ = 2;  // Material::Class
    double cost = 0;
};

namespace detail {

// A number of each object in the order made, copies included, never reused
// in a process. Ordering by it is ordering by identity, the same from run to
// run for the same sequence of work.
class CreationNumber {
public:
    CreationNumber() : value_(next()) {}
    CreationNumber(const CreationNumber&) : value_(next()) {}
    CreationNumber& operator=(const CreationNumber&) { return *this; }
    std::uint64_t value() const { return value_; }

private:
    static std::uint64_t next();
    std::uint64_t value_;
};

}  // namespace detail

// A board, an edging or hardware; with a production scheme, a
// semi-finished material.
class Material : public persistence::IdSupport {
public:
    enum Class : std::int32_t { sheetClass = 0, edgingClass = 1, hardwareClass = 2 };
    enum OffcutMode : std::int32_t { followSettings = 0, saveOffcuts = 1, dropOffcuts = 2 };

    Material();

    std::wstring getName() const { return name; }
    // A new record with key 0, every field copied, the scheme line by line.
    std::shared_ptr<Material> clone() const;
    std::uint64_t creationNumber() const { return creationNumber_.value(); }

    std::wstring label;
    std::wstring externalLabel;
    std::wstring name;
    std::int32_t class_ = hardwareClass;
    std::wstring unit;
    double cost = 0;
    std::int32_t rubricId = 0;
    bool texture = true;  // the board has a grain direction
    std::int32_t offcutMode = followSettings;
    double minOffcutWidth = 0.5;
    double minOffcutHeight = 0.5;
    ProductionScheme productionScheme;

private:
    detail::CreationNumber creationNumber_;
};

// A product of the catalogue.
class Item : public persistence::IdSupport {
public:
    Item();

    std::wstring getName() const { return name; }
    std::shared_ptr<Item> clone() const;
    // Adds the requirements of quantity products, substitutions resolved through set.
    void accumulateMaterials(double quantity, const SubstitutionSet* set, MaterialList& list) const;

    std::wstring label;
    std::wstring name;
    double cost = 0;
    std::int32_t rubricId = 0;
    ProductionScheme productionScheme;
};

// A part of the catalogue with the substitutions of its board and edges.
// Left and right edges run along the part's height, top and bottom along its width.
class PartProductionScheme : public persistence::IdSupport {
public:
    // The part scheme, made (1 × 1, "Не определено") when there is none.
    const std::shared_ptr<cutting::PartScheme>& part();
    std::wstring getPartLabel();
    std::wstring getPartName();
    // A new record with key 0, the same substitutions and a part scheme of its own.
    std::shared_ptr<PartProductionScheme> clone();

    std::shared_ptr<cutting::PartScheme> partScheme;  // stored as "part"
    std::shared_ptr<Substitution> material;
    std::shared_ptr<Substitution> leftEdge;
    std::shared_ptr<Substitution> rightEdge;
    std::shared_ptr<Substitution> topEdge;
    std::shared_ptr<Substitution> bottomEdge;
    std::int32_t rubricId = 0;
};

}  // namespace qz::pvn

// Maps and sets keyed by shared materials (the order's task map above all)
// order them by identity, in the order the materials were made, not by
// address, so that their order repeats from run to run. The order does not
// depend on any field, so a reader may insert an entry whose material is
// not filled in yet.
namespace std {
template <>
struct less<shared_ptr<qz::pvn::Material>> {
    bool operator()(const shared_ptr<qz::pvn::Material>& a,
                    const shared_ptr<qz::pvn::Material>& b) const {
        if (!a || !b) return !a && b;  // the empty material first
        return a->creationNumber() < b->creationNumber();
    }
};
}  // namespace std
