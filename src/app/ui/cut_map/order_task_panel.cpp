/*
 * Shows one order task as a split page, with its parts on the left and the current cutting pattern
 * with its tools and totals on the right. Commands go to model_, which reports whether anything
 * changed, and only then are the affected controls filled again by refreshView and refreshParts.
 * showing_ marks the time when the page itself fills controls, so that their events are not taken
 * for user input. While a cutting run is active, runInProgress keeps these refreshes from reading
 * the task.
 */
#include "app/ui/cut_map/order_task_panel.h"

#include <wx/accel.h>
#include <wx/window.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <climits>

#include "app/core/cut_map/cut_map_ids.h"
#include "app/core/cut_map/task_cut.h"
#include "app/core/orders/order_operations.h"
#include "app/core/shell/task_items.h"
#include "app/ui/context/app_context.h"
#include "app/ui/cut_map/toolbar_tab_order.h"
#include "app/ui/pattern_view/pattern_view.h"
#include "app/ui/pattern_view/view_fit.h"
#include "app/ui/shell/page_keys.h"
#include "app/ui/shell/run_with_progress.h"
#include "domains/unit_formats.h"
#include "dpm/data_grid.h"
#include "dpm/property_data_fields.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/message_sink.h"
#include "wx/number_spin_ctrl.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {
namespace {

using tools::translate;
using Row = cutting::PartBatchScheme;

wxFont boldFont(int points) {
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Style(wxFONTSTYLE_NORMAL).Bold());
}

// One button of the pattern toolbar. Neighbouring rows with the same group stand together, and a
// change of group puts a separator between them.
struct Tool {
    int group;
    const wchar_t* bitmap;
    int id;
    const wchar_t* help;
};
// The buttons appear in this order. The keys named in the help texts are bound separately in
// pageKeys, so a change there needs one here too.
const Tool patternTools[] = {
    {1, L"PREV", cutmap::previousPattern, L"Предыдущая карта (Влево)"},
    {1, L"NEXT", cutmap::nextPattern, L"Следующая карта (Вправо)"},
    {1, L"ZOOMPLUS", cutmap::zoomIn, L"Увеличить масштаб (+)"},
    {1, L"ZOOMMINUS", cutmap::zoomOut, L"Уменьшить масштаб (-)"},
    {2, L"DROVAN", cutmap::cutTask, L"Раскроить (Пробел)"},
    {2, L"ADD", cutmap::addPattern, L"Добавить карту раскроя (Insert)"},
    {2, L"DELETE", cutmap::deletePattern, L"Удалить карту раскроя (Delete)"},
    {2, L"DELETEPATTERNS", cutmap::deleteAllPatterns, L"Удалить все карты раскроя (Ctrl+Delete)"},
    {3, L"UNDO", cutmap::undo, L"Отменить изменение (Alt+Backspace)"},
    {3, L"REDO", cutmap::redo, L"Вернуть изменение (Ctrl+Backspace)"},
};

// Several commands have more than one key: undo, for example, answers to Alt+Backspace and to
// Ctrl+Z. Each entry sends the same command id as the toolbar button, so both ways reach one
// handler.
const std::vector<PageKey> pageKeys = {
    {wxACCEL_NORMAL, WXK_LEFT, cutmap::previousPattern},
    {wxACCEL_NORMAL, WXK_RIGHT, cutmap::nextPattern},
    {wxACCEL_NORMAL, '+', cutmap::zoomIn},
    {wxACCEL_NORMAL, '-', cutmap::zoomOut},
    // "+" is Shift and "=" on the main keyboard; both signs are on the number pad.
    {wxACCEL_SHIFT, '=', cutmap::zoomIn},
    {wxACCEL_NORMAL, WXK_NUMPAD_ADD, cutmap::zoomIn},
    {wxACCEL_NORMAL, WXK_NUMPAD_SUBTRACT, cutmap::zoomOut},
    {wxACCEL_NORMAL, WXK_SPACE, cutmap::cutTask},
    {wxACCEL_NORMAL, WXK_INSERT, cutmap::addPattern},
    {wxACCEL_NORMAL, WXK_DELETE, cutmap::deletePattern},
    {wxACCEL_CTRL, WXK_DELETE, cutmap::deleteAllPatterns},
    {wxACCEL_ALT, WXK_BACK, cutmap::undo},
    {wxACCEL_CTRL, 'Z', cutmap::undo},
    {wxACCEL_CTRL, WXK_BACK, cutmap::redo},
    {wxACCEL_CTRL, 'Y', cutmap::redo},
};

