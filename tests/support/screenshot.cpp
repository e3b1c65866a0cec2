// Screenshots of test windows for reviewers: the client area of a shown
// top-level window, native controls included, copied through wxClientDC,
// or the whole screen with the window manager's frames.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <cstdlib>

#include "support/wx_test.h"

namespace qz::wx::testing {

bool screenshotsRequested() {
    const char* folder = std::getenv("QZ_SCREENSHOT_DIR");
    return folder && *folder;
}

namespace {

// Copies the rectangle of the drawing context into QZ_SCREENSHOT_DIR/<name>.png.
bool savePicture(wxDC& source, const wxSize& size, const std::string& name) {
    wxBitmap picture(size);
    {
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxFileName folder = wxFileName::DirName(wxString::FromUTF8(std::getenv("QZ_SCREENSHOT_DIR")));
    folder.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = folder.GetPathWithSep() + wxString::FromUTF8(name) + wxS(".png");
    const bool saved = picture.SaveFile(path, wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(saved) << "could not write " << path.utf8_string();
    return saved;
}

}  // namespace

bool saveScreenshot(wxWindow* window, const std::string& name) {
    if (!screenshotsRequested()) return false;
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) top = window;
    top->Show();
    top->Raise();
    top->Refresh();
    top->Update();
    yieldFor(300);  // GTK maps, sizes and paints in several passes
    wxClientDC client(top);
    return savePicture(client, top->GetClientSize(), name);
}

bool saveScreenScreenshot(const std::string& name) {
    if (!screenshotsRequested()) return false;
    yieldFor(300);
    wxScreenDC screen;
    return savePicture(screen, screen.GetSize(), name);
}

}  // namespace qz::wx::testing
