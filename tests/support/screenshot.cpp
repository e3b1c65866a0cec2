// Screenshots of test windows for reviewers: the client area of a shown
// top-level window, native controls included, copied through wxClientDC.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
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

bool saveScreenshot(wxWindow* window, const std::string& name) {
    if (!screenshotsRequested()) return false;
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top) top = window;
    top->Show();
    top->Raise();
    top->Refresh();
    top->Update();
    yieldFor(300);  // GTK maps, sizes and paints in several passes

    const wxSize size = top->GetClientSize();
    wxBitmap picture(size);
    {
        wxClientDC screen(top);
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxFileName folder = wxFileName::DirName(wxString::FromUTF8(std::getenv("QZ_SCREENSHOT_DIR")));
    folder.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = folder.GetPathWithSep() + wxString::FromUTF8(name) + wxS(".png");
    const bool saved = picture.SaveFile(path, wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(saved) << "could not write " << path.utf8_string();
    return saved;
}

}  // namespace qz::wx::testing
