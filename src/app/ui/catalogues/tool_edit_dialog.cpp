/*
 * Lays out the machine's properties as a name row above two columns, the operations on the left
 * and the limits on the right. Fields and controls are mostly generated from tables of member
 * pointers, so a new operation or trim edge is one more table row. Two sources feed the controls:
 * source_ stands for the machine and trimSource_ for its separate trim operation. Because the
 * second is taken from the machine in the constructor, editTool calls ensureTrimOperation before
 * it opens the dialog.
 */
#include "app/ui/catalogues/tool_edit_dialog.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/ui/catalogues/record_edit.h"
#include "app/ui/shell/ok_cancel_sizer.h"
#include "cutting/cutting_classes.h"
#include "domains/unit_formats.h"
#include "dpm/property_data_fields.h"
#include "dpm/single_data_source.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_int_control.h"
#include "dpm/value_text_controls.h"
#include "tools/translation.h"
#include "wx/transparent_bitmap.h"

namespace qz::Tavrin {

namespace {

using cutting::Tool;
using cutting::TrimOperationScheme;
using tools::translate;

using ToolDouble = dpm::DoublePropertyDataField<Tool>;
using TrimDouble = dpm::DoublePropertyDataField<TrimOperationScheme>;

// Takes the caption from the field, which already holds translated text, and adds the colon. The
// caller places the label in a sizer.
wxStaticText* labelOf(wxWindow* parent, const dpm::IDataField& field) {
    return new wxStaticText(parent, wxID_ANY, field.getName() + L":", wxDefaultPosition,
                            wxDefaultSize, 0, wxS("message"));
}

// Ties one check box to the machine: has reads its state and enable writes it, so
// createOperationsBox needs no code of its own for each operation.
struct OperationRow {
    const wchar_t* bitmap;
    const wchar_t* label;
    bool (Tool::*has)() const;
    void (Tool::*enable)(bool);
};

// In the order of the box: HS, CHS, VS, CVS.
const OperationRow operationRows[] = {
    {L"HSOPERATION", L"Горизонтальная полоса #1", &Tool::hasHsOperation, &Tool::enableHsOperation},
    {L"CHSOPERATION", L"Горизонтальная полоса #2", &Tool::hasChsOperation, &Tool::enableChsOperation},
    {L"VSOPERATION", L"Вертикальная полоса #1", &Tool::hasVsOperation, &Tool::enableVsOperation},
    {L"CVSOPERATION", L"Вертикальная полоса #2", &Tool::hasCvsOperation, &Tool::enableCvsOperation},
};

// The same idea for trims, but its member pointers belong to TrimOperationScheme and so need
// trimSource_, not source_.
struct TrimRow {
    const wchar_t* label;
    double (TrimOperationScheme::*get)() const;
    void (TrimOperationScheme::*set)(double);
};

// The order of these rows is the order of the boxes from top to bottom.
const TrimRow trimRows[] = {
    {L"Слева", &TrimOperationScheme::getLeftEdgeWidth, &TrimOperationScheme::setLeftEdgeWidth},
    {L"Справа", &TrimOperationScheme::getRightEdgeWidth, &TrimOperationScheme::setRightEdgeWidth},
    {L"Сверху", &TrimOperationScheme::getTopEdgeWidth, &TrimOperationScheme::setTopEdgeWidth},
    {L"Снизу", &TrimOperationScheme::getBottomEdgeWidth, &TrimOperationScheme::setBottomEdgeWidth},
};

// A static box (window name "groupBox") with a two-column grid inside.
wxFlexGridSizer* addBox(wxWindow* parent, wxSizer* into, const wchar_t* title, int proportion,
                        int flags, int border, int rowGap) {
    auto* box = new wxStaticBox(parent, wxID_ANY, translate(title), wxDefaultPosition,
                                wxDefaultSize, 0, wxS("groupBox"));
    // The box sizer goes into the caller's sizer with the given proportion and flags, while the
    // returned grid lies inside it. Callers add label and control in turn, which fills the two
    // columns row by row.
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    into->Add(boxSizer, proportion, flags, border);
    auto* grid = new wxFlexGridSizer(2, rowGap, 0);
    boxSizer->Add(grid, 1, wxEXPAND | wxALL, 2);
    return grid;
}

}  // namespace

// An existing trim operation is left alone, so calling this again changes nothing. A new one is
// given the machine's own shared pointer through thisWP, so the machine should already be held by
// one when this is called.
void ensureTrimOperation(Tool& tool) {
    if (tool.trimOperation) return;
    tool.trimOperation = std::make_shared<TrimOperationScheme>(tool.thisWP.lock());
}

// record_ must be set before both sources, which the member order in the class ensures.
// trimSource_ is built from the trim operation the machine has at this moment: it must not be
// null, and an operation put in its place later would not be the one these boxes edit.
ToolEditDialog::ToolEditDialog(std::shared_ptr<Tool> record, AppContext& context)
    : wx::Dialog(translate(L"Свойства станка")),
      record_(std::move(record)),
      source_(std::make_shared<dpm::PersistentSingleDataSource>(record_.get())),
      trimSource_(std::make_shared<dpm::PersistentSingleDataSource>(record_->trimOperation.get())) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    // The name goes through getName and setName instead of a data member, and the field's text
    // format comes from shortNameText.
    auto nameField = std::make_shared<dpm::StringPropertyDataField<Tool>>(
        translate(L"Наименование"), domains::DisplayUnits::instance().shortNameText,
        [](const Tool& t) { return t.getName(); }, [](Tool& t, std::wstring v) { t.setName(v); });
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(labelOf(this, *nameField), 0, wxALIGN_CENTER_VERTICAL);
    nameRow->Add(new dpm::StringControl(source_, nameField, this), 1,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    sizer->Add(nameRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    // The left column has to be filled before the right one, since each call appends its column to
    // this horizontal sizer.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(columns, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    createOperationsBox(columns);
    createLimitBoxes(columns);

    createOkCancelSizer(sizer, this);
    Fit();
    CentreOnScreen();
}

ToolEditDialog::~ToolEditDialog() = default;

// Fills a grid of picture and check box pairs, one pair for each row of operationRows. The
// pictures and check boxes are children of the static box itself, unlike the controls of the limit
// boxes, whose parent is the dialog.
void ToolEditDialog::createOperationsBox(wxSizer* columns) {
    auto* box = new wxStaticBox(this, wxID_ANY, translate(L"Операции"), wxDefaultPosition,
                                wxDefaultSize, 0, wxS("groupBox"));
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    columns->Add(boxSizer, 1, wxEXPAND);
    auto* grid = new wxFlexGridSizer(2, 4, 0);
    boxSizer->Add(grid, 1, wxEXPAND);
    for (const auto& row : operationRows) {
        // The member pointers are copied into the lambdas, so the field does not depend on the
        // loop variable after this pass.
        auto field = std::make_shared<dpm::BoolPropertyDataField<Tool>>(
            translate(row.label), [has = row.has](const Tool& t) { return (t.*has)(); },
            [enable = row.enable](Tool& t, bool on) { (t.*enable)(on); });
        grid->Add(new wxStaticBitmap(box, wxID_ANY, wx::TransparentBitmap(row.bitmap)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(new dpm::BoolControl(source_, field, box), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    }
}

// Stacks three boxes in the right column: the level, the sizes and the trims. The first two keep
// their own height and the last one, added with proportion 1, takes what is left.
void ToolEditDialog::createLimitBoxes(wxSizer* columns) {
    const auto& display = domains::DisplayUnits::instance();
    const auto& length = domains::LinearUnits::instance().length;
    auto* right = new wxBoxSizer(wxVERTICAL);
    columns->Add(right, 1, wxLEFT, 8);

    auto* level = addBox(this, right, L"Доработка карты", 0, wxEXPAND, 0, 1);
    auto levelField = std::make_shared<dpm::IntPropertyDataField<Tool>>(
        translate(L"Уровень доработки"), display.levels,
        [](const Tool& t) { return t.getMaxCutLevel(); },
        [](Tool& t, std::int32_t v) { t.setMaxCutLevel(v); });
    level->Add(labelOf(this, *levelField), 0, wxALIGN_CENTER_VERTICAL);
    level->Add(new dpm::IntControl(source_, levelField, this), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);

    auto* sizes = addBox(this, right, L"Размеры", 0, wxEXPAND | wxTOP, 2, 2);
    // The saw thickness uses the small length format, while the other two follow the user's length
    // unit. They share one array so that the loop below can lay them out alike.
    const std::shared_ptr<ToolDouble> sizeFields[] = {
        std::make_shared<ToolDouble>(translate(L"Ширина пропила"), display.smallLength,
                                     [](const Tool& t) { return t.getSawThickness(); },
                                     [](Tool& t, double v) { t.setSawThickness(v); }),
        std::make_shared<ToolDouble>(translate(L"Минимальный обрез"), length,
                                     [](const Tool& t) { return t.getMinCutWidth(); },
                                     [](Tool& t, double v) { t.setMinCutWidth(v); }),
        std::make_shared<ToolDouble>(translate(L"Максимальная длина пропила"), length,
                                     [](const Tool& t) { return t.getMaxCutLength(); },
                                     [](Tool& t, double v) { t.setMaxCutLength(v); }),
    };
    for (std::size_t i = 0; i < std::size(sizeFields); ++i) {
        sizes->Add(labelOf(this, *sizeFields[i]), 0, wxALIGN_CENTER_VERTICAL);
        // The border of 2 applies to the sides named in the flags. Row 0 gets it on the left only
        // and is aligned right; rows 1 and 2 get it on the left and on top.
        const int flags = i == 0 ? wxALIGN_RIGHT | wxLEFT : wxLEFT | wxTOP;
        sizes->Add(new dpm::DoubleControl(source_, sizeFields[i], this), 0,
                   flags | wxALIGN_CENTER_VERTICAL, 2);
    }

    auto* trims = addBox(this, right, L"Обрезка листа", 1, wxEXPAND | wxTOP, 2, 4);
    for (const auto& row : trimRows) {
        auto field = std::make_shared<TrimDouble>(
            translate(row.label), length,
            [get = row.get](const TrimOperationScheme& t) { return (t.*get)(); },
            [set = row.set](TrimOperationScheme& t, double v) { (t.*set)(v); });
        trims->Add(labelOf(this, *field), 0, wxALIGN_CENTER_VERTICAL);
        // These fields expect a TrimOperationScheme, so they must be joined to trimSource_;
        // source_ holds a Tool.
        trims->Add(new dpm::DoubleControl(trimSource_, field, this), 0,
                   wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    }
}

bool editTool(const std::shared_ptr<Tool>& tool, AppContext& context,
              const catalogue::OkStep& onOk) {
    // The dialog's constructor reads through trimOperation at once, so it has to exist before
    // editInDialog makes the dialog.
    ensureTrimOperation(*tool);
    return editInDialog<cutting::ToolClass, ToolEditDialog>(tool, context, onOk);
}

}  // namespace qz::Tavrin