// Climbs from the focused window through its parents, because a composite control such as the
// count box may give the focus to a child inside it. With no focus the loop does not start and the
// answer is false.
bool isWithin(const wxWindow* focus, const wxWindow* control) {
    for (; focus; focus = focus->GetParent())
        if (focus == control) return true;
    return false;
}

// The ids whose tools and controls follow the page's enable rules.
constexpr int ruledIds[] = {cutmap::nextPattern, cutmap::previousPattern, cutmap::zoomIn,
                            cutmap::zoomOut,     cutmap::cutTask,         cutmap::addPattern,
                            cutmap::deletePattern, cutmap::deleteAllPatterns, cutmap::undo,
                            cutmap::redo,        cutmap::quantitySpin,    cutmap::sheetChoice};

// Separates the ids that onUpdateUI decides about from those it passes on. An id missing from the
// list is never enabled or disabled by this page.
bool isRuled(int id) { return std::find(std::begin(ruledIds), std::end(ruledIds), id) != std::end(ruledIds); }

// The initial text is a sample of the widest expected value. The label is sized from it once, with
// 8 pixels added in width and 4 in height, and the no-autoresize style keeps that size when
// shorter or longer text is set later.
wxStaticText* valueLabel(wxWindow* parent, int id, const wchar_t* initial, int points) {
    auto* label = new wxStaticText(parent, id, initial, wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    label->SetFont(boldFont(points));
    label->SetInitialSize(label->GetTextExtent(initial) + wxSize(8, 4));
    return label;
}

wxToolBar* flatBar(wxWindow* parent, int id) {
    auto* bar = new wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                              wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER);
    bar->SetToolBitmapSize(wxSize(24, 24));
    return bar;
}

// Takes the untranslated text and translates it here, so callers must not translate it first.
void addText(wxToolBar* bar, const std::wstring& text) {
    bar->AddControl(new wxStaticText(bar, wxID_ANY, translate(text)));
}

// Replaces a choice's items in place. Emptied, even for a moment, GTK's
// combo box turns its button off, and the keyboard it held goes nowhere.
void replaceItems(wxChoice* choice, const std::vector<std::wstring>& items) {
    // With nothing to show there is no item to keep, so the list is simply cleared.
    if (items.empty()) {
        choice->Clear();
        return;
    }
    // Surplus items are removed from the end first. With A, B, C on show and A, D wanted, C is
    // deleted, A is left untouched and B is overwritten with D, so the list is never empty on the
    // way.
    const auto count = static_cast<unsigned>(items.size());
    while (choice->GetCount() > count) choice->Delete(choice->GetCount() - 1);
    // Also covers growth: with one item present and three wanted, index 1 equals the count and is
    // appended, then index 2 equals the new count and is appended as well.
    for (unsigned i = 0; i < count; ++i) {
        if (i == choice->GetCount())
            choice->Append(items[i]);
        else if (choice->GetString(i) != items[i])
            choice->SetString(i, items[i]);
    }
}

}  // namespace

