// Actions that ask the user something before they meet a server restarted
// while the program was idle, answered in the toolkit's own boxes and
// dialogs under a window manager: a question answered before the loss is
// answered alike when the action runs once more, the import dialog is not
// shown again, and a record dialog's OK keeps what was typed. With the server
// still away each says so once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/core/imports/text_import_choices.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/material_edit_dialog.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/imports/part_imports.h"
#include "app/ui/imports/text_import_dialog.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/orders/orders_dialog.h"
#include "app/ui/shell/restart_dialogs_fixture.h"
#include "dpm/data_grid.h"
#include "dpm/value_lookup_control.h"
#include "support/window_manager.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

// "Отдан в производство" answered "Да" with a click on the toolkit's box, and
// Ctrl+O answered "Нет" with Escape before the orders journal: after a
// restart the program did not see, each runs once more without asking again
// or showing a box; with the server still away each shows the box once.
TEST_F(LostConnectionDialogTest, AQuestionAnsweredBeforeTheLossIsAnsweredAlikeWhenTheActionRunsAgain) {
    const std::int32_t stored = storeOrder(L"З-8");
    struct Action {
        const char* name;
        std::wstring question;
        std::function<void()> prepare;
        std::function<void(bool serverBack)> run;
        std::function<void()> ran;     // with the server back
        std::function<void()> stayed;  // with it still away
    };
    std::shared_ptr<pvn::Order> order;
    const Action actions[] = {
        {"state", L"Заказ будет сохранен. Продолжить?",
         [&] {
             order = std::make_shared<pvn::Order>();
             order->label = L"З-7";
             shell->data().setCurrentOrder(order);
             frame->showPage(cmd::orderParameters);
         },
         [&](bool) {
             const DialogAnswer<wx::QuestionBox> yes([](wx::QuestionBox& box) {
                 wx::testing::clickWithMouse(box.FindWindow(wxID_YES));
             });
             chooseNextState();
         },
         [&] {
             EXPECT_EQ(order->getState(), pvn::inProduction);
             EXPECT_EQ(storedState(order->getId()), pvn::inProduction);
         },
         [&] { EXPECT_EQ(order->getState(), pvn::waiting); }},
        {"Ctrl+O", L"Сохранить текущий заказ?",
         [&] {
             order = std::make_shared<pvn::Order>();
             order->label = L"З-9";
             order->parts.emplace_back(cutting::makePartScheme(L"Д1", L"Дверь", false, 0.6, 0.4), 1);
             shell->data().setCurrentOrder(order);
         },
         [&](bool serverBack) {
             const DialogAnswer<wx::QuestionBox> no(
                 [](wx::QuestionBox&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
             const DialogAnswer<OrdersDialog> journal([stored](OrdersDialog& dialog) {
                 const auto codes = columnTexts(dialog.grid(), 0);
                 for (std::size_t row = 0; row < codes.size(); ++row)
                     if (codes[row] == L"З-8") dialog.grid()->SetGridCursor(static_cast<int>(row), 0);
                 EXPECT_EQ(dialog.getSelectedOrderId(), stored);
                 wx::testing::focusAndYield(dialog.grid()->GetGridWindow());
                 wxUIActionSimulator().Char(WXK_RETURN);
             });
             wx::testing::focusAndYield(frame->selector());
             wx::testing::pressKey('O', wxMOD_CONTROL);
             wx::testing::settle();
             wx::testing::yieldFor(200);
             EXPECT_EQ(no.answered, 1);
             EXPECT_EQ(journal.answered, serverBack ? 1 : 0);  // no journal without the server
         },
         [&] { EXPECT_EQ(shell->getCurrentOrder()->getId(), stored); },
         [&] {
             EXPECT_EQ(shell->getCurrentOrder(), order);  // kept unsaved, as the user said
             EXPECT_EQ(order->peekId(), 0);
         }},
    };
    for (const Action& action : actions) {
        for (const bool serverBack : {true, false}) {
            SCOPED_TRACE(std::string(action.name) + (serverBack ? ", restarted" : ", still away"));
            ToolkitQuestions sink;
            action.prepare();
            loseServer(serverBack);
            action.run(serverBack);
            wx::testing::yieldFor(200);
            EXPECT_EQ(sink.asked, std::vector<std::wstring>{action.question});
            if (serverBack) {
                EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
                EXPECT_FALSE(shell->data().isConnectionLost());
                action.ran();
            } else {
                ASSERT_EQ(sink.boxes.size(), 1u);
                EXPECT_EQ(sink.boxes[0], lostText) << tools::toNarrow(sink.boxes[0]);
                action.stayed();
                resume();
                shell->reopenDatabase();  // as the next action does
            }
        }
    }
}

// "Импортировать" pressed with Enter in the import dialog over the clipboard:
// the material look-up that meets the restart runs once more with what the
// dialog was given, the dialog not shown again; with the server still away
// the box is shown once and no part is added.
TEST_F(LostConnectionDialogTest, TheClipboardImportRunsAgainWithWhatItsDialogWasGiven) {
    auto board = pvn::testing::material(L"ЛДСП Бук");
    board->externalLabel = L"L16";
    saveRecord<pvn::MaterialClass>(shell->data(), board);
    TextImportChoices stored;
    stored.columns = {ImportedColumn{ImportedColumn::materialCode}, ImportedColumn{ImportedColumn::partLabel},
                      ImportedColumn{ImportedColumn::partLength}, ImportedColumn{ImportedColumn::partWidth}};
    stored.save(tools::PropertyRegistry::instance());
    ASSERT_TRUE(wx::testing::putOnClipboard(L"L16\tD1\t700\t400\n"));
    for (const bool serverBack : {true, false}) {
        SCOPED_TRACE(serverBack ? "restarted" : "still away");
        ToolkitQuestions sink;
        auto order = std::make_shared<pvn::Order>();
        shell->data().setCurrentOrder(order);
        loseServer(serverBack);
        const DialogAnswer<TextImportDialog> import([](TextImportDialog&) {
            wxUIActionSimulator().Char(WXK_RETURN);  // "Импортировать", the default
        });
        menuCommand(cmd::importClipboard);
        wx::testing::yieldFor(300);  // a second dialog would show by now
        EXPECT_EQ(import.answered, 1);
        EXPECT_EQ(shownModal<TextImportDialog>(), nullptr);
        if (serverBack) {
            EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
            ASSERT_EQ(order->parts.size(), 1u);
            EXPECT_EQ(order->parts[0].getLabel(), L"D1");
            ASSERT_NE(order->parts[0].material, nullptr);
            EXPECT_EQ(order->parts[0].material->getId(), board->getId());
        } else {
            ASSERT_EQ(sink.boxes.size(), 1u);
            EXPECT_EQ(sink.boxes[0], lostText) << tools::toNarrow(sink.boxes[0]);
            EXPECT_TRUE(order->parts.empty());
            resume();
        }
    }
}

// The modal dialog other than `besides` that the user meets: its title
// written down, closed with Escape once it is the active window.
class OtherDialogAnswer : public wxTimer {
public:
    explicit OtherDialogAnswer(const wxDialog* besides) : besides_(besides) { Start(20); }
    ~OtherDialogAnswer() override { Stop(); }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || dialog == besides_ || !dialog->IsModal() || !dialog->IsActive()) continue;
            titles.push_back(dialog->GetTitle().ToStdWstring());
            wxUIActionSimulator().Char(WXK_ESCAPE);
            return;
        }
    }
    std::vector<std::wstring> titles;

