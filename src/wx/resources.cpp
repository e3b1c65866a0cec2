#include "wx/resources.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include "tools/logger.h"

namespace qz::wx {
namespace {

std::wstring chosenFolder;

// PNG is the only format the resources use; the handler is added once.
void ensurePngHandler() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

void reportMissing(const std::wstring& name, const std::wstring& path) {
    const std::wstring text = L"Ресурс \"" + name + L"\" не найден: " + path;
    // The log alone: the toolkit's log box would open outside the message
    // sink, possibly behind the frame, and block its menus.
    tools::Logger::instance().log(text);
}

}  // namespace

std::wstring programFolder() {
    const wxFileName executable(wxStandardPaths::Get().GetExecutablePath());
    return executable.GetPathWithSep().ToStdWstring();
}

std::wstring resourceFolder() {
    return chosenFolder.empty() ? programFolder() + L"res/" : chosenFolder;
}

void setResourceFolder(const std::wstring& folder) { chosenFolder = folder; }

std::wstring resourcePath(const std::wstring& name) { return resourceFolder() + name + L".png"; }

wxImage loadResourceImage(const std::wstring& name) {
    ensurePngHandler();
    const std::wstring path = resourcePath(name);
    wxImage image;
    if (!wxFileName::FileExists(path)) {
        reportMissing(name, path);
        return image;
    }
    {
        wxLogNull quiet;  // the toolkit's own complaint would repeat ours
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (!image.IsOk()) reportMissing(name, path);
    return image;
}

wxBitmap loadTransparentBitmap(const std::wstring& name) {
    wxImage image = loadResourceImage(name);
    if (!image.IsOk()) return wxBitmap();
    image.SetMaskColour(255, 0, 0);
    return wxBitmap(image);
}

wxCursor loadResourceCursor(const std::wstring& name) {
    wxImage image = loadResourceImage(name);
    if (!image.IsOk()) return wxCursor(wxCURSOR_ARROW);
    image.SetMaskColour(255, 0, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

wxIcon loadResourceIcon(const std::wstring& name) {
    wxIcon icon;
    const wxBitmap bitmap = loadTransparentBitmap(name);
    if (bitmap.IsOk()) icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace qz::wx
