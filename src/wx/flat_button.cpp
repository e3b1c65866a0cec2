#include "wx/flat_button.h"

#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/utils.h>

#include "wx/flat_button_look.h"

namespace qz::wx {

wxBEGIN_EVENT_TABLE(FlatButton, wxControl)
    EVT_ERASE_BACKGROUND(FlatButton::onEraseBackground)
    EVT_PAINT(FlatButton::onPaint)
    EVT_LEFT_DOWN(FlatButton::onLeftDown)
    EVT_LEFT_UP(FlatButton::onLeftUp)
    EVT_LEFT_DCLICK(FlatButton::onLeftDoubleClick)
    EVT_MOTION(FlatButton::onMotion)
    EVT_ENTER_WINDOW(FlatButton::onEnter)
    EVT_LEAVE_WINDOW(FlatButton::onLeave)
    EVT_MOUSE_CAPTURE_LOST(FlatButton::onCaptureLost)
wxEND_EVENT_TABLE()

namespace {
constexpr int bitmapX = 3;
constexpr int labelGap = 2;  // the label starts at x = 5 after a bitmap
}  // namespace

FlatButton::FlatButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                       const wxValidator& validator, const wxString& name, const wxString& label)
    : bitmap_(bitmap) {
    // The main frame's page ids lie above the range the toolkit checks at
    // creation (below 32767); they are valid command ids all the same.
    Create(parent, id < 32767 ? id : wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
           validator, name);
    SetId(id);
    // The ground is the parent's, like a toolbar's.
    SetBackgroundColour(parent->GetBackgroundColour());
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    SetForegroundColour(*wxWHITE);
}

void FlatButton::setBitmap(const wxBitmap& bitmap) {
    bitmap_ = bitmap;
    redraw();
}

void FlatButton::setSelected(bool selected) {
    selected_ = selected;
    // While selected the button ignored the mouse, and the pointer may have
    // left it long ago (the page it opened took a while): a button no longer
    // selected is marked only for the pointer over it now and a press it holds.
    pressed_ = !selected && pressed_ && HasCapture();
    hover_ = !selected && pointerIsOver();
    redraw();
}

bool FlatButton::pointerIsOver() const {
    return IsShownOnScreen() && GetScreenRect().Contains(wxGetMousePosition());
}

wxSize FlatButton::DoGetBestSize() const {
    const wxSize text = GetTextExtent(GetLabel());
    int width = bitmapX + 2 + labelGap + text.x + 3;
    int height = text.y + 6;
    if (bitmap_.IsOk()) {
        width += bitmap_.GetWidth() + 3;
        height = std::max(height, bitmap_.GetHeight() + 6);
    }
    return wxSize(width, height);
}

void FlatButton::redraw() {
    Refresh(false);
    Update();
}

void FlatButton::onEraseBackground(wxEraseEvent&) {
    // Everything, the ground included, is drawn in the paint handler.
}

void FlatButton::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    const wxColour background = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetClippingRegion(0, 0, w, h);
    const bool sunken = pressed_ || selected_;
    const int shift = sunken ? 1 : 0;

    int labelX = bitmapX + labelGap;
    if (bitmap_.IsOk()) {
        dc.DrawBitmap(bitmap_, bitmapX, (h - bitmap_.GetHeight()) / 2 + shift, true);
        labelX += bitmap_.GetWidth() + 3;
    }
    const std::wstring label = GetLabel().ToStdWstring();
    if (!label.empty()) {
        dc.SetFont(GetFont());
        const std::wstring shown = fitLabel(label, labelX, w, [&dc](const std::wstring& text) {
            return dc.GetTextExtent(text).x;
        });
        const int labelHeight = dc.GetTextExtent(label).y;
        dc.SetTextForeground(IsEnabled() ? GetForegroundColour()
                                         : disabledTextColour(GetForegroundColour(), background));
        dc.DrawText(shown, labelX, (h - labelHeight) / 2 + shift);
    }
    if (hover_ || sunken) {
        const wxPen light(lightFrameColour(background), 1, wxPENSTYLE_SOLID);
        const wxPen dark(darkFrameColour(background), 1, wxPENSTYLE_SOLID);
        dc.SetPen(sunken ? dark : light);
        dc.DrawLine(0, 0, 0, h);
        dc.DrawLine(0, 0, w, 0);
        dc.SetPen(sunken ? light : dark);
        dc.DrawLine(0, h - 1, w, h - 1);
        dc.DrawLine(w - 1, 0, w - 1, h);
    }
}

void FlatButton::onLeftDown(wxMouseEvent& event) {
    if (selected_) return;
    // GTK sends no enter event for a window mapped under the pointer; a press
    // that reaches the button without a capture is over it.
    if (!HasCapture() && wxRect(GetClientSize()).Contains(event.GetPosition())) hover_ = true;
    if (hover_) pressed_ = true;
    redraw();
    if (!HasCapture()) CaptureMouse();
}

void FlatButton::onLeftUp(wxMouseEvent&) {
    if (selected_) return;
    if (pressed_) {
        pressed_ = false;
        if (hover_) {
            wxCommandEvent click(wxEVT_BUTTON, GetId());
            click.SetEventObject(this);
            ProcessWindowEvent(click);
        }
    }
    // The click's handler may have selected or even destroyed siblings; this
    // button itself lives until the event returns.
    if (HasCapture()) ReleaseMouse();
    // The pointer may have left while the button held the mouse, unannounced.
    if (!selected_) hover_ = pointerIsOver();
    redraw();
}

void FlatButton::onLeftDoubleClick(wxMouseEvent&) {
    // The second press of a double click: the first press already clicked.
}

void FlatButton::onMotion(wxMouseEvent& event) {
    // Enter and leave may not come on every platform (a window mapped under
    // the pointer, a captured mouse): the position decides.
    if (selected_) return;
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (inside == hover_) return;
    hover_ = inside;
    redraw();
}

void FlatButton::onEnter(wxMouseEvent&) {
    hover_ = true;
    if (!selected_) redraw();
}

void FlatButton::onLeave(wxMouseEvent&) {
    hover_ = false;
    if (!selected_) redraw();
}

void FlatButton::onCaptureLost(wxMouseCaptureLostEvent&) {
    pressed_ = false;
    redraw();
}

}  // namespace qz::wx
