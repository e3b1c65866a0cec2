#pragma once
// The process-wide unit formats: how lengths, areas, shares, quantities and
// texts are shown, entered and limited. Values are kept in base units
// (metres, square metres, fractions); the length step is also the length
// tolerance of the cutting model. Read from the settings once, when built.
#include "domains/floating_point_domain.h"
#include "domains/integer_domain.h"
#include "domains/string_domain.h"

namespace qz::tools {
class PropertyRegistry;
}

namespace qz::domains {

struct LinearUnits {
    static const LinearUnits& instance();
    // The units that the settings in registry give (section "UnitsOptions/linear").
    static LinearUnits fromSettings(tools::PropertyRegistry& registry);

    // True when the two lengths differ by no more than half a length step.
    bool equals(double first, double second) const;

    FloatingPointDomain length{1, L"", 0.00001, 0, 100, 1000};
    FloatingPointDomain area{2, L"", 0.0000000001, 0, 10000, 1};
    FloatingPointDomain percent{1, L"%", 0.001, 0, 1, 100};
};

struct DisplayUnits {
    static const DisplayUnits& instance();
    static DisplayUnits fromSettings(tools::PropertyRegistry& registry, const LinearUnits& linear);

    IntegerDomain pieces{L"", 0, 1000000};
    IntegerDomain levels{L"", 0, 9};
    FloatingPointDomain number{3, L"", 0.001, 0, 1000, 1};
    FloatingPointDomain smallLength{1, L"", 0.00001, 0, 0.1, 1000};
    FloatingPointDomain runningLength{1, L"", 0.00001, 0, 100, 1};
    FloatingPointDomain area{2, L"", 0.0001, 0, 10000, 1};
    FloatingPointDomain percent{1, L"%", 0.1, 0, 100, 1};
    FloatingPointDomain money{2, L"", 0.01, 0, 100000, 1};
    StringDomain shortNameText{0, 31};
    StringDomain catalogueCodeText{0, 20};
    StringDomain catalogueNameText{0, 127};
    StringDomain partCodeText{0, 20};
    StringDomain stockCodeText{0, 20};
    StringDomain partNameText{0, 31};
    StringDomain unitNameText{0, 6};
    StringDomain orderCodeText{0, 20};
    StringDomain customerText{0, 127};
};

// 10^exponent, exact for every exponent whose power a double holds exactly.
double powerOfTen(int exponent);

}  // namespace qz::domains