private:
    const wxDialog* besides_;
};

dpm::LookupControl* lookupIn(wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
        if (auto* lookup = dynamic_cast<dpm::LookupControl*>(child)) return lookup;
        if (auto* inner = lookupIn(*child)) return inner;
    }
    return nullptr;
}

// The server restarted while the program was idle, then Заказы → Импорт →
// «Буфер обмена…»: the «...» of «Материал», clicked in the open import
// dialog, opens the material chooser at the first click, no box; the
// connections are opened anew under the dialog. With the server stopped the
// click shows the lost-connection box, and so does the next one; once the
// server is back, the next click opens the chooser, the dialog still open.
TEST_F(LostConnectionDialogTest, ALookUpInsideTheImportDialogWorksAfterAnUnseenRestart) {
    ASSERT_TRUE(wx::testing::putOnClipboard(L"L16\tD1\t700\t400\n"));
    for (const bool serverBack : {true, false}) {
        SCOPED_TRACE(serverBack ? "restarted" : "stopped");
        ToolkitQuestions sink;
        shell->data().setCurrentOrder(std::make_shared<pvn::Order>());
        loseServer(serverBack);
        std::vector<std::size_t> boxesAfterClicks;
        std::vector<std::size_t> choosersAfterClicks;
        const DialogAnswer<TextImportDialog> import([&](TextImportDialog& dialog) {
            dpm::LookupControl* lookup = lookupIn(dialog);
            ASSERT_NE(lookup, nullptr);
            const OtherDialogAnswer chooser(&dialog);
            for (int click = 0; click < 3; ++click) {
                if (!serverBack && click == 2) resume();
                ASSERT_TRUE(wx::testing::waitUntil([&] { return dialog.IsActive(); }));
                wx::testing::clickWithMouse(lookup->button());
                wx::testing::waitUntil([&] {
                    return chooser.titles.size() + sink.boxes.size() > static_cast<std::size_t>(click) &&
                           dialog.IsActive();
                });
                boxesAfterClicks.push_back(sink.boxes.size());
                choosersAfterClicks.push_back(chooser.titles.size());
            }
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        menuCommand(cmd::importClipboard);
        EXPECT_EQ(import.answered, 1);
        if (serverBack) {
            EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes.empty() ? L"" : sink.boxes[0]);
            EXPECT_EQ(choosersAfterClicks, (std::vector<std::size_t>{1, 2, 3}));
        } else {
            EXPECT_EQ(boxesAfterClicks, (std::vector<std::size_t>{1, 2, 2}));
            EXPECT_EQ(choosersAfterClicks, (std::vector<std::size_t>{0, 0, 1}));
            for (const std::wstring& box : sink.boxes) EXPECT_EQ(box, lostText) << tools::toNarrow(box);
        }
    }
}

// A record opened on "Материалы" with Enter, the server restarted while its
// dialog is open, a new name typed and OK pressed with Enter: the record is
// stored on the connection opened anew with what was typed, no box. With
// the server still away the box, shown once, says that the record will be
// saved, and what was typed is stored by the first action once the server
// is back.
TEST_F(LostConnectionDialogTest, ARecordDialogsOkAfterTheLossKeepsWhatWasTyped) {
    frame->showPage(cmd::materials);
    auto* first = dynamic_cast<MaterialsPanel*>(frame->page());
    ASSERT_NE(first, nullptr);
    auto board = pvn::testing::material(L"Board A");
    board->rubricId = static_cast<std::int32_t>(first->getTree()->getSelectedRubric()->getId());
    saveRecord<pvn::MaterialClass>(shell->data(), board);
    const std::int32_t key = board->getId();
    board.reset();
    const auto storedName = [&] {
        auto reader = openConnection();
        const auto stored = loadFreshOn<pvn::MaterialClass>(*reader, key);
        return stored ? stored->name : std::wstring();
    };
    for (const bool serverBack : {true, false}) {
        SCOPED_TRACE(serverBack ? "restarted" : "still away");
        ToolkitQuestions sink;
        frame->showPage(cmd::materials);
        auto* page = dynamic_cast<MaterialsPanel*>(frame->page());
        ASSERT_NE(page, nullptr);
        const std::string typed = serverBack ? "Board B" : "Board C";
        page->refreshRows();
        page->selectById(key);
        ASSERT_EQ(page->getSelectedId(), key);
        const DialogAnswer<MaterialEditDialog> edit([&](MaterialEditDialog& dialog) {
            loseServer(serverBack);  // while the dialog is open
            auto* name = windowsOf<dpm::TextValueControl>(&dialog).at(1);
            wx::testing::focusAndYield(name);
            name->SelectAll();
            wx::testing::typeText(typed.c_str());
            wx::testing::pressKey(WXK_RETURN);
        });
        wx::testing::focusAndYield(page->getGrid()->GetGridWindow());
        wx::testing::pressKey(WXK_RETURN);
        wx::testing::settle();
        wx::testing::yieldFor(200);  // the reopening queued after the action
        EXPECT_EQ(edit.answered, 1);
        if (!serverBack) {
            ASSERT_EQ(sink.boxes.size(), 1u);
            // Kept, not to be typed again: the box says it will be saved.
            EXPECT_EQ(sink.boxes[0], tools::translate(keptSaveText)) << tools::toNarrow(sink.boxes[0]);
            resume();
            EXPECT_EQ(storedName(), L"Board B");
            pressSave();  // the next action opens the connections anew
            ASSERT_EQ(sink.boxes.size(), 1u) << tools::toNarrow(sink.boxes.back());
        } else {
            EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
        }
        EXPECT_FALSE(shell->data().isConnectionLost());
        EXPECT_EQ(storedName(), tools::toWide(typed));
        // The page made anew shows the stored name.
        auto* shown = dynamic_cast<MaterialsPanel*>(frame->page());
        ASSERT_NE(shown, nullptr);
        bool listed = false;
        for (const auto& text : columnTexts(shown->getGrid(), 1)) listed = listed || text == tools::toWide(typed);
        EXPECT_TRUE(listed);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
