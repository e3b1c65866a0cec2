#pragma once
// What the X server shows while the user-interface thread waits and handles
// no event (an action behind another desktop's lock), read from another
// thread on a connection of its own: the pointer's cursor, the pixels of a
// part of the screen, whether a window is mapped. The probe is made and
// ended on the user-interface thread and used by one thread at a time.
#include <wx/gdicmn.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qz::wx::testing {

// How the pointer looks. An animated cursor (the toolkit's busy one) shows
// its frames in turn, which share their size, hot spot and name: the look
// stays the same while the frames change.
struct CursorLook {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::string name;  // the theme's name of the cursor; none for an animation's frame
    bool operator==(const CursorLook& other) const {
        return width == other.width && height == other.height && hotX == other.hotX && hotY == other.hotY &&
               name == other.name;
    }
    bool operator!=(const CursorLook& other) const { return !(*this == other); }
};

// "left_ptr 24×24 at 4,4": for the messages of failed checks.
std::string describe(const CursorLook& look);
inline void PrintTo(const CursorLook& look, std::ostream* out) { *out << describe(look); }

// A rectangle of the screen, pixel by pixel.
struct ScreenPixels {
    wxRect place;
    std::vector<unsigned long> pixels;  // row by row
    // at() only for a point the picture has.
    bool has(const wxPoint& point) const { return place.Contains(point); }
    unsigned long at(const wxPoint& point) const {
        return pixels[static_cast<std::size_t>((point.y - place.y) * place.width + point.x - place.x)];
    }
};

// Of the points of `place` that both pictures hold and that lie outside
// every rectangle of `besides`, the share whose pixel differs.
double changedShare(const ScreenPixels& before, const ScreenPixels& now, const wxRect& place,
                    const std::vector<wxRect>& besides);

class ScreenProbe {
public:
    // Opens the connection; ok() is false (with a test failure) without a
    // display or without the XFIXES extension, which shows the cursor.
    ScreenProbe();
    ~ScreenProbe();
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;

    bool ok() const;
    // The cursor that the server shows at the pointer now.
    CursorLook cursor();
    // The rectangle cut to the screen, as the server shows it now.
    ScreenPixels pixels(const wxRect& place);
    ScreenPixels wholeScreen();
    // Whether a window of this process with that title is mapped and shown.
    bool showsWindow(const std::string& title);
    // The pointer moved there by the server, as a moved mouse does.
    void movePointer(const wxPoint& screenPoint);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace qz::wx::testing
