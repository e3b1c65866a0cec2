#pragma once
// The bindings of substitutions to materials that an order, or one of its
// lines, resolves its products through. Substitutions are matched by identity.
#include <memory>
#include <string>
#include <vector>

#include "pvn/catalogue.h"

namespace qz::pvn {

class SubstitutionElement {
public:
    SubstitutionElement() = default;
    SubstitutionElement(std::shared_ptr<Substitution> substitution, std::shared_ptr<Material> material)
        : substitution(std::move(substitution)), material_(std::move(material)) {}

    // The substitution's name; empty without substitution.
    std::wstring substitutionName() const;
    // The bound material itself (empty while none is chosen).
    std::shared_ptr<Material>& material() { return material_; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(const std::shared_ptr<Material>& value) { material_ = value; }

    std::shared_ptr<Substitution> substitution;

private:
    friend class SubstitutionElementClass;
    std::shared_ptr<Material> material_;
};

class SubstitutionSet : public persistence::IdSupport {
public:
    // The material of the first element of the substitution;
    // std::invalid_argument "Не могу найти подстановку" when there is none.
    std::shared_ptr<Material>& find(const std::shared_ptr<Substitution>& substitution);
    // Binds every element of the substitution; adds none.
    void assign(const std::shared_ptr<Substitution>& substitution,
                const std::shared_ptr<Material>& material);
    // The bound material; empty for an unset substitution, one without
    // element or an element without material.
    std::shared_ptr<Material> resolve(const std::shared_ptr<Substitution>& substitution) const;
    // The first element of the substitution, or none.
    const SubstitutionElement* element(const std::shared_ptr<Substitution>& substitution) const;
    // By class of the substitution, then by name.
    void sortElements();

    std::vector<SubstitutionElement> substitutions;
};

// resolve through a set that may be absent.
std::shared_ptr<Material> resolve(const SubstitutionSet* set,
                                  const std::shared_ptr<Substitution>& substitution);

}  // namespace qz::pvn
