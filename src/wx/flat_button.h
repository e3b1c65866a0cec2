#pragma once
// A button drawn flat by itself: its bitmap, then its label, on the parent's
// background; a raised frame under the pointer, a sunken one while pressed
// or selected. A click emits the ordinary wxEVT_BUTTON with the button's id.
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/validate.h>

#include <string>

namespace qz::wx {

class FlatButton : public wxControl {
public:
    FlatButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
               const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxS("button"), const wxString& label = wxString());

    const wxBitmap& getBitmap() const { return bitmap_; }
    void setBitmap(const wxBitmap& bitmap);

    bool isHover() const { return hover_; }
    bool isPressed() const { return pressed_; }
    bool isSelected() const { return selected_; }
    // Set by the window selector for the item whose page is shown: a selected
    // button ignores the mouse and stays sunken.
    void setSelected(bool selected);

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void onEraseBackground(wxEraseEvent& event);
    void onPaint(wxPaintEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onEnter(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void redraw();
    bool pointerIsOver() const;

    wxBitmap bitmap_;
    bool hover_ = false;
    bool pressed_ = false;
    bool selected_ = false;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qz::wx
