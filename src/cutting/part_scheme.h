#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cutting/panel.h"

namespace qz::cutting {

// A part type of the catalogue or of an order line.
class PartScheme : public PanelScheme {
public:
    // The unrotated Part; the same object while anybody holds it.
    std::shared_ptr<Part> part();
    // The part turned by a quarter turn; std::logic_error unless rotable.
    std::shared_ptr<Part> rotatedPart();
    void dropParts();

    // A changed value drops the cached parts; an equal one changes nothing.
    void setWidth(double value);
    void setHeight(double value);
    void setRotable(bool value);
    bool isRotable() const { return rotable; }

    std::wstring getLabel() const { return label; }
    std::wstring getName() const { return name; }
    // A new scheme (key 0, empty caches) with the same values.
    std::shared_ptr<PartScheme> clone() const;

    std::weak_ptr<PartScheme> thisWP;
    std::wstring label;
    std::wstring name;

private:
    friend class PartSchemeClass;
    friend std::shared_ptr<PartScheme> makePartScheme(const std::wstring&, const std::wstring&,
                                                      bool, double, double);
    bool rotable = false;
    std::weak_ptr<Part> cachedPart;
    std::weak_ptr<Part> cachedRotatedPart;
};

std::shared_ptr<PartScheme> makePartScheme(const std::wstring& label, const std::wstring& name,
                                           bool rotable, double width, double height);

// A number of parts of one type.
class PartBatchScheme : public persistence::IdSupport {
public:
    PartBatchScheme() = default;
    PartBatchScheme(std::shared_ptr<PartScheme> partScheme, std::int32_t quantity)
        : partScheme(std::move(partScheme)), quantity(quantity) {}

    std::shared_ptr<PartScheme> partScheme;
    std::int32_t quantity = 1;
};

using PartBatches = std::vector<std::shared_ptr<PartBatchScheme>>;

// What is to be cut.
class Task : public persistence::IdSupport {
public:
    // Square metres of all parts.
    double partsArea() const;
    // Every batch of a has one in b (the first of the same part scheme
    // object) with at least its quantity; true for an empty a.
    static bool fitsWithin(const PartBatches& a, const PartBatches& b);

    PartBatches parts;
};

}  // namespace qz::cutting
