#pragma once
// The pages the main frame shows in its right pane, made by the windows of
// the catalogues, the order workspace and the reports: a value the program
// builds at start-up and hands to the frame. A page kind whose maker is not
// supplied opens an empty page.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class wxWindow;

namespace qz::pvn {
class OrderTask;
}

namespace qz::Tavrin {

struct Report;

// A cut-map page, as the frame's cut command and the end of a run see it.
class ICutMapPage {
public:
    virtual ~ICutMapPage() = default;
    // Editable, with free stock a machine can cut, and parts still to place.
    virtual bool canCut() const = 0;
    // Shows the page's title and its first pattern again (after a run).
    virtual void activate() = 0;
};

// A page that holds something still to be stored (a grid row being typed):
// asked before the frame replaces or closes it.
class IPageGuard {
public:
    virtual ~IPageGuard() = default;
    // Stores what is pending; false (the reason already shown) keeps the page.
    virtual bool mayLeave() = 0;
};

// A page that a new page made by the same maker can show again as it was
// (the folder, the row, the filter), when the page is made anew around the
// reopening of the connections.
class IPageView {
public:
    virtual ~IPageView() = default;
    // What brings the page made anew to this view; it reads the database.
    virtual std::function<void(wxWindow& made)> keepView() const = 0;
};

struct PageMakers {
    using Maker = std::function<wxWindow*(wxWindow* parent)>;
    using TaskMaker = std::function<wxWindow*(wxWindow* parent,
                                              const std::shared_ptr<pvn::OrderTask>& task,
                                              bool readOnly)>;
    using ReportMaker = std::function<wxWindow*(wxWindow* parent, const Report& report)>;

    // By selector item: order parameters and content, the six catalogues.
    std::map<int, Maker> pages;
    TaskMaker taskPage;
    ReportMaker reportPage;
    // The orders list for Open: the key of the chosen order, 0 when none.
    std::function<std::int32_t()> chooseOrder;
};

// The page name in the frame title of a fixed selector item ("Станки"),
// empty for another id.
std::wstring pageTitle(int itemId);
// "Карты - [material name or ...]".
std::wstring taskPageTitle(const std::wstring& itemLabel);

}  // namespace qz::Tavrin
