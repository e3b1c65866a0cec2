#pragma once
// Every modal loop a window test opens (a dialog's ShowModal, the lookup
// chooser, the record dialogs, questions, the progress and print dialogs)
// ends by a deadline: past it, the case fails with a message that names the
// window waited for, the window is closed and the case goes on. The test
// main installs one ModalDeadline for the whole run.
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>
#include <vector>

namespace qz::wx::testing {

class ModalDeadline : public wxModalDialogHook {
public:
    explicit ModalDeadline(std::chrono::milliseconds limit);
    ~ModalDeadline() override;
    ModalDeadline(const ModalDeadline&) = delete;
    ModalDeadline& operator=(const ModalDeadline&) = delete;

    std::chrono::milliseconds limit() const { return limit_; }
    void setLimit(std::chrono::milliseconds limit) { limit_ = limit; }

    // The one of the run, or null outside the window tests' main.
    static ModalDeadline* current();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Loop {
        wxDialog* dialog;
        std::chrono::steady_clock::time_point start;
        bool expired;
    };
    class Ticker : public wxTimer {
    public:
        explicit Ticker(ModalDeadline& owner) : owner_(owner) {}
        void Notify() override { owner_.check(); }

    private:
        ModalDeadline& owner_;
    };

    void check();

    std::chrono::milliseconds limit_;
    std::vector<Loop> loops_;  // innermost last
    Ticker ticker_;
};

// Shortens (or lengthens) the run's deadline while it lives.
class ScopedModalLimit {
public:
    explicit ScopedModalLimit(std::chrono::milliseconds limit);
    ~ScopedModalLimit();
    ScopedModalLimit(const ScopedModalLimit&) = delete;
    ScopedModalLimit& operator=(const ScopedModalLimit&) = delete;

private:
    std::chrono::milliseconds previous_;
};

}  // namespace qz::wx::testing
