#include "app/ui/shell/help_book.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>

#include "tools/errors.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

HelpBook::HelpBook(const std::wstring& programFolder)
    : bookFile_(programFolder + L"res/help/Tavrin.hhp") {}

HelpBook::~HelpBook() { close(); }

void HelpBook::close() {
    if (controller_) controller_->Quit();
}

void HelpBook::showContents() {
    if (!controller_) {
        // No settings of the viewer's own: the program keeps its settings in properties.xml.
        controller_ = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
    }
    if (!loaded_) {
        if (!wxFileName::FileExists(bookFile_) || !controller_->AddBook(wxFileName(bookFile_))) {
            wx::showError(tools::formatMessage(L"Не удается открыть справку [%1%]", bookFile_));
            return;
        }
        loaded_ = true;
    }
    controller_->DisplayContents();
}

}  // namespace qz::Tavrin
