#pragma once
// The cut-map page of one task of the current order: the parts still to cut
// on the left; on the right the task's patterns one at a time, drawn to
// scale by the pattern view, with navigation, zoom, the repeat count and
// sheet format of the shown pattern, the commands that change the patterns
// with undo and redo, the cut of this one task, and the task's yield. What
// it does lives in CutMapModel; this window builds the controls, forwards
// their events and shows the model.
#include <wx/splitter.h>

#include <memory>
#include <vector>

#include "app/core/cut_map/cut_map_model.h"
#include "app/ui/shell/page_makers.h"
#include "dpm/vector_data_source.h"
#include "pvn/task_optimization.h"

class wxCheckBox;
class wxChoice;
class wxGridEvent;
class wxMenu;
class wxScrolledWindow;
class wxSpinCtrl;
class wxStaticText;

namespace qz::dpm {
class DataGrid;
}

namespace qz::Tavrin {

class AppContext;
class PatternView;

class OrderTaskPanel : public wxSplitterWindow, public ICutMapPage, public IPageGuard {
public:
    // Loads the material's free stock (a database error escapes).
    OrderTaskPanel(wxWindow* parent, std::shared_ptr<pvn::OrderTask> task, bool readOnly,
                   AppContext& context);
    ~OrderTaskPanel() override;

    // ICutMapPage.
    bool canCut() const override;
    void activate() override;
    // IPageGuard: a count still being typed in the box belongs to the pattern.
    bool mayLeave() override;

    void refreshView();
    void refreshParts();
    std::shared_ptr<cutting::Pattern> currentPattern() const { return model_->currentPattern(); }

    CutMapModel& model() { return *model_; }
    PatternView& patternView() { return *patternView_; }
    wxWindow* patternWindow() const { return patternWindow_; }
    wxScrolledWindow* patternContainer() const { return patternContainer_; }
    dpm::DataGrid* partsGrid() const { return partsGrid_; }
    const std::vector<cutting::PartBatchScheme>& partRows() const { return partRows_; }
    wxStaticText* patternNumberLabel() const { return patternNumberLabel_; }
    wxSpinCtrl* quantitySpin() const { return quantitySpin_; }
    wxChoice* sheetChoice() const { return sheetChoice_; }
    // The last pattern menu shown, and the id of its first item.
    wxMenu* patternMenu() const { return patternMenu_.get(); }
    int firstPatternMenuId() const { return firstPatternMenuId_; }
    // Replaces the optimiser of the cut (tests).
    void setOptimizer(pvn::CuttingOptimizer optimizer) { optimizer_ = std::move(optimizer); }

    // Command handlers.
    void onCutTask(wxCommandEvent& event);
    void onDeleteAllPatterns(wxCommandEvent& event);
    void onNextPattern(wxCommandEvent& event);
    void onPreviousPattern(wxCommandEvent& event);
    void onAddPattern(wxCommandEvent& event);
    void onDeletePattern(wxCommandEvent& event);
    void onUndo(wxCommandEvent& event);
    void onRedo(wxCommandEvent& event);
    void onZoomIn(wxCommandEvent& event);
    void onZoomOut(wxCommandEvent& event);
    void onQuantityChanged(wxCommandEvent& event);
    void onCopyToSheet(wxCommandEvent& event);
    void onShowAll(wxCommandEvent& event);
    void onSelectPattern(wxCommandEvent& event);
    void onEditStarted(wxCommandEvent& event);
    void onEditFinished(wxCommandEvent& event);
    void onPartCellClick(wxGridEvent& event);
    void onUpdateUI(wxUpdateUIEvent& event);
    // The menu of the task's patterns, at a point of the page.
    void showPatternMenu(const wxPoint& point);

private:
    wxWindow* createPartsPane();
    wxWindow* createControlsPane();
    void bindEvents();
    void refreshSheetChoice();
    // Sets the shown pattern's count, then shows the count stored.
    void applyQuantity(int value);
    void showStoredQuantity();
    // The number typed in the focused box and not yet committed, before a
    // command or a page change that would otherwise show the old count over it.
    void commitTypedQuantity();
    // Fits the pattern window into its container with the zoom.
    void fitPatternWindow();
    bool runInProgress() const;

    std::unique_ptr<CutMapModel> model_;
    pvn::CuttingOptimizer optimizer_;
    std::vector<cutting::PartBatchScheme> partRows_;
    std::unique_ptr<dpm::VectorDataSource<cutting::PartBatchScheme>> partsSource_;
    dpm::DataGrid* partsGrid_ = nullptr;
    wxCheckBox* showAllBox_ = nullptr;
    wxScrolledWindow* patternContainer_ = nullptr;
    wxWindow* patternWindow_ = nullptr;
    std::shared_ptr<PatternView> patternView_;
    wxStaticText* patternNumberLabel_ = nullptr;
    wxStaticText* yieldLabel_ = nullptr;
    wxSpinCtrl* quantitySpin_ = nullptr;
    wxChoice* sheetChoice_ = nullptr;
    wxStaticText* patternsCountLabel_ = nullptr;
    wxStaticText* sheetsCountLabel_ = nullptr;
    wxStaticText* yieldTotalLabel_ = nullptr;
    wxStaticText* yieldTrueLabel_ = nullptr;
    std::shared_ptr<wxMenu> patternMenu_;
    // The ids of the pattern menu's items: reserved, so they meet no other command.
    int firstPatternMenuId_ = 0;
    int patternMenuIds_ = 0;
    AppContext& context_;
    bool showing_ = false;  // the page sets its controls: their events are not the user's
    bool cutting_ = false;  // this page's run goes on
};

// Makes the frame's task items open this page.
void addCutMapPage(PageMakers& makers, AppContext& context);

}  // namespace qz::Tavrin
