#pragma once
// A pattern view on a window of a shown frame, with the two edit
// notifications counted where the cut-map page receives them: at the parent.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <functional>
#include <memory>

#include "app/core/cut_map/pattern_fixtures.h"
#include "app/ui/pattern_view/pattern_view.h"
#include "app/ui/pattern_view/virtual_pattern_controller.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {

// Yields until the condition holds or the deadline passes; the condition's value.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 2000) {
    wxStopWatch watch;
    while (!condition()) {
        if (watch.Time() > milliseconds) return false;
        wx::testing::yieldFor(10);
    }
    return true;
}

// A point of a candidate's last piece in the triangle of its cut type.
inline wxPoint pointOf(const VirtualPatternController::VirtualPatternNodeView& place) {
    const wxRect piece = place.lastPiece();
    if (ownsUpperRightTriangle(place.node->operation->typeTag)) return {piece.x + piece.width - 3, piece.y + 2};
    return {piece.x + 2, piece.y + piece.height - 3};
}

class PatternViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, L"Карта раскроя", wxPoint(0, 0), wxSize(600, 360));
        canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(520, 270));
        frame->Bind(EVT_PATTERN_CHANGING, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), patternChangingId);
            ++changes;
        });
        frame->Bind(EVT_PATTERN_EDIT_ENDED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), patternEditEndedId);
            ++editsEnded;
        });
        view = std::make_unique<PatternView>(wxRect(10, 10, 500, 250), canvas);
        frame->Show();
        wx::testing::yieldFor(50);
    }

    void TearDown() override {
        view.reset();  // pops itself off the window before the window goes
        frame->Destroy();
        wx::testing::yieldFor(20);
    }

    // 1000 x 500 mm, drawn at half a pixel a millimetre from (10, 10).
    void show(const std::shared_ptr<cutting::Pattern>& shown) {
        view->pattern = shown;
        canvas->Refresh();
        canvas->Update();
    }

    void mouse(wxEventType type, const wxPoint& point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.m_x = point.x;
        event.m_y = point.y;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }

    // The candidate that places count parts by the cut type.
    const VirtualPatternController::VirtualPatternNodeView* candidate(std::int32_t type,
                                                                     std::int32_t count) const {
        if (!view->controller) return nullptr;
        for (const auto& place : view->controller->views) {
            if (place.mode == VirtualPatternController::childMode || place.node->isLeaf()) continue;
            if (place.node->operation->typeTag == type && place.node->operation->quantity == count)
                return &place;
        }
        return nullptr;
    }

    wxFrame* frame = nullptr;
    wxWindow* canvas = nullptr;
    std::unique_ptr<PatternView> view;
    int changes = 0;
    int editsEnded = 0;
};

}  // namespace qz::Tavrin::testing
