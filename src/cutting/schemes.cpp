/*
 * Makes the part and sheet formats and hands out the concrete parts and sheets cut from them. A
 * scheme keeps weak links to the objects it made, so repeated calls return the same one while
 * somebody holds it, and a changed size makes the next call build a new one. The make functions
 * must be used to create schemes: they set the weak self-link through which each made object is
 * tied back to its scheme. The Task methods total a demand and compare part lists.
 */
#include <algorithm>

#include "cutting/part_scheme.h"
#include "cutting/sheet_scheme.h"
#include "tools/errors.h"

namespace qz::cutting {

std::wstring Part::getLabel() const { return partScheme ? partScheme->getLabel() : L""; }

std::wstring Part::getName() const { return partScheme ? partScheme->getName() : L""; }

std::shared_ptr<PartScheme> makePartScheme(const std::wstring& label, const std::wstring& name,
                                           bool rotable, double width, double height) {
    auto scheme = std::make_shared<PartScheme>();
    scheme->label = label;
    scheme->name = name;
    scheme->rotable = rotable;
    scheme->width = width;
    scheme->height = height;
    // Without this link, part() would produce parts with no scheme, whose label and name are empty
    // and which match no demand. It is weak so that the scheme does not keep itself alive.
    scheme->thisWP = scheme;
    return scheme;
}

namespace {

// A cached object of other sizes was not made from the scheme's values: a
// stored link that a row kept after its sizes changed (here or on another
// desktop) leads to it. Compared exactly, as the setters do: the cache is
// a copy of the values, not a length measured.
bool madeFrom(const Panel& made, double width, double height) { return made.width == width && made.height == height; }

}  // namespace

std::shared_ptr<Part> PartScheme::part() {
    // lock() keeps the cached part alive while it is tested. The rotated flag is tested too,
    // because for a square part the sizes alone cannot tell the two kinds apart.
    if (auto cached = cachedPart.lock(); cached && !cached->rotated && madeFrom(*cached, width, height))
        return cached;
    auto made = std::make_shared<Part>();
    made->width = width;
    made->height = height;
    // The part holds its scheme while the scheme holds the part only weakly, so they do not keep
    // each other alive.
    made->partScheme = thisWP.lock();
    cachedPart = made;
    return made;
}

std::shared_ptr<Part> PartScheme::rotatedPart() {
    if (!rotable) QZ_THROW(std::logic_error, L"Невозможно повернуть деталь");
    // The sizes are compared swapped: a 600 by 400 scheme gives a rotated part 400 wide and 600
    // high.
    if (auto cached = cachedRotatedPart.lock(); cached && cached->rotated && madeFrom(*cached, height, width))
        return cached;
    auto made = std::make_shared<Part>();
    made->width = height;
    made->height = width;
    made->rotated = true;
    made->partScheme = thisWP.lock();
    cachedRotatedPart = made;
    return made;
}

// Only the links are dropped. Parts already handed out keep their old sizes for whoever holds
// them.
void PartScheme::dropParts() {
    cachedPart.reset();
    cachedRotatedPart.reset();
}

void PartScheme::setWidth(double value) {
    // An equal value must keep the cache, or later calls would return a second object beside the
    // one in use.
    if (value == width) return;
    width = value;
    dropParts();
}

void PartScheme::setHeight(double value) {
    if (value == height) return;
    height = value;
    dropParts();
}

void PartScheme::setRotable(bool value) {
    if (value == rotable) return;
    rotable = value;
    // Needed here because the sizes stay the same, so the check on the cached parts would not
    // notice this change.
    dropParts();
}

std::shared_ptr<PartScheme> PartScheme::clone() const {
    // Goes through makePartScheme so that the copy links to itself; a memberwise copy would tie
    // its parts to the original scheme.
    return makePartScheme(label, name, rotable, width, height);
}

// Rotation does not matter to the area. Two parts of 3 by 4 and one of 5 by 2 give 24 + 10 = 34.
// Each batch must have its scheme.
double Task::partsArea() const {
    double area = 0;
    for (const auto& batch : parts)
        area += batch->partScheme->getWidth() * batch->partScheme->getHeight() * batch->quantity;
    return area;
}

// True when b holds at least as many of each scheme as a asks: A×2 fits within A×3 and B×1, but
// A×4 does not. An empty a fits anything. Entries are compared one by one and not summed, so each
// list should hold a scheme once, as collectPartBatches builds them.
bool Task::fitsWithin(const PartBatches& a, const PartBatches& b) {
    for (const auto& wanted : a) {
        const auto held = std::find_if(b.begin(), b.end(), [&](const auto& batch) {
            return batch->partScheme == wanted->partScheme;
        });
        if (held == b.end() || (*held)->quantity < wanted->quantity) return false;
    }
    return true;
}

std::shared_ptr<SheetCutPolicy> SheetCutPolicy::clone() const {
    auto copy = std::make_shared<SheetCutPolicy>();
    copy->tool = tool;
    return copy;
}

std::shared_ptr<SheetScheme> makeSheetScheme(std::shared_ptr<SheetCutPolicy> cutPolicy,
                                             const std::wstring& label, double width,
                                             double height) {
    auto scheme = std::make_shared<SheetScheme>();
    scheme->cutPolicy = std::move(cutPolicy);
    scheme->label = label;
    scheme->width = width;
    scheme->height = height;
    scheme->thisWP = scheme;
    return scheme;
}

std::shared_ptr<Sheet> SheetScheme::sheet() {
    const auto cached = cachedSheet.lock();
    // The edge flags are part of the match, since two sheets of one size can differ in their
    // edges.
    if (cached && madeFrom(*cached, width, height) && cached->rightEdge == rightEdge &&
        cached->bottomEdge == bottomEdge)
        return cached;
    auto made = std::make_shared<Sheet>(rightEdge, bottomEdge, label, width, height);
    made->sheetScheme = thisWP.lock();
    cachedSheet = made;
    return made;
}

namespace {

// Both arguments must have exactly the same type, as T is deduced from each. The sheet itself
// lives on with its old values while a pattern holds it.
template <class T>
void changeDroppingSheet(T& field, T value, std::weak_ptr<Sheet>& cache) {
    if (field == value) return;
    field = value;
    cache.reset();
}

}  // namespace

void SheetScheme::setWidth(double value) { changeDroppingSheet(width, value, cachedSheet); }
void SheetScheme::setHeight(double value) { changeDroppingSheet(height, value, cachedSheet); }
void SheetScheme::setRightEdge(bool value) { changeDroppingSheet(rightEdge, value, cachedSheet); }
void SheetScheme::setBottomEdge(bool value) { changeDroppingSheet(bottomEdge, value, cachedSheet); }

std::shared_ptr<SheetScheme> SheetScheme::clone() const {
    // The policy is copied, not shared, and a format without one gives a copy without one.
    auto copy = makeSheetScheme(cutPolicy ? cutPolicy->clone() : nullptr, label, width, height);
    copy->setRightEdge(rightEdge);
    copy->setBottomEdge(bottomEdge);
    copy->rubricId = rubricId;
    return copy;
}

std::shared_ptr<SheetBatchScheme> SheetBatchScheme::clone() const {
    // Copies the format as well, so changing the new batch's format leaves this one alone; a
    // missing format stays missing.
    return std::make_shared<SheetBatchScheme>(sheetScheme ? sheetScheme->clone() : nullptr, quantity);
}

}  // namespace qz::cutting