// The order matters: the panes create the controls, bindEvents needs them, and the grid is filled
// before the split so that its best width can set the sash position.
OrderTaskPanel::OrderTaskPanel(wxWindow* parent, std::shared_ptr<pvn::OrderTask> task, bool readOnly,
                               AppContext& context)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxCLIP_CHILDREN,
                       wxS("splitter")),
      context_(context) {
    // Must be read before the next statement, which moves the task into the model and leaves this
    // pointer empty.
    pvn::SheetBatches freeStock = context.orders().loadFreeSheetBalances(task->material);
    model_ = std::make_unique<CutMapModel>(std::move(task), readOnly, std::move(freeStock),
                                           context.getValueRegistry());
    // With a minimum above zero, dragging the sash to an edge does not close a pane.
    SetMinimumPaneSize(1);
    wxWindow* partsPane = createPartsPane();
    wxWindow* controlsPane = createControlsPane();
    bindEvents();
    refreshParts();
    SplitVertically(partsPane, controlsPane, partsGrid_->GetBestSize().x + 22);
    refreshView();
    // Applies the enable rules at once, so the tools do not first appear in their default state.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

OrderTaskPanel::~OrderTaskPanel() {
    patternView_.reset();  // off its window's handler stack before the window goes
    DestroyChildren();     // the grid reads its source, a member, until it goes
    // Gives back the id range of the last pattern menu that was opened. A count of zero means that
    // none is held.
    if (patternMenuIds_ > 0) UnreserveControlId(firstPatternMenuId_, patternMenuIds_);
}

wxWindow* OrderTaskPanel::createPartsPane() {
    auto* pane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxNO_BORDER, wxS("panel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxToolBar* bar = flatBar(pane, cutmap::partsBar);
    auto* title = new wxStaticText(bar, wxID_ANY, translate(L" Детали "));
    title->SetFont(boldFont(11));
    bar->AddControl(title);
    addText(bar, L"  ");
    showAllBox_ = new wxCheckBox(bar, cutmap::showAll, translate(L"Показать все"));
    showAllBox_->SetValue(true);
    bar->AddControl(showAllBox_);
    bar->Realize();
    sizer->Add(bar, 0, wxEXPAND | wxALL, 2);

    // Grid row i stands for partRows_[i], and onPartCellClick relies on this. Whoever changes
    // partRows_ must refresh the source afterwards, as refreshParts does.
    partsSource_ = std::make_unique<dpm::VectorDataSource<Row>>(partRows_);
    const auto& length = domains::LinearUnits::instance().length;
    // The columns are given getters without setters, since this table only displays parts.
    auto& columns = partsSource_->columns;
    columns.push_back(std::make_shared<dpm::DoublePropertyDataField<Row>>(
        translate(L"  Д  "), length, [](const Row& row) { return row.partScheme->getWidth(); }));
    columns.push_back(std::make_shared<dpm::DoublePropertyDataField<Row>>(
        translate(L"  Ш  "), length, [](const Row& row) { return row.partScheme->getHeight(); }));
    // The range covers every int, so no quantity the model delivers falls outside it.
    columns.push_back(std::make_shared<dpm::IntPropertyDataField<Row>>(
        translate(L"  К  "), domains::IntegerDomain(L"", INT_MIN, INT_MAX),
        [](const Row& row) { return row.quantity; }));
    columns.push_back(std::make_shared<dpm::BoolPropertyDataField<Row>>(
        translate(L"  П  "), [](const Row& row) { return row.partScheme->isRotable(); }));
    partsGrid_ = new dpm::DataGrid(pane, *partsSource_);
    // Cells cannot be edited and rows cannot be added or removed here; a click on a cell starts
    // placing the part instead.
    partsGrid_->EnableEditing(false);
    partsGrid_->allowRowChanges = false;
    sizer->Add(partsGrid_, 1, wxEXPAND | wxLEFT, 3);
    pane->SetSizer(sizer);
    return pane;
}

wxWindow* OrderTaskPanel::createControlsPane() {
    auto* pane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxNO_BORDER, wxS("panel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    wxToolBar* tools = flatBar(pane, cutmap::patternsBar);
    auto* title = new wxStaticText(tools, wxID_ANY, translate(L" Карты "));
    title->SetFont(boldFont(11));
    tools->AddControl(title);
    // No tool has group 0, so the first one already gets a separator, which parts it from the
    // title. The groups 1, 2 and 3 thus give three separators, before PREV, DROVAN and UNDO.
    int group = 0;
    for (const auto& tool : patternTools) {
        if (tool.group != group) tools->AddSeparator();
        group = tool.group;
        tools->AddTool(tool.id, wxEmptyString, wx::TransparentBitmap(tool.bitmap), translate(tool.help));
    }
    tools->Realize();
    sizer->Add(tools, 0, wxEXPAND | wxALL, 2);

    wxToolBar* patternBar = flatBar(pane, cutmap::patternBar);
    // The sample text only fixes the width; refreshView puts in the real number, and a click on
    // this label opens the pattern menu.
    patternNumberLabel_ = valueLabel(patternBar, cutmap::patternNumber, L"#9999", 14);
    patternBar->AddControl(patternNumberLabel_);
    yieldLabel_ = valueLabel(patternBar, wxID_ANY, L"99.9%", 14);
    patternBar->AddControl(yieldLabel_);
    addText(patternBar, L"Количество: ");
    // A count beyond the range is refused, like any the pattern does not take, not made its bound.
    quantitySpin_ = new wx::NumberSpinCtrl(patternBar, cutmap::quantitySpin, wxSize(120, -1), 1,
                                           CutMapModel::maxQuantity, 1,
                                           wx::NumberSpinCtrl::OutOfRange::ignored);
    patternBar->AddControl(quantitySpin_);
    addText(patternBar, L" Лист: ");
    sheetChoice_ = new wxChoice(patternBar, cutmap::sheetChoice, wxDefaultPosition, wxSize(300, -1));
    patternBar->AddControl(sheetChoice_);
    patternBar->Realize();
    sizer->Add(patternBar, 0, wxEXPAND | wxLEFT, 2);

    patternContainer_ = new wxScrolledWindow(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             wxSIMPLE_BORDER | wxHSCROLL | wxVSCROLL);
    patternContainer_->SetBackgroundColour(*wxWHITE);
    // The drawing surface lies inside the scrolled container. Its size here is provisional, as is
    // the view's rectangle below: fitPatternWindow sets both once there is a pattern.
    patternWindow_ = new wxWindow(patternContainer_, wxID_ANY, wxPoint(0, 0), wxSize(500, 500));
    // A disabled window receives no mouse input, so a read-only task can be looked at but its
    // pattern cannot be changed by hand.
    patternWindow_->Enable(!model_->isReadOnly());
    patternView_ = std::make_shared<PatternView>(wxRect(0, 0, 300, 300), patternWindow_);
    patternView_->pointers = {context_.getDragCursor(), context_.getHSCursor(), context_.getVSCursor()};
    sizer->Add(patternContainer_, 1, wxEXPAND | wxLEFT, 3);

    wxToolBar* statistics = flatBar(pane, wxID_ANY);
    statistics->SetToolBitmapSize(wxSize(22, 22));
    // Adds a caption and a value label to the statistics bar and returns the label, which the page
    // keeps to update it later. The toolbar pointer is copied into the lambda.
    const auto addValue = [statistics](const std::wstring& caption, int id, const wchar_t* initial) {
        addText(statistics, caption);
        wxStaticText* label = valueLabel(statistics, id, initial, 10);
        statistics->AddControl(label);
        return label;
    };
    patternsCountLabel_ = addValue(L"Карт: ", cutmap::patternsCount, L"999 ");
    sheetsCountLabel_ = addValue(L"Листов: ", cutmap::sheetsCount, L"999  ");
    yieldTotalLabel_ = addValue(L"Выход (%): ", cutmap::yieldTotal, L"100.0 (100.0)  ");
    yieldTrueLabel_ = addValue(L"Выход без последней (%): ", cutmap::yieldTrue, L"100.0 (100.0)  ");
    statistics->AddSeparator();
    statistics->Realize();
    sizer->Add(statistics, 0, wxEXPAND | wxLEFT, 5);

    pane->SetSizer(sizer);
    return pane;
}

// Connects commands, controls and page keys to their handlers. It uses controls made by both
// panes, so it has to run after createPartsPane and createControlsPane.
void OrderTaskPanel::bindEvents() {
    struct Command {
        int id;
        void (OrderTaskPanel::*handler)(wxCommandEvent&);
    };
    const Command commands[] = {
        {cutmap::cutTask, &OrderTaskPanel::onCutTask},
        {cutmap::deleteAllPatterns, &OrderTaskPanel::onDeleteAllPatterns},
        {cutmap::nextPattern, &OrderTaskPanel::onNextPattern},
        {cutmap::previousPattern, &OrderTaskPanel::onPreviousPattern},
        {cutmap::addPattern, &OrderTaskPanel::onAddPattern},
        {cutmap::deletePattern, &OrderTaskPanel::onDeletePattern},
        {cutmap::undo, &OrderTaskPanel::onUndo},
        {cutmap::redo, &OrderTaskPanel::onRedo},
        {cutmap::zoomIn, &OrderTaskPanel::onZoomIn},
        {cutmap::zoomOut, &OrderTaskPanel::onZoomOut},
    };
    for (const auto& command : commands) {
        // A copy is needed, since the lambda below outlives both the loop variable and the local
        // table.
        const auto handler = command.handler;
        // Undo and redo take back typing too: the box then shows the count restored.
        const bool commitsBox = command.id != cutmap::undo && command.id != cutmap::redo;
        Bind(wxEVT_MENU,
             [this, handler, commitsBox](wxCommandEvent& event) {
                 // A count still being typed belongs to the pattern on show. If 5 is typed and the
                 // next pattern is asked for, 5 is stored before the model moves on; afterwards it
                 // would go to the wrong pattern or be lost.
                 if (commitsBox) commitTypedQuantity();
                 (this->*handler)(event);
             },
             command.id);
    }
    // The box hands over its number when it is committed (Enter, leaving it,
    // the arrows), never digit by digit: each digit would be clamped on its
    // own and the next one appended to the clamped count.
    Bind(wxEVT_SPINCTRL, &OrderTaskPanel::onQuantityChanged, this, cutmap::quantitySpin);
    Bind(wxEVT_CHOICE, &OrderTaskPanel::onCopyToSheet, this, cutmap::sheetChoice);
    Bind(wxEVT_CHECKBOX, &OrderTaskPanel::onShowAll, this, cutmap::showAll);
    Bind(EVT_PATTERN_CHANGING, &OrderTaskPanel::onEditStarted, this, patternChangingId);
    Bind(EVT_PATTERN_EDIT_ENDED, &OrderTaskPanel::onEditFinished, this, patternEditEndedId);
    // Bound without an id, so it is asked about every control below the page; onUpdateUI picks out
    // its own.
    Bind(wxEVT_UPDATE_UI, &OrderTaskPanel::onUpdateUI, this);
    partsGrid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &OrderTaskPanel::onPartCellClick, this);
    // The fit depends on the container's size, so a resize recalculates it. Skipping the event
    // lets the scrolled window do its own work on the new size as well.
    patternContainer_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        refreshView();
        event.Skip();
    });
    patternNumberLabel_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // The mouse position is relative to the label, while PopupMenu is called on the page, so
        // the point goes through screen coordinates from one to the other.
        showPatternMenu(ScreenToClient(patternNumberLabel_->ClientToScreen(event.GetPosition())));
        event.Skip();
    });

    // Tab goes through the page's own controls, from the bars' ones too.
    bindToolbarTabOrder(this, {showAllBox_, partsGrid_->GetGridWindow(), quantitySpin_, sheetChoice_,
                               patternWindow_});
    // The count box, the sheet choice and the check box keep the keys they edit and move with.
    bindPageKeys(this, pageKeys, [this](const wxKeyEvent& key) {
        // The answer is true when the key is one used for editing and the focus is inside one of
        // these three controls; elsewhere on the page the same key triggers its command.
        const wxWindow* focus = FindFocus();
        return isEditingKey(key) && (isWithin(focus, quantitySpin_) || isWithin(focus, sheetChoice_) ||
                                     isWithin(focus, showAllBox_));
    });
}

