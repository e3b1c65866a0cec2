#include <gtest/gtest.h>

#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/wx_test.h"
#include "tools/text.h"
#include "wx/flat_button.h"
#include "wx/flat_button_look.h"
#include "wx/transparent_bitmap.h"

namespace qz::wx {
namespace {

using testing::focusAndYield;
using testing::yieldFor;

TEST(FlatButtonLook, ShorteningStepTable) {
    const struct {
        std::wstring label, shortened;
    } cases[] = {
        {L"", L""},
        {L"ab", L""},
        {L"abc", L"a."},
        {L"abcd", L"a."},
        {L"abcde", L"ab.."},
        {L"abcdef", L"ab..."},
        {L"Справочники", L"Справоч..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortenLabel(c.label), c.shortened) << tools::toNarrow(c.label);
}

TEST(FlatButtonLook, LabelShortenedStepByStepUntilItFits) {
    // Every character 6 pixels wide; a 60-pixel button with a 16-pixel
    // bitmap starts its label at x = 5 + 16 + 3 = 24, so 33 pixels are free.
    const auto width = [](const std::wstring& text) { return static_cast<int>(text.size()) * 6; };
    const struct {
        int clientWidth;
        std::wstring shown;
    } cases[] = {
        {200, L"Раскрой листов"},  // fits as it is
        {60, L"Ра..."},            // 14 → 13 → 12 ... → 5 characters
        {56, L"Ра.."},
        {42, L"Р."},
        {37, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitLabel(L"Раскрой листов", 24, c.clientWidth, width), c.shown) << c.clientWidth;
}

TEST(FlatButtonLook, FrameAndDisabledColours) {
    EXPECT_EQ(lightFrameColour(wxColour(112, 112, 112)), wxColour(168, 168, 168));
    EXPECT_EQ(lightFrameColour(wxColour(200, 10, 171)), wxColour(255, 15, 255));
    EXPECT_EQ(darkFrameColour(wxColour(112, 113, 2)), wxColour(37, 37, 0));
    EXPECT_EQ(disabledTextColour(*wxWHITE, wxColour(112, 112, 112)), wxColour(183, 183, 183));
}

// A flat button in a frame, with the clicks it sent counted.
class FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "flat button", wxPoint(10, 10), wxSize(300, 120));
        frame->SetBackgroundColour(wxColour(112, 112, 112));
        button = new FlatButton(frame, 4100, TransparentBitmap(L"ADD"), wxDefaultValidator,
                                "button", L"Добавить");
        // Two children, so the frame does not stretch the button over itself.
        new wxWindow(frame, wxID_ANY, wxPoint(200, 20), wxSize(20, 20));
        button->SetSize(20, 20, 160, 30);
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            if (e.GetId() == 4100) ++clicks;
        });
        frame->Show();
        yieldFor(50);
    }
    void TearDown() override {
        if (button->HasCapture()) button->ReleaseMouse();
        frame->Destroy();
        yieldFor(10);
    }

    void send(char step) {
        static const std::map<char, wxEventType> types = {
            {'e', wxEVT_ENTER_WINDOW}, {'l', wxEVT_LEAVE_WINDOW}, {'d', wxEVT_LEFT_DOWN},
            {'u', wxEVT_LEFT_UP},      {'2', wxEVT_LEFT_DCLICK},  {'o', wxEVT_LEFT_DOWN},
        };
        wxMouseEvent event(types.at(step));
        event.SetEventObject(button);
        event.SetPosition(step == 'l' || step == 'o' ? wxPoint(-5, -5) : wxPoint(10, 10));
        button->ProcessWindowEvent(event);
    }

    wxFrame* frame = nullptr;
    FlatButton* button = nullptr;
    int clicks = 0;
};

TEST_F(FlatButtonTest, MouseSequencesAndTheClicksTheyGive) {
    // e: pointer enters, l: leaves, d: left down, u: left up, 2: double click.
    const struct {
        const char* steps;
        int clicks;
    } cases[] = {
        {"edu", 1},         // an ordinary click
        {"edlu", 0},        // released away from the button
        {"edleu", 1},       // came back before releasing
        {"edu2u", 1},       // a double click: only its first press clicks
        {"du", 1},          // no enter event came: the press itself is over it
        {"eduedu", 2},
        {"lou", 0},         // pressed outside while another window holds the mouse
    };
    for (const auto& c : cases) {
        clicks = 0;
        for (const char* step = c.steps; *step; ++step) send(*step);
        send('l');
        EXPECT_EQ(clicks, c.clicks) << c.steps;
        EXPECT_FALSE(button->isPressed()) << c.steps;
        EXPECT_FALSE(button->HasCapture()) << c.steps;
    }
}

TEST_F(FlatButtonTest, SelectedButtonIgnoresTheMouse) {
    button->setSelected(true);
    for (char step : std::string("edu")) send(step);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(button->HasCapture());
    EXPECT_TRUE(button->isSelected());

    button->setSelected(false);
    for (char step : std::string("edu")) send(step);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FlatButtonTest, RealClickThroughTheToolkit) {
    focusAndYield(button);
    const wxPoint inside(80, 15);
    testing::clickWithMouse(button, inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->isHover());
    // Pressed on the button, released outside it: no click.
    testing::pressMouseOn(button, inside);
    testing::releaseMouseAt(button->ClientToScreen(inside + wxPoint(0, 300)));  // off the frame
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(FlatButtonTest, MissingBitmapLeavesOnlyTheLabel) {
    button->setBitmap(wxBitmap());
    button->Refresh();
    button->Update();  // paints without a bitmap
    EXPECT_FALSE(button->getBitmap().IsOk());
    EXPECT_EQ(button->GetLabel(), L"Добавить");
}

}  // namespace
}  // namespace qz::wx
