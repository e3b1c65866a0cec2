// The four pages of the options dialog.
#include <limits>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/shell/font_codes.h"
#include "app/ui/shell/options_dialog.h"
#include "domains/unit_formats.h"
#include "dpm/property_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

using tools::translate;

// A static box with a vertical sizer, placed on the page.
wxStaticBoxSizer* addBox(wxWindow* page, wxSizer* pageSizer, const wchar_t* label,
                         int proportion = 0) {
    // The box arranges controls but is not their parent: the callers create them as children of
    // the page. With proportion 0 it keeps its own height, and wxGROW stretches it to the page's
    // width.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, translate(label));
    pageSizer->Add(box, proportion, wxGROW | wxALL, 8);
    return box;
}

wxStaticText* label(wxWindow* parent, const wchar_t* text) {
    return new wxStaticText(parent, wxID_ANY, translate(text));
}

// The box starts with `value` and has no handler: later clicks stay in the control until
// OptionsDialog::values reads it.
wxCheckBox* check(wxWindow* parent, const wchar_t* text, bool value) {
    auto* box = new wxCheckBox(parent, wxID_ANY, translate(text), wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, wxS("check"));
    box->SetValue(value);
    return box;
}

// Passed to bindString as the width in pixels, because anyText gives no useful bound to size the
// control by.
constexpr int unitNameWidth = 60;

// The unit scales: 0.000001 to 10 in steps of 0.000001, six decimals.
const domains::FloatingPointDomain scaleDomain{6, L"", 0.000001, OptionsValues::minShownScale,
                                               OptionsValues::maxShownScale, 1};
const domains::StringDomain anyText{0, std::numeric_limits<std::uint32_t>::max()};
const domains::IntegerDomain precisionDomain{L"", 0, OptionsValues::maxPrecision};

using DoubleField = dpm::DoublePropertyDataField<OptionsValues>;
using StringField = dpm::StringPropertyDataField<OptionsValues>;
using IntField = dpm::IntPropertyDataField<OptionsValues>;
using BoolField = dpm::BoolPropertyDataField<OptionsValues>;

// The pointer to member lets one function serve all three units: with &OptionsValues::area the
// getter reads v.area.shownScale. Writing goes through setUnitScale instead of assigning
// shownScale, so keep that path when changing the setter.
std::shared_ptr<dpm::IDoubleDataField> scaleField(UnitSetting OptionsValues::*unit) {
    return std::make_shared<DoubleField>(
        L"", scaleDomain, [unit](const OptionsValues& v) { return (v.*unit).shownScale; },
        [unit](OptionsValues& v, double value) { v.setUnitScale(v.*unit, value); });
}

// The name is the one part of a unit that is assigned directly, without a setter of OptionsValues.
std::shared_ptr<dpm::IStringDataField> nameField(UnitSetting OptionsValues::*unit) {
    return std::make_shared<StringField>(
        L"", anyText, [unit](const OptionsValues& v) { return (v.*unit).name; },
        [unit](OptionsValues& v, std::wstring value) { (v.*unit).name = std::move(value); });
}

// Reads the precision directly but writes it through setUnitPrecision, as scaleField does with the
// scale.
std::shared_ptr<dpm::IIntDataField> precisionField(UnitSetting OptionsValues::*unit) {
    return std::make_shared<IntField>(
        L"", precisionDomain, [unit](const OptionsValues& v) { return (v.*unit).precision; },
        [unit](OptionsValues& v, std::int32_t value) { v.setUnitPrecision(v.*unit, value); });
}

// Binds one length of the offcut page, for example v.minWidth for &OptionsValues::minWidth. The
// value is shown in the running program's length format, not in the formats being edited on the
// units page.
std::shared_ptr<dpm::IDoubleDataField> offcutField(double OptionsValues::*member) {
    return std::make_shared<DoubleField>(
        L"", domains::LinearUnits::instance().length,
        [member](const OptionsValues& v) { return v.*member; },
        [member](OptionsValues& v, double value) { v.*member = value; });
}

// A bordered patch of fixed size. wxST_NO_AUTORESIZE keeps it at 100 by 30 when chooseFont sets a
// larger font or when it has no text. White is only the starting background; the colour samples
// replace it.
wxStaticText* sample(wxWindow* parent, const wchar_t* text) {
    auto* made = new wxStaticText(parent, wxID_ANY, translate(text), wxDefaultPosition,
                                  wxSize(100, 30),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SIMPLE);
    made->SetBackgroundColour(*wxWHITE);
    return made;
}

}  // namespace