// cutting_ covers a run that this page started, from before the model is prepared until the worker
// has ended; the context's flag covers a run started elsewhere.
bool OrderTaskPanel::runInProgress() const {
    if (cutting_) return true;
    return context_.runInProgress();
}

bool OrderTaskPanel::canCut() const { return model_->canCut(); }

// Makes the page current: it sets the window title, returns to the first pattern and fills both
// sides again. onCutTask also ends with it, since a run may have replaced the patterns.
void OrderTaskPanel::activate() {
    context_.setTitle(taskPageTitle(taskItemLabel(model_->task()->material)), false);
    model_->showFirstPattern();
    refreshView();
    refreshParts();
}

void OrderTaskPanel::refreshView() {
    // During a run the worker appends to the task: the page reads nothing of it.
    if (runInProgress()) return;
    // Stays set while the controls are filled, so that onQuantityChanged and onCopyToSheet return
    // at once if a change made here raises an event.
    showing_ = true;
    const auto pattern = model_->currentPattern();
    patternView_->pattern = pattern;
    if (pattern) {
        fitPatternWindow();
        quantitySpin_->SetValue(model_->quantityText());
    } else {
        // Without a pattern the drawing window shrinks to nothing, the scroll bars go and the
        // count box is emptied, so nothing of the previous pattern remains on show.
        patternWindow_->SetSize(0, 0, 0, 0);
        patternView_->rect = wxRect(0, 0, 0, 0);
        patternContainer_->SetScrollbars(0, 0, 0, 0);
        quantitySpin_->SetValue(wxString());
    }
    patternNumberLabel_->SetLabel(model_->patternNumberText());
    yieldLabel_->SetLabel(model_->yieldText());
    patternsCountLabel_->SetLabel(model_->patternsCountText());
    sheetsCountLabel_->SetLabel(model_->sheetsCountText());
    yieldTotalLabel_->SetLabel(model_->yieldTotalText());
    yieldTrueLabel_->SetLabel(model_->yieldTrueText());
    refreshSheetChoice();
    showing_ = false;
}

