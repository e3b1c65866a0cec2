// No window test waits forever for a modal loop: past the deadline the case
// fails, naming the window, and the window is closed so the run goes on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <chrono>

#include "support/modal_deadline.h"
#include "support/wx_test.h"

namespace qz::wx {
namespace {

using namespace std::chrono_literals;

TEST(ModalDeadline, ALoopNothingEndsFailsTheCaseNamingItsWindowAndIsClosed) {
    const testing::ScopedModalLimit limit(300ms);
    {
        wxDialog dialog(nullptr, wxID_ANY, L"Остаток листового материала");
        new wxButton(&dialog, wxID_CANCEL, L"Отменить");
        int result = 0;
        EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(),
                                "wxDialog \"Остаток листового материала\" was still open after 300 ms");
        EXPECT_EQ(result, wxID_CANCEL);
    }
    // The toolkit's own box runs a loop of its own, which its window's close ends.
    wxMessageDialog box(nullptr, L"Удалить запись?", L"Удаление", wxYES_NO);
    EXPECT_NONFATAL_FAILURE(box.ShowModal(), "wxMessageDialog \"Удаление\" was still open");
}

TEST(ModalDeadline, LoopsEndedInTimeOrAnsweredWithoutShowingAreNotBlamed) {
    // An inner dialog ended in time, then the outer one: each within its own
    // time, though the three stretches together pass the limit. Each stretch
    // leaves a wide margin, for a loaded machine's late timers.
    const testing::ScopedModalLimit limit(2000ms);
    wxDialog outer(nullptr, wxID_ANY, L"Заказ");
    outer.CallAfter([&outer] {
        testing::yieldFor(100);
        wxDialog inner(&outer, wxID_ANY, L"Деталь");
        inner.CallAfter([&inner] {
            testing::yieldFor(1400);
            inner.EndModal(wxID_OK);
        });
        EXPECT_EQ(inner.ShowModal(), wxID_OK);
        testing::yieldFor(600);
        outer.EndModal(wxID_OK);
    });
    EXPECT_EQ(outer.ShowModal(), wxID_OK);
    // A box that the testing hook answers never shows: no loop is left to blame.
    wxTEST_DIALOG(wxMessageBox(L"Сохранить заказ?", L"Заказ", wxYES_NO),
                  wxExpectModal<wxMessageDialog>(wxYES));
    testing::yieldFor(600);
}

}  // namespace
}  // namespace qz::wx
