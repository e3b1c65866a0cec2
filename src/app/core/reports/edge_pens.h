#pragma once
// The pens of the part edges drawn in report pages: each edge material
// named in a context gets the next of six line styles, and keeps it in that
// context for as long as the program runs, so a page can carry a legend and
// every page and report draws a material alike.
#include <map>
#include <string>

namespace qz::Tavrin {

enum class EdgeLineStyle { solid, longDash, dot };

struct EdgePen {
    EdgeLineStyle style = EdgeLineStyle::solid;
    int width = 1;       // pixels
    bool black = false;  // false: the light grey of a side without edging
    bool operator==(const EdgePen& other) const {
        return style == other.style && width == other.width && black == other.black;
    }
};

class EdgePenTable {
public:
    // The pen of one side: light grey and 1 pixel wide for no edge (an empty
    // name or "NULL"); otherwise black in the style the name has in its
    // context (an empty context is the context "empty"), as wide as its step
    // at this drawing's scale.
    EdgePen penFor(const std::wstring& context, const std::wstring& edgeName, double scale);

private:
    struct Context {
        int next = 0;  // names given a step so far
        std::map<std::wstring, int> steps;
    };
    std::map<std::wstring, Context> contexts_;
};

// The table of the process, shared by every page and rendering.
EdgePenTable& edgePens();

}  // namespace qz::Tavrin
