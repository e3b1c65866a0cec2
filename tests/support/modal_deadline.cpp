#include "support/modal_deadline.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "support/screen_reads.h"

namespace qz::wx::testing {
namespace {

ModalDeadline* installed = nullptr;

std::string typeName(const wxDialog& dialog) {
    const char* mangled = typeid(dialog).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

}  // namespace

ModalDeadline::ModalDeadline(std::chrono::milliseconds limit) : limit_(limit), ticker_(*this) {
    Register();
    installed = this;
}

ModalDeadline::~ModalDeadline() {
    ticker_.Stop();
    Unregister();
    if (installed == this) installed = nullptr;
}

ModalDeadline* ModalDeadline::current() { return installed; }

int ModalDeadline::Enter(wxDialog* dialog) {
    loops_.push_back({dialog, std::chrono::steady_clock::now(), false});
    // The timer fires inside every loop on the toolkit's main context, the
    // toolkit's own dialogs' loops included.
    if (!ticker_.IsRunning()) ticker_.Start(100);
    return wxID_NONE;  // the dialog shows as usual
}

void ModalDeadline::Exit(wxDialog* dialog) {
    for (auto loop = loops_.rbegin(); loop != loops_.rend(); ++loop)
        if (loop->dialog == dialog) {
            loops_.erase(std::next(loop).base());
            break;
        }
    // The loop around it waited while this one ran: its time starts again.
    if (!loops_.empty()) loops_.back().start = std::chrono::steady_clock::now();
    if (loops_.empty()) ticker_.Stop();
}

void ModalDeadline::check() {
    if (loops_.empty()) return;
    Loop& loop = loops_.back();
    if (loop.expired || std::chrono::steady_clock::now() - loop.start < limit_) return;
    loop.expired = true;
    wxDialog& dialog = *loop.dialog;
    ADD_FAILURE() << "the modal " << typeName(dialog) << " \"" << dialog.GetTitle().utf8_string()
                  << "\" was still open after " << limit_.count()
                  << " ms: nothing the case did closed it; closed now";
    // A dialog of the program's runs the toolkit's loop; the toolkit's own
    // dialogs (message boxes, the print dialog) run loops of their own, which
    // their window's close ends.
    if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
    else if (closeModalWindows() == 0)
        ADD_FAILURE() << "no modal window to close: the case watchdog ends the run";
}

ScopedModalLimit::ScopedModalLimit(std::chrono::milliseconds limit)
    : previous_(ModalDeadline::current() ? ModalDeadline::current()->limit() : limit) {
    if (ModalDeadline::current()) ModalDeadline::current()->setLimit(limit);
}

ScopedModalLimit::~ScopedModalLimit() {
    if (ModalDeadline::current()) ModalDeadline::current()->setLimit(previous_);
}

}  // namespace qz::wx::testing