// Needs a current pattern, since it reads through the pointer at once; refreshView calls it only
// when there is one.
void OrderTaskPanel::fitPatternWindow() {
    const auto pattern = model_->currentPattern();
    // The trimmed sheet is preferred and the whole sheet is used when there is none. If that is
    // missing too, the fit below is calculated with sizes of 0.
    const auto sheet = pattern->trimmedSheet() ? pattern->trimmedSheet() : pattern->sheet;
    auto& registry = tools::PropertyRegistry::instance();
    // The section is a setting of the shared registry object, so it has to be set right before the
    // value is read; other code may have left a different one.
    registry.section = L"ViewOptions";
    const bool autoscale = registry.getBool(L"windowAutoscale", false);
    const ViewFit fit = fitPatternView(patternContainer_->GetSize(), sheet ? sheet->width : 0,
                                       sheet ? sheet->height : 0, model_->zoom(), autoscale);
    patternView_->rect = fit.rect;
    // The scroll range is counted in steps of 8 pixels: a view of 800 by 600 gives 100 steps
    // across and 75 down. When the size is the same, the scroll position is left alone.
    if (patternWindow_->GetSize() != fit.size) {
        // Back to the start first: scrolling moves the children.
        patternContainer_->SetScrollbars(8, 8, fit.size.x / 8, fit.size.y / 8, 0, 0);
        patternWindow_->SetSize(0, 0, fit.size.x, fit.size.y);
    }
    // Needed even when the size did not change, since another pattern or an edit can have the same
    // dimensions.
    patternWindow_->Refresh(true);
}