// Its three controls are not bound to the data source: they start from values_ here, and
// OptionsDialog::values reads them back through the member pointers set below.
wxPanel* OptionsDialog::createAlgorithmPage() {
    auto* page = new wxPanel(notebook_);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    auto* box = addBox(page, pageSizer, L"Параметры оптимизации");

    auto* powerRow = new wxBoxSizer(wxHORIZONTAL);
    powerRow->Add(label(page, L"Мощность алгоритма:"), 0, wxALIGN_CENTER_VERTICAL);
    powerSlider_ = new wxSlider(page, wxID_ANY, values_.power, 0, OptionsValues::maxPower,
                                wxDefaultPosition, wxSize(220, 30), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    powerRow->Add(powerSlider_, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(powerRow, 0, wxALL, 4);

    // The slider stands between its two captions: position 0 is at the waste end, and
    // patternCostSteps at the end for the number of maps. Moving it to the right therefore raises
    // patternCost.
    auto* costRow = new wxBoxSizer(wxHORIZONTAL);
    costRow->Add(label(page, L"Минимизировать:   "), 0, wxALIGN_CENTER_VERTICAL);
    costRow->Add(label(page, L"Отход"), 0, wxALIGN_CENTER_VERTICAL);
    patternCostSlider_ = new wxSlider(page, wxID_ANY, values_.patternCost, 0,
                                      OptionsValues::patternCostSteps, wxDefaultPosition,
                                      wxSize(70, 30), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    costRow->Add(patternCostSlider_, 0, wxALIGN_CENTER_VERTICAL);
    costRow->Add(label(page, L"Количество карт"), 0, wxALIGN_CENTER_VERTICAL);
    box->Add(costRow, 0, wxALL, 4);

    fastAlgorithmCheck_ = check(page, L"Быстрый раскрой", values_.fastAlgorithm);
    box->Add(fastAlgorithmCheck_, 0, wxALL, 4);
    // From here the page owns pageSizer and the sizers nested in it.
    page->SetSizer(pageSizer);
    return page;
}

// Every control here is bound, so an edit reaches values_ through dataSource_ and
// OptionsDialog::values needs only its flush to have them.
wxPanel* OptionsDialog::createOffcutPage() {
    auto* page = new wxPanel(notebook_);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    auto* box = addBox(page, pageSizer, L"Сохранение деловых отходов");
    box->Add(bindBool(page, L"saveOffcuts",
                      std::make_shared<BoolField>(
                          translate(L"Сохранять остатки"),
                          [](const OptionsValues& v) { return v.saveOffcuts; },
                          [](OptionsValues& v, bool value) { v.saveOffcuts = value; })),
             0, wxALL, 4);

    // The arguments are columns, vertical gap and horizontal gap: two columns, 2 pixels between
    // rows and none between columns. The four items added below fill two rows, a caption and its
    // field in each.
    auto* grid = new wxFlexGridSizer(2, 2, 0);
    grid->Add(label(page, L"Минимальная длина остатка: "), 0, wxALIGN_CENTER_VERTICAL);
    // The captions and the members are named differently: minWidth is what the user sees as the
    // offcut's length, and minHeight as its width.
    grid->Add(bindDouble(page, L"minWidth", offcutField(&OptionsValues::minWidth)));
    grid->Add(label(page, L"Минимальная ширина остатка: "), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(bindDouble(page, L"minHeight", offcutField(&OptionsValues::minHeight)));
    box->Add(grid, 0, wxALL, 4);
    page->SetSizer(pageSizer);
    return page;
}

wxPanel* OptionsDialog::createViewPage() {
    auto* page = new wxPanel(notebook_);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    auto* shown = new wxStaticBoxSizer(wxVERTICAL, page, translate(L"Отображаемые элементы"));
    showPartNameCheck_ = check(page, L"Наименование детали", values_.showPartName);
    showPartLabelCheck_ = check(page, L"Код детали", values_.showPartLabel);
    showPartDimensionsCheck_ = check(page, L"Габариты детали", values_.showPartDimensions);
    showSheetDimensionsCheck_ = check(page, L"Габариты обрезков", values_.showSheetDimensions);
    // The order of this list is the order of the boxes from top to bottom.
    for (auto* box : {showPartNameCheck_, showPartLabelCheck_, showPartDimensionsCheck_,
                      showSheetDimensionsCheck_})
        shown->Add(box, 0, wxALL, 2);
    // Both boxes of the top row have proportion 1, so they share its spare width equally.
    topRow->Add(shown, 1, wxGROW | wxALL, 8);

    auto* autoscale = new wxStaticBoxSizer(wxVERTICAL, page, translate(L"Автоподбор масштаба"));
    windowAutoscaleCheck_ = check(page, L"При редактировании карт", values_.windowAutoscale);
    reportAutoscaleCheck_ = check(page, L"При печати карт", values_.reportAutoscale);
    autoscale->Add(windowAutoscaleCheck_, 0, wxALL, 2);
    autoscale->Add(reportAutoscaleCheck_, 0, wxALL, 2);
    topRow->Add(autoscale, 1, wxGROW | wxALL, 8);
    pageSizer->Add(topRow, 0, wxGROW);

    auto* box = addBox(page, pageSizer, L"Шрифты и цвета");
    // Three columns with 3 pixels between rows. Cells are filled in the order of adding, so addRow
    // must add exactly three items; one more or less would shift the rows after it. Four calls
    // give twelve cells, that is four rows.
    auto* grid = new wxFlexGridSizer(3, 3, 0);
    auto addRow = [&](const wchar_t* text, wxStaticText* shownSample, int buttonId) {
        grid->Add(label(page, text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(shownSample, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        // The id alone ties the button to its handler, through the event table of OptionsDialog.
        grid->Add(new wxButton(page, buttonId, wxS("..."), wxDefaultPosition, wxSize(30, 30), wxBU_EXACTFIT));
    };
    labelsFontSample_ = sample(page, L"Пример");
    labelsFontSample_->SetFont(fontOf(values_.labelsFont));
    dimensionsFontSample_ = sample(page, L"Пример");
    dimensionsFontSample_->SetFont(fontOf(values_.dimensionsFont));
    partsColorSample_ = sample(page, L"");
    // Needed even if the user never touches the colour: OptionsDialog::values takes the setting
    // from this background, and the sample's first white would otherwise be saved. The same holds
    // for the sheets' sample below.
    partsColorSample_->SetBackgroundColour(colourOf(values_.partsColour));
    sheetsColorSample_ = sample(page, L"");
    sheetsColorSample_->SetBackgroundColour(colourOf(values_.sheetsColour));
    addRow(L"Шрифт подписей: ", labelsFontSample_, labelsFontButton);
    addRow(L"Шрифт габаритов: ", dimensionsFontSample_, dimensionsFontButton);
    addRow(L"Цвет деталей: ", partsColorSample_, partsColourButton);
    addRow(L"Цвет обрезков: ", sheetsColorSample_, sheetsColourButton);
    box->Add(grid, 0, wxALL, 4);
    page->SetSizer(pageSizer);
    return page;
}

wxPanel* OptionsDialog::createUnitsPage() {
    auto* page = new wxPanel(notebook_);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    auto* box = addBox(page, pageSizer, L"Единицы измерения и точность");

    // One line of the page. `key` begins the names of its three controls, `unit` picks the setting
    // they edit, and `scaleUnit` is only the text after the scale: metres for the first two rows,
    // square metres for the area.
    struct UnitRow {
        const wchar_t* title;
        const wchar_t* key;
        UnitSetting OptionsValues::*unit;
        const wchar_t* scaleUnit;
    };
    const UnitRow rows[] = {
        {L"Карты раскроя:", L"linear", &OptionsValues::linear, L" м., "},
        {L"Погонажные материалы:", L"length", &OptionsValues::length, L" м., "},
        {L"Листовые материалы:", L"area", &OptionsValues::area, L" кв.м., "},
    };
    // Each line reads as a sentence: name, " = ", scale, base unit, number of decimals. A unit
    // called "мм" with scale 0.001 and precision 1 reads "мм = 0.001 м., 1 знаков после запятой".
    for (const auto& row : rows) {
        box->Add(label(page, row.title), 0, wxLEFT | wxRIGHT | wxTOP, 4);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        // A string object, because two wide literals or pointers cannot be joined with +. The key
        // "linear" gives "linearName", "linearScale" and "linearPrecision", the names that
        // valueControl looks up.
        const std::wstring key = row.key;
        line->Add(bindString(page, key + L"Name", nameField(row.unit), unitNameWidth), 0,
                  wxALIGN_CENTER_VERTICAL);
        line->Add(label(page, L" = "), 0, wxALIGN_CENTER_VERTICAL);
        // scaleDomain bounds this field for all three units alike, the area included.
        line->Add(bindDouble(page, key + L"Scale", scaleField(row.unit)), 0,
                  wxALIGN_CENTER_VERTICAL);
        line->Add(label(page, row.scaleUnit), 0, wxALIGN_CENTER_VERTICAL);
        line->Add(bindInt(page, key + L"Precision", precisionField(row.unit)), 0,
                  wxALIGN_CENTER_VERTICAL);
        line->Add(label(page, L" знаков после запятой"), 0, wxALIGN_CENTER_VERTICAL);
        box->Add(line, 0, wxALL, 4);
    }
    // An edit here changes only the dialog's copy, and saving passes it the registry alone;
    // offcutField, for one, goes on taking its format from LinearUnits::instance().
    box->Add(label(page, L"(!) Изменения вступят в силу только после перезапуска программы"), 0,
             wxALL, 4);
    page->SetSizer(pageSizer);
    return page;
}

}  // namespace qz::Tavrin
