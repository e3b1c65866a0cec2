#pragma once
// Small patterns for the pattern view's tests, with the shop's usual parts.
#include <memory>

#include "cutting/cut_type.h"
#include "cutting/fixtures.h"
#include "cutting/pattern.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {

inline std::shared_ptr<cutting::Part> partOf(const wchar_t* code, const wchar_t* name, double width,
                                             double height, bool rotable = false) {
    return cutting::makePartScheme(code, name, rotable, width, height)->part();
}

// An uncut pattern on a sheet of the size, kerf k, no trim, every cut type.
inline std::shared_ptr<cutting::Pattern> emptyPattern(double width, double height, double kerf = 0,
                                                      std::int32_t maxCutLevel = 2) {
    auto tool = cutting::testing::machine(kerf);
    tool->maxCutLevel = maxCutLevel;
    return std::make_shared<cutting::Pattern>(cutting::testing::format(tool, width, height));
}

inline void cut(const std::shared_ptr<cutting::Pattern>& pattern,
                const std::shared_ptr<cutting::PatternNode>& node, std::int32_t type,
                const std::shared_ptr<cutting::Part>& part, std::int32_t count) {
    node->applyOperation(pattern->tool->operationScheme(type), part, count);
}

// A cabinet-shop sheet: 2800 x 2070 less 10 mm trims, kerf 4 mm; a row of
// three sides 600 x 400, under it a row of two shelves 764 x 300 and a
// column of two doors 396 x 600, the rest remnants.
inline std::shared_ptr<cutting::Pattern> cabinetPattern() {
    auto tool = cutting::testing::machine(0.004);
    auto pattern = std::make_shared<cutting::Pattern>(cutting::testing::format(tool, 2.8, 2.07, 0.01));
    auto root = pattern->rootNode;
    cut(pattern, root, cutting::HS, partOf(L"Б-1", L"Боковина", 0.6, 0.4), 3);
    cut(pattern, root->lbNode, cutting::HS, partOf(L"П-2", L"Полка", 0.764, 0.3), 2);
    cut(pattern, root->lbNode->lbNode, cutting::VS, partOf(L"Д-3", L"Дверь", 0.396, 0.6), 2);
    return pattern;
}

// A flag of "ViewOptions" set for the life of the object, false again after.
class ScopedViewFlag {
public:
    explicit ScopedViewFlag(const wchar_t* name) : name_(name) { set(true); }
    ~ScopedViewFlag() { set(false); }
    ScopedViewFlag(const ScopedViewFlag&) = delete;
    ScopedViewFlag& operator=(const ScopedViewFlag&) = delete;

private:
    void set(bool flag) {
        auto& registry = tools::PropertyRegistry::instance();
        registry.section = L"ViewOptions";
        registry.setBool(name_, flag);
    }
    const wchar_t* name_;
};

}  // namespace qz::Tavrin::testing