void OrderTaskPanel::refreshSheetChoice() {
    model_->refreshSheetFormats();
    // The old value is kept because this runs both inside refreshView, where the flag is already
    // set, and on its own after a copy that did not happen. Simply clearing it would end
    // refreshView's protection early.
    const bool wasShowing = showing_;
    showing_ = true;
    replaceItems(sheetChoice_, model_->sheetChoiceItems());
    // The first entry is selected after each refresh, so the list works as a command that copies
    // to a sheet and does not stay on the entry picked last.
    sheetChoice_->SetSelection(0);
    showing_ = wasShowing;
}

// Asks the model for the rows anew, with the check box deciding between all and a part of them.
// Assigning partRows_ comes first, then the source is told, and the column widths are measured
// last on the new content.
void OrderTaskPanel::refreshParts() {
    if (runInProgress()) return;
    partRows_ = model_->partRows(showAllBox_->GetValue());
    partsSource_->refresh();
    partsGrid_->AutoSizeColumns(false);
}

// Commands.

void OrderTaskPanel::onNextPattern(wxCommandEvent&) {
    // The model answers false when it did not move, and then nothing needs drawing; the other
    // commands follow the same rule.
    if (model_->nextPattern()) refreshView();
}

void OrderTaskPanel::onPreviousPattern(wxCommandEvent&) {
    if (model_->previousPattern()) refreshView();
}

void OrderTaskPanel::onZoomIn(wxCommandEvent&) {
    if (model_->zoomIn()) refreshView();
}

void OrderTaskPanel::onZoomOut(wxCommandEvent&) {
    if (model_->zoomOut()) refreshView();
}

void OrderTaskPanel::onAddPattern(wxCommandEvent&) {
    if (model_->addPattern()) refreshView();
}

void OrderTaskPanel::onDeletePattern(wxCommandEvent&) {
    // False means that nothing was deleted, so both sides stay as they are. After a deletion the
    // part table is refreshed along with the pattern.
    if (!model_->deletePattern()) return;
    refreshView();
    refreshParts();
}

void OrderTaskPanel::onDeleteAllPatterns(wxCommandEvent&) {
    if (!model_->deleteAllPatterns()) return;
    refreshView();
    refreshParts();
}

