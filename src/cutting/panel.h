#pragma once
// The rectangles of the cutting model. Lengths are metres; width runs along
// a sheet's x axis, height along its y axis, the origin is the top-left corner.
#include <memory>
#include <string>

#include "persistence/id_support.h"

namespace qz::cutting {

class SheetScheme;
class PartScheme;

class Panel : public persistence::IdSupport {
public:
    Panel() = default;
    Panel(double width, double height) : width(width), height(height) {}

    double area() const { return width * height; }

    double width = 0;
    double height = 0;
};

// The nominal size of a catalogue format; changed only through the
// setters of the derived schemes, which keep their caches right.
class PanelScheme : public persistence::IdSupport {
public:
    double getWidth() const { return width; }
    double getHeight() const { return height; }

protected:
    friend class PanelSchemeClass;
    double width = 0;
    double height = 0;
};

// A sheet that can be cut: a whole stock sheet, its trimmed remainder or a
// piece left by a cut.
class Sheet : public Panel {
public:
    Sheet() = default;
    Sheet(bool rightEdge, bool bottomEdge, const std::wstring& label, double width, double height)
        : Panel(width, height), rightEdge(rightEdge), bottomEdge(bottomEdge), label(label) {}

    std::shared_ptr<SheetScheme> sheetScheme;  // set for a whole stock sheet only
    bool rightEdge = false;    // the right side is finished: a cut may end flush with it
    bool bottomEdge = false;   // the same for the bottom side
    std::wstring label;
};

// One orientation of a part type, shared by every cut that places it.
class Part : public Panel {
public:
    Part() = default;

    std::wstring getLabel() const;
    std::wstring getName() const;

    std::shared_ptr<PartScheme> partScheme;
    bool rotated = false;  // width and height are the scheme's height and width
};

}  // namespace qz::cutting
