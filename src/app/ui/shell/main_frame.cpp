/*
 * Builds the main window once, in the constructor, and ties its controls to their actions by
 * command id, which the event table turns into a method call. The constructor also prepares the
 * default optimisation job, written so that it does not touch the frame. The sash position makes a
 * round trip through the shared property registry: createSplitter reads it and the destructor
 * writes it back. Both panes are children of the splitter, so it has to exist before the selector
 * and the empty page.
 */
#include "app/ui/shell/main_frame.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/splitter.h>

#include "app/core/optimisation/algorithm_options.h"
#include "app/core/optimisation/optimisation_run.h"
#include "app/core/orders/order_operations.h"
#include "app/core/reports/report_list.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/context/app_context.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/resources.h"
#include "wx/window_selector.h"

namespace qz::Tavrin {

namespace cmd = commands;

// A menu item and its accelerator arrive as the same menu event, so one entry serves both. The
// selector's buttons share onSelectorItem; the ranges include both ends, so a new button id inside
// one needs no entry of its own.
wxBEGIN_EVENT_TABLE(TavrinMainFrame, wxFrame)
    EVT_UPDATE_UI(wxID_ANY, TavrinMainFrame::onUpdateUI)
    EVT_MENU(cmd::exitProgram, TavrinMainFrame::onExit)
    EVT_MENU(cmd::saveOrder, TavrinMainFrame::onSaveOrder)
    EVT_MENU(cmd::openOrder, TavrinMainFrame::onOpenOrder)
    EVT_MENU(cmd::newOrder, TavrinMainFrame::onNewOrder)
    EVT_MENU(cmd::importClipboard, TavrinMainFrame::onImportClipboard)
    EVT_MENU(cmd::importText, TavrinMainFrame::onImportText)
    EVT_MENU(cmd::importPreviousVersion, TavrinMainFrame::onImportV1File)
    EVT_MENU(cmd::importTransferFile, TavrinMainFrame::onImportTransferFile)
    EVT_MENU(cmd::options, TavrinMainFrame::onOptions)
    EVT_MENU(cmd::about, TavrinMainFrame::onAbout)
    EVT_MENU(cmd::helpContents, TavrinMainFrame::onHelp)
    EVT_MENU(cmd::cutCurrentTask, TavrinMainFrame::onCutCurrentTask)
    EVT_MENU(cmd::cutAllTasks, TavrinMainFrame::onCutAllTasks)
    EVT_BUTTON(cmd::orderParameters, TavrinMainFrame::onSelectorItem)
    EVT_BUTTON(cmd::orderContent, TavrinMainFrame::onSelectorItem)
    EVT_COMMAND_RANGE(cmd::firstTask, cmd::lastTask, wxEVT_BUTTON, TavrinMainFrame::onSelectorItem)
    EVT_COMMAND_RANGE(cmd::tools, cmd::items, wxEVT_BUTTON, TavrinMainFrame::onSelectorItem)
    EVT_COMMAND_RANGE(cmd::firstReport, cmd::lastReport, wxEVT_BUTTON,
                      TavrinMainFrame::onSelectorItem)
    EVT_CLOSE(TavrinMainFrame::onClose)
wxEND_EVENT_TABLE()

namespace {

using tools::translate;

// Used for both reading and writing the sash position; a change here loses the position already
// stored.
constexpr const wchar_t* settingsSection = L"TavrinMainFrame";
constexpr int defaultSashPosition = 110;

struct MenuEntry {
    int id;
    const wchar_t* text;
    const wchar_t* accelerator;  // shown after a tab, empty for none
    const wchar_t* help;
};

// The accelerator is joined on after translation, so the lookup key is the bare text and the key
// name keeps the form the toolkit parses. With the text unchanged by translation, "&Новый" and
// "Ctrl+N" give "&Новый", a tab, then "Ctrl+N".
void appendItems(wxMenu* menu, std::initializer_list<MenuEntry> entries) {
    for (const auto& entry : entries) {
        std::wstring text = translate(entry.text);
        // The first character is tested, so an entry without an accelerator must hold an empty
        // string, not null.
        if (*entry.accelerator) text += std::wstring(L"\t") + entry.accelerator;
        menu->Append(entry.id, text, translate(entry.help));
    }
}

struct SelectorEntry {
    int id;
    const wchar_t* label;
    const wchar_t* bitmap;
};

// Takes the label as it will be shown: callers translate the fixed names first, while report
// labels are passed as the report list has them.
std::shared_ptr<wx::WindowItem> makeItem(wx::WindowSelector* selector, int id,
                                         const std::wstring& label, const wchar_t* bitmap) {
    return std::make_shared<wx::WindowItem>(selector, id, wx::TransparentBitmap(bitmap), label);
}

}  // namespace

// Needs no frame, so it can be called on its own. The menus are not deleted here: each belongs to
// the bar or parent menu it is appended to, and the caller owns the bar until a frame takes it.
wxMenuBar* createMainMenuBar() {
    auto* orders = new wxMenu;
    appendItems(orders, {{cmd::newOrder, L"&Новый", L"Ctrl+N", L"Создать новый заказ"},
                         {cmd::openOrder, L"&Открыть...", L"Ctrl+O", L"Открыть заказ"},
                         {cmd::saveOrder, L"&Сохранить", L"Ctrl+S", L"Сохранить текущий заказ"}});
    orders->AppendSeparator();
    auto* imports = new wxMenu;
    appendItems(imports,
                {{cmd::importClipboard, L"&Буфер обмена...", L"", L"Добавить детали из буфера обмена"},
                 {cmd::importText, L"&Текст с разделителями...", L"",
                  L"Добавить детали текстового файла с разделителями"},
                 {cmd::importPreviousVersion, L"&Задание Tavrin 1.x...", L"",
                  L"Добавить детали из файла задания формата Tavrin v1.x"},
                 {cmd::importTransferFile, L"&Файл обмена...", L"",
                  L"Добавить детали из файла обмена"}});
    // The submenu has an id of its own, so the whole entry can be addressed apart from the imports
    // in it.
    orders->Append(cmd::importMenu, translate(L"Импорт"), imports, wxEmptyString);
    orders->AppendSeparator();
    appendItems(orders, {{cmd::exitProgram, L"&Выход", L"Alt+F4", L"Выйти из программы"}});

    auto* cutting = new wxMenu;
    appendItems(cutting, {{cmd::cutCurrentTask, L"Раскроить текущее задание", L"",
                           L"Раскроить текущее задание"},
                          {cmd::cutAllTasks, L"Раскроить все задания", L"", L"Раскроить все задания"}});
    auto* settings = new wxMenu;
    appendItems(settings, {{cmd::options, L"&Основные настройки...", L"Ctrl+T", L"Основные настройки"}});
    auto* help = new wxMenu;
    appendItems(help, {{cmd::helpContents, L"&Помощь...", L"F1", L"Открыть справку по программе"}});
    help->AppendSeparator();
    appendItems(help, {{cmd::about, L"&О программе...", L"", L"Краткие сведения о программе"}});

    auto* bar = new wxMenuBar;
    bar->Append(orders, translate(L"&Заказы"));
    bar->Append(cutting, translate(L"&Раскрой"));
    bar->Append(settings, translate(L"&Настройки"));
    bar->Append(help, translate(L"&Помощь"));
    return bar;
}

TavrinMainFrame::TavrinMainFrame(AppContext& context, PageMakers makers)
    : wxFrame(nullptr, wxID_ANY, wxS("Tavrin Pro"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE, wxS("frame")),
      context_(context),
      makers_(std::move(makers)) {
    // The job captures the context and a shared copy of the error holder, not the frame. The
    // holder thus lives as long as either side needs it, but the context must outlive every run.
    job_ = [&context, databaseError = runDatabaseError_](const std::shared_ptr<pvn::Order>& order,
                                                        const AlgorithmOptions& options,
                                                        tools::ProcessMonitor& monitor) {
        // Stock is fetched per material when the optimiser asks for it, not loaded beforehand. The
        // wrapper around this provider puts a database error into the shared holder.
        const FreeStockProvider stock = [&context](const auto& material) {
            return context.orders().loadFreeSheetBalances(material);
        };
        return runOptimisation(order, monitor, options, keepingDatabaseError(stock, databaseError));
    };
    createMenuBar();
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, wxS("status_line"));
    createSplitter();
    SetIcon(wx::loadResourceIcon(L"APPLICATION"));
    SetSize(wxSize(1024, 720));  // the size without a window manager that maximises
    Maximize();
}

// The child windows are destroyed by the base class after this body, so the splitter can still be
// asked for its position.
TavrinMainFrame::~TavrinMainFrame() {
    auto& registry = tools::PropertyRegistry::instance();
    // The section is state of the one shared registry, so it is set again before each use instead
    // of relying on what createSplitter left.
    registry.section = settingsSection;
    registry.setInt(L"sashPosition", splitter_->GetSashPosition());
}

// The keys repeat those written in createMainMenuBar's item texts; a changed shortcut has to be
// changed in both places.
std::vector<wxAcceleratorEntry> mainFrameAccelerators() {
    return {
        {wxACCEL_CTRL, 'N', cmd::newOrder},   {wxACCEL_CTRL, 'O', cmd::openOrder},
        {wxACCEL_CTRL, 'S', cmd::saveOrder},  {wxACCEL_CTRL, 'T', cmd::options},
        {wxACCEL_NORMAL, WXK_F1, cmd::helpContents}, {wxACCEL_ALT, WXK_F4, cmd::exitProgram},
    };
}

void TavrinMainFrame::createMenuBar() {
    SetMenuBar(createMainMenuBar());
    const std::vector<wxAcceleratorEntry> entries = mainFrameAccelerators();
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void TavrinMainFrame::createSplitter() {
    auto& registry = tools::PropertyRegistry::instance();
    registry.section = settingsSection;
    const int sash = registry.getInt(L"sashPosition", defaultSashPosition);
    // As the frame's one child besides its bars, the splitter is stretched over the client area by
    // the toolkit and needs no sizer.
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_3D | wxSP_BORDER | wxCLIP_CHILDREN, wxS("splitter"));
    // A minimum above zero also keeps the user from dragging a pane shut, which would unsplit the
    // window.
    splitter_->SetMinimumPaneSize(26);
    wxWindow* empty = emptyPage();
    createWindowSelector();
    // A positive position is the width of the left pane, so the default gives the selector 110
    // pixels.
    splitter_->SplitVertically(selector_, empty, sash);
}

// The splitter owns the window as its child, but it is in no pane until the caller puts it there.
wxWindow* TavrinMainFrame::emptyPage() {
    return new wxWindow(splitter_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
}

// The order group stays in a member so that it can be reached after this method; the other two are
// local handles passed to addGroup.
void TavrinMainFrame::createWindowSelector() {
    selector_ = new wx::WindowSelector(splitter_, wxS("windowSelector"));

    orderGroup_ = std::make_shared<wx::WindowGroup>(selector_, translate(L"Заказ"));
    orderGroup_->addItem(makeItem(selector_, cmd::orderParameters, translate(L"Реквизиты"),
                                  L"ORDERPARAMETERS"));
    orderGroup_->addItem(
        makeItem(selector_, cmd::orderContent, translate(L"Состав"), L"ORDERCONTENT"));
    selector_->addGroup(orderGroup_);

    auto catalogues = std::make_shared<wx::WindowGroup>(selector_, translate(L"Справочники"));
    const SelectorEntry catalogueItems[] = {
        {cmd::items, L"Изделия", L"ITEMS"},
        {cmd::parts, L"Детали", L"PARTS"},
        {cmd::sheets, L"Листы", L"SHEETS"},
        {cmd::materials, L"Материалы и фурнитура", L"MATHERIALS"},
        {cmd::substitutions, L"Подстановки", L"SUBSTITUTIONS"},
        {cmd::tools, L"Станки", L"TOOLS"},
    };
    // Items are added in array order, whatever their ids. An id must lie in the event table's
    // range from tools to items, or its click reaches no handler.
    for (const auto& entry : catalogueItems)
        catalogues->addItem(makeItem(selector_, entry.id, translate(entry.label), entry.bitmap));
    selector_->addGroup(catalogues);

    auto reports = std::make_shared<wx::WindowGroup>(selector_, translate(L"Отчеты"));
    const auto& list = context_.getReportList().reports;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The id comes from the report's position in the list, so reordering the list changes
        // which id a report gets.
        const auto id = cmd::reportItemId(i);
        if (!id) break;  // beyond the report range: no item rather than another command's id
        reports->addItem(makeItem(selector_, *id, list[i].label, L"REPORT"));
    }
    // With no reports the group is still added, just without items.
    selector_->addGroup(reports);
    // Laid out once, after all three groups are in.
    selector_->doLayout();
}

}  // namespace qz::Tavrin