void OrderTaskPanel::onUndo(wxCommandEvent&) {
    // An undone step can concern the pattern as well as the figures of the parts, so both sides
    // are filled again. Text still being typed is not committed beforehand, which lets the refresh
    // replace it with the restored count.
    if (!model_->undo()) return;
    refreshView();
    refreshParts();
}

void OrderTaskPanel::onRedo(wxCommandEvent&) {
    if (!model_->redo()) return;
    refreshView();
    refreshParts();
}

void OrderTaskPanel::onQuantityChanged(wxCommandEvent&) {
    // The page is writing the count itself, so there is nothing to store.
    if (showing_) return;
    applyQuantity(quantitySpin_->GetValue());
}

// The model decides whether the count is accepted. If the pattern has 3 and the box offers a
// number the model refuses, the box goes back to 3; an accepted one refreshes the parts and the
// view.
void OrderTaskPanel::applyQuantity(int value) {
    if (model_->setQuantity(value)) {
        refreshParts();
        refreshView();
        return;
    }
    // Refused or unchanged: the box still shows the count the pattern has.
    showStoredQuantity();
}

void OrderTaskPanel::showStoredQuantity() {
    if (runInProgress()) return;
    // Saved and restored for the same reason as in refreshSheetChoice: a caller may already be
    // filling controls.
    const bool wasShowing = showing_;
    showing_ = true;
    quantitySpin_->SetValue(model_->quantityText());
    showing_ = wasShowing;
}

// Stores a count that was typed but not yet handed over, as when a key or a tool starts a command
// while the focus is still in the box.
void OrderTaskPanel::commitTypedQuantity() {
    // If the focus is elsewhere, the box has already been committed on leaving it. During a
    // refresh or a run the model must not be changed.
    if (showing_ || runInProgress() || !isWithin(FindFocus(), quantitySpin_)) return;
    // Compares the text and not the number, so an untouched box, even an empty one without a
    // pattern, leads to no change.
    if (quantitySpin_->GetTextValue().ToStdWstring() == model_->quantityText()) return;
    applyQuantity(quantitySpin_->GetValue());
}

// The answer is true whatever happens to the count: a refused number is put back and does not hold
// the user on the page.
bool OrderTaskPanel::mayLeave() {
    commitTypedQuantity();
    return true;
}

void OrderTaskPanel::onCopyToSheet(wxCommandEvent&) {
    if (showing_) return;
    const auto result = model_->copyToSheet(sheetChoice_->GetSelection());
    if (result == CutMapModel::CopyResult::refused)
        wx::showError(translate(L"Невозможно скопировать карту на этот формат"));
    // Only a finished copy changes the pattern on show. In the other cases the list alone is
    // filled again, which takes the selection back to the first entry.
    if (result == CutMapModel::CopyResult::copied)
        refreshView();
    else
        refreshSheetChoice();
}

void OrderTaskPanel::onShowAll(wxCommandEvent&) { refreshParts(); }

void OrderTaskPanel::onCutTask(wxCommandEvent&) {
    // The tool may be stale, and the frame forwards its command unchecked.
    if (runInProgress() || !model_->canCut()) return;
    std::wstring error;
    {
        // Set before the model is prepared, so from here on the page's refreshes return without
        // touching the task.
        cutting_ = true;
        // Clears the flag at the end of the block, also when an exception leaves it. This has to
        // happen before activate below, whose refreshes would otherwise still see a run and do
        // nothing.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{cutting_};
        model_->beforeCut();
        // The task, the stock and the optimizer are captured by value, so the work does not reach
        // into the page's members while it runs.
        const auto task = model_->task();
        const pvn::SheetBatches stock = model_->freeStock();  // the worker's own copy
        const auto optimizer = optimizer_;
        error = runWithProgress(context_, [task, stock, optimizer](tools::ProcessMonitor& monitor,
                                                               const AlgorithmOptions& options) {
            cutShownTask(*task, stock, monitor, options, optimizer);
            // An empty text stands for success; it is what the check after the block looks for.
            return std::wstring();
        });
    }
    if (!error.empty()) wx::showError(error);
    // Runs after a failure too, so that the page shows the task in whatever state the run left it.
    activate();
}

// Arrives while the pattern is about to change, so the state saved is the one that undo has to
// bring back.
void OrderTaskPanel::onEditStarted(wxCommandEvent&) { model_->saveUndoState(true); }

