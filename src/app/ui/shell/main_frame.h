#pragma once
// The program's one top-level window: menus with their accelerators, a
// one-field status bar and a splitter with the page selector on the left and
// the open page on the right.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/frame.h>

#include "app/core/optimisation/algorithm_options.h"
#include "app/core/shell/task_items.h"
#include "app/ui/shell/page_makers.h"

class wxSplitterWindow;
class wxMenuBar;

namespace qz::pvn {
class Order;
}
namespace qz::tools {
class ProcessMonitor;
}
namespace qz::wx {
class WindowGroup;
class WindowSelector;
}

namespace qz::Tavrin {

class AppContext;

class TavrinMainFrame : public wxFrame {
public:
    // The worker of "Раскроить все задания": cuts the order's tasks with the
    // algorithm settings read before the run, with progress on the monitor,
    // and returns its error text (empty when fine).
    using OptimisationJob = std::function<std::wstring(
        const std::shared_ptr<pvn::Order>& order, const AlgorithmOptions& options, tools::ProcessMonitor&)>;

    // makers: the pages of the selector's items; a kind without its maker
    // opens an empty page.
    TavrinMainFrame(AppContext& context, PageMakers makers);
    ~TavrinMainFrame() override;

    wx::WindowSelector* selector() const { return selector_; }
    wxSplitterWindow* splitter() const { return splitter_; }
    // The open page (the empty window before the first pick).
    wxWindow* page() const;
    bool runInProgress() const { return runInProgress_; }
    void setRunInProgress(bool value) { runInProgress_ = value; }
    const TaskItemList& taskItems() const { return taskItems_; }
    // The makers of its pages, as handed over (a test may change them).
    PageMakers& makers() { return makers_; }

    // Replaces the job that cuts all tasks (tests); the default runs the optimiser.
    void setOptimisationJob(OptimisationJob job) { job_ = std::move(job); }

    // Rebuilds the task items when the order's materials changed.
    void updateTaskItems();
    // Opens the page of a selector item and makes it the current item. When
    // the page is not opened (refused or failed) the selector marks the item
    // whose page is shown, so that a click on the other opens it again.
    void showPage(int itemId);
    // The selector item of the page last opened, wxID_NONE before the first.
    int pageItem() const { return pageItem_; }
    // An empty pane in place of the page, which is destroyed; the selector
    // marks no item until a page is opened again.
    void dropPage();

    // Menu handlers.
    void onNewOrder(wxCommandEvent& event);
    void onOpenOrder(wxCommandEvent& event);
    void onSaveOrder(wxCommandEvent& event);
    void onImportClipboard(wxCommandEvent& event);
    void onImportText(wxCommandEvent& event);
    void onImportV1File(wxCommandEvent& event);
    void onImportTransferFile(wxCommandEvent& event);
    void onExit(wxCommandEvent& event);
    void onCutCurrentTask(wxCommandEvent& event);
    void onCutAllTasks(wxCommandEvent& event);
    void onOptions(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onAbout(wxCommandEvent& event);

private:
    void createMenuBar();
    void createSplitter();
    void createWindowSelector();
    void replacePage(wxWindow* page, const std::wstring& title);
    wxWindow* makeTaskPage(int itemId, std::wstring& title);
    wxWindow* makeReportPage(std::size_t index, std::wstring& title);
    wxWindow* emptyPage();
    // The order's question before it is replaced or the program ends.
    bool confirmSave();
    // Whether the open page lets itself be replaced or closed (IPageGuard).
    bool pageMayLeave();
    void afterImport(bool imported);
    void markShownItem();

    void onSelectorItem(wxCommandEvent& event);
    void onUpdateUI(wxUpdateUIEvent& event);
    void onClose(wxCloseEvent& event);

    AppContext& context_;
    PageMakers makers_;
    wxSplitterWindow* splitter_ = nullptr;
    std::shared_ptr<wx::WindowGroup> orderGroup_;
    wx::WindowSelector* selector_ = nullptr;
    TaskItemList taskItems_;
    int pageItem_ = wxID_NONE;
    // Whether the page of pageItem_ is the one in the pane.
    bool pageItemShown_ = false;
    std::size_t taskItemCount_ = 0;
    bool runInProgress_ = false;
    // The database error that ended the worker's run, kept by the worker
    // and read once it has been joined.
    std::shared_ptr<std::exception_ptr> runDatabaseError_ = std::make_shared<std::exception_ptr>();
    OptimisationJob job_;

    wxDECLARE_EVENT_TABLE();
};

// The menu bar with its six accelerators (also exposed for tests).
wxMenuBar* createMainMenuBar();
// The keys of the frame's accelerator table and their commands.
std::vector<wxAcceleratorEntry> mainFrameAccelerators();

}  // namespace qz::Tavrin