void OrderTaskPanel::onEditFinished(wxCommandEvent&) {
    refreshParts();
    refreshView();
}

// Takes the clicked part into the pattern view for placing. Nothing is started for a read-only
// task, without a current pattern, or for a row outside the table, such as -1.
void OrderTaskPanel::onPartCellClick(wxGridEvent& event) {
    const int row = event.GetRow();
    const int col = event.GetCol();
    if (!model_->isReadOnly() && model_->hasCurrentPattern() && row >= 0 &&
        row < static_cast<int>(partRows_.size())) {
        const auto scheme = partRows_[static_cast<std::size_t>(row)].partScheme;
        // Ctrl, Shift or Alt asks for the part turned, which is granted only if the part may be
        // rotated; otherwise the modifier is ignored and the part is used as it is.
        const bool turned = (event.ControlDown() || event.ShiftDown() || event.AltDown()) && scheme->isRotable();
        patternView_->beginEdit(turned ? scheme->rotatedPart() : scheme->part());
    }
    // The event is not skipped, so the grid does not do its usual work on a click. The cursor is
    // therefore moved here by hand, without leaving a selection.
    partsGrid_->ClearSelection();
    if (row >= 0 && col >= 0) partsGrid_->SetGridCursor(row, col);
}

void OrderTaskPanel::onSelectPattern(wxCommandEvent& event) {
    // The menu ids follow one another in pattern order, so the distance from the first id is the
    // pattern's index.
    if (model_->selectPattern(event.GetId() - firstPatternMenuId_)) refreshView();
}

// Builds the menu anew each time, because the number of patterns may have changed, and reserves
// exactly one id for each item.
void OrderTaskPanel::showPatternMenu(const wxPoint& point) {
    // The previous range is unbound before it is given back. Otherwise the old handler would
    // remain on ids that another control could receive. The count is then zeroed so that the
    // destructor does not release them again.
    if (patternMenuIds_ > 0) {
        Unbind(wxEVT_MENU, &OrderTaskPanel::onSelectPattern, this, firstPatternMenuId_,
               firstPatternMenuId_ + patternMenuIds_ - 1);
        UnreserveControlId(firstPatternMenuId_, patternMenuIds_);
        patternMenuIds_ = 0;
    }
    patternMenu_ = std::make_shared<wxMenu>();
    const auto items = model_->patternMenuItems();
    // With no patterns no ids are reserved and the count stays 0, so there is nothing to release
    // later.
    if (items.empty()) return;
    patternMenuIds_ = static_cast<int>(items.size());
    firstPatternMenuId_ = NewControlId(patternMenuIds_);
    for (int i = 0; i < patternMenuIds_; ++i) {
        patternMenu_->AppendRadioItem(firstPatternMenuId_ + i, items[static_cast<std::size_t>(i)]);
        if (i == model_->currentIndex()) patternMenu_->Check(firstPatternMenuId_ + i, true);
    }
    // The last id is included in the range: three items starting at id n occupy n to n + 2, hence
    // the minus one.
    Bind(wxEVT_MENU, &OrderTaskPanel::onSelectPattern, this, firstPatternMenuId_,
         firstPatternMenuId_ + patternMenuIds_ - 1);
    PopupMenu(patternMenu_.get(), point);
}

void OrderTaskPanel::onUpdateUI(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    if (!isRuled(id)) {
        // Lets the handlers further up answer for controls that are not ruled here.
        event.Skip();
        return;
    }
    // A run's tasks belong to the worker: the cut stays off, the rest as it was.
    if (runInProgress()) {
        // For the other ids the method returns without calling Enable, which leaves each control
        // in its present state.
        if (id == cutmap::cutTask) event.Enable(false);
        return;
    }
    event.Enable(model_->isEnabled(id));
}

// Registers how the frame makes a page for a task. The lambda keeps a reference to the context, so
// the context has to outlive the makers and the pages made with them; the parent window owns each
// new page.
void addCutMapPage(PageMakers& makers, AppContext& context) {
    makers.taskPage = [&context](wxWindow* parent, const std::shared_ptr<pvn::OrderTask>& task,
                                 bool readOnly) -> wxWindow* {
        return new OrderTaskPanel(parent, task, readOnly, context);
    };
}

}  // namespace qz::Tavrin
