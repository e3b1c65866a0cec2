#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dpm/key_input.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "dpm/value_choice_controls.h"
#include "dpm/value_int_control.h"
#include "dpm/value_lookup_control.h"
#include "dpm/value_text_controls.h"
#include "support/recording_message_sink.h"
#include "support/wx_test.h"
#include "wx/dialog_base.h"

namespace qz::dpm {
namespace {

using testing::Board;
using testing::Grain;
using testing::Material;
using wx::testing::yieldFor;

// Chooses the next answer; an empty one cancels.
class ScriptedMaterialChooser : public ILookupDataFieldEditor {
public:
    bool chooseValue(LookupValue& value) override {
        offered = value;
        if (!answer) return false;
        value = answer;
        return true;
    }
    LookupValue offered;
    std::shared_ptr<Material> answer;
};

// A dialog whose own OK handling records what the object holds at that
// moment: before the dialog hides and the focused control loses the focus.
class FormDialog : public wx::Dialog {
public:
    FormDialog() : wx::Dialog(L"Деталь") {}
    std::function<void()> atOk;

private:
    void onOk(wxCommandEvent&) {
        if (atOk) atOk();
        if (IsModal()) EndModal(wxID_OK);
    }
    wxDECLARE_EVENT_TABLE();
};

wxBEGIN_EVENT_TABLE(FormDialog, wx::Dialog)
    EVT_BUTTON(wxID_OK, FormDialog::onOk)
wxEND_EVENT_TABLE()

// A form over one board with every kind of control, and a plain text box to
// take the focus elsewhere. The count's setter keeps at most 50; the edged
// flag has a second, refusing field.
class ValueControlsTest : public ::testing::Test {
protected:
    ValueControlsTest() {
        board.name = L"Полка";
        board.count = 4;
        board.length = 0.764;
        board.grain = Grain::along;
        board.material = std::make_shared<Material>(L"ЛДСП Дуб сонома 16", 0.016);
        source = std::make_shared<PersistentSingleDataSource>(&board);

        dialog = new FormDialog;
        auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
        const auto row = [&](const wchar_t* label, wxWindow* control) {
            grid->Add(new wxStaticText(dialog, wxID_ANY, label), 0, wxALIGN_CENTRE_VERTICAL);
            grid->Add(control, 0, wxEXPAND);
        };
        name = new StringControl(source, nameField(), dialog);
        count = new IntControl(source, countField(), dialog);
        length = new DoubleControl(source, lengthField(), dialog);
        grain = new EnumControl(source, grainField(), dialog);
        edged = new BoolControl(source, edgedField(), dialog);
        refused = new BoolControl(source, refusingField(), dialog);
        material = new LookupControl(source, materialField(), dialog);
        elsewhere = new wxTextCtrl(dialog, wxID_ANY, L"");
        row(L"Наименование", name);
        row(L"Количество", count);
        row(L"Длина, мм", length);
        row(L"Текстура", grain);
        row(L"", edged);
        row(L"", refused);
        row(L"Материал", material);
        row(L"Примечание", elsewhere);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        ok = new wxButton(dialog, wxID_OK, L"OK");
        ok->SetDefault();
        buttons->Add(ok);
        buttons->Add(new wxButton(dialog, wxID_CANCEL, L"Отменить"), 0, wxLEFT, 8);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 1, wxALL | wxEXPAND, 8);
        column->Add(buttons, 0, wxALL | wxALIGN_CENTRE, 8);
        dialog->SetSizerAndFit(column);
        dialog->Show();
        idle();
    }
    ~ValueControlsTest() override {
        dialog->Destroy();
        yieldFor(20);
    }

    std::shared_ptr<IStringDataField> nameField() {
        return std::make_shared<StringPropertyDataField<Board>>(
            L"Наименование", domains::StringDomain{2, 40}, &Board::getName, &Board::setName);
    }
    std::shared_ptr<IIntDataField> countField() {
        return std::make_shared<IntPropertyDataField<Board>>(
            L"Количество", domains::IntegerDomain(L"", 1, 1000), &Board::getCount,
            [](Board& b, std::int32_t value) { b.count = std::min(value, 50); });
    }
    std::shared_ptr<IDoubleDataField> lengthField() {
        return std::make_shared<DoublePropertyDataField<Board>>(
            L"Длина", testing::millimetres(), &Board::getLength, &Board::setLength);
    }
    std::shared_ptr<IEnumDataField> grainField() {
        return std::make_shared<EnumPropertyDataField<Board, Grain>>(
            L"Текстура", L"нет,вдоль,поперёк", &Board::getGrain, &Board::setGrain);
    }
    std::shared_ptr<IBoolDataField> edgedField() {
        return std::make_shared<BoolPropertyDataField<Board>>(L"Кромка по периметру",
                                                              &Board::getEdged, &Board::setEdged);
    }
    std::shared_ptr<IBoolDataField> refusingField() {
        return std::make_shared<BoolPropertyDataField<Board>>(
            L"Кромка (только чтение)", &Board::getEdged, [](Board&, bool) {});
    }
    std::shared_ptr<ILookupDataField> materialField() {
        return std::make_shared<LookupStringPropertyDataField<Board, Material>>(
            L"Материал", chooser, &Board::getMaterial, &Board::setMaterial, &Material::getName);
    }

    // Lets the controls follow the object, as the idle time does.
    void idle() {
        yieldFor(30);
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        yieldFor(20);
    }
    // Types text into the control (its text selected on focus) and leaves it.
    void typeAndLeave(wxWindow* control, const char* text) {
        testing::focusForKeys(control);
        yieldFor(30);
        if (!*text) {
            testing::press(WXK_DELETE);
        } else {
            testing::type(text);
        }
        leave();
    }
    void leave() {
        elsewhere->SetFocus();
        wx::testing::settle();  // the focus loss writes the value
    }
    // The dialog's OK button clicked (its handlers run, the dialog is not modal).
    void clickOk() {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        ok->ProcessWindowEvent(click);
    }

    Board board;
    std::shared_ptr<ISingleDataSource> source;
    std::shared_ptr<ScriptedMaterialChooser> chooser = std::make_shared<ScriptedMaterialChooser>();
    FormDialog* dialog;
    StringControl* name;
    IntControl* count;
    DoubleControl* length;
    EnumControl* grain;
    BoolControl* edged;
    BoolControl* refused;
    LookupControl* material;
    wxTextCtrl* elsewhere;
    wxButton* ok;
};

TEST_F(ValueControlsTest, ShowTheObjectsValues) {
    EXPECT_EQ(name->GetValue(), L"Полка");
    EXPECT_EQ(count->GetValue(), 4);
    EXPECT_EQ(length->GetValue(), L"764.0");
    EXPECT_EQ(grain->GetCount(), 3u);
    EXPECT_EQ(grain->GetString(2), L"поперёк");
    EXPECT_EQ(grain->GetSelection(), 1);
    EXPECT_FALSE(edged->GetValue());
    EXPECT_EQ(edged->GetLabel(), L"Кромка по периметру");
    EXPECT_EQ(material->text()->GetValue(), L"ЛДСП Дуб сонома 16");
    EXPECT_EQ(name->GetName(), "text");
    EXPECT_EQ(count->GetName(), "wxSpinCtrl");
    EXPECT_EQ(grain->GetName(), "choice");
    EXPECT_EQ(edged->GetName(), "check");
    EXPECT_EQ(material->GetName(), "panel");
    EXPECT_TRUE(length->HasFlag(wxTE_RIGHT));
    EXPECT_FALSE(material->text()->IsEditable());
    EXPECT_EQ(count->GetMin(), 1);
    EXPECT_EQ(count->GetMax(), 1000);
}

struct TextCase {
    const char* typed;
    double kept;
    const wchar_t* shown;
};

TEST_F(ValueControlsTest, DoubleControlWritesOnLeavingAndShowsWhatWasKept) {
    const TextCase cases[] = {
        {"12.5", 0.0125, L"12.5"},
        {"", 0.0125, L"12.5"},  // cleared: the old value comes back
        {"250000", 100, L"100000.0"},
        {"-3", 0, L"0.0"},
        {"2750.004", 2.75, L"2750.0"},  // to the step of 0.01 mm
    };
    for (const TextCase& c : cases) {
        typeAndLeave(length, c.typed);
        EXPECT_NEAR(board.length, c.kept, 1e-12) << "typed [" << c.typed << "]";
        EXPECT_EQ(length->GetValue(), c.shown) << "typed [" << c.typed << "]";
    }
}

TEST_F(ValueControlsTest, IntControlShowsTheValueItsSetterKept) {
    typeAndLeave(count, "12");
    EXPECT_EQ(board.count, 12);
    typeAndLeave(count, "80");
    EXPECT_EQ(board.count, 50);
    EXPECT_EQ(count->GetValue(), 50);
}

TEST_F(ValueControlsTest, StringControlWritesOnLeavingAndShortTextIsAnError) {
    typeAndLeave(name, "Shelf 600");
    EXPECT_EQ(board.name, L"Shelf 600");
    {
        wx::testing::RecordingMessageSink sink;
        typeAndLeave(name, "x");  // below the minimum length of 2
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].title, L"Ошибка");
        EXPECT_EQ(board.name, L"Shelf 600");
        idle();
        EXPECT_EQ(name->GetValue(), L"Shelf 600");
    }
}

// A stored text longer than the box (from an older database, an import or
// another desktop) shows its start; leaving the box, flushing it or OK keeps
// it whole, while a text the user edited is stored as the box holds it.
TEST_F(ValueControlsTest, AStoredTextLongerThanTheBoxStaysWholeUnlessEdited) {
    const std::wstring whole = L"Полка навесная с вырезом под кабель и двумя петлями";  // 51
    const std::wstring start = whole.substr(0, 40);
    testing::focusForKeys(elsewhere);  // an unfocused box follows the object
    board.name = whole;
    idle();
    ASSERT_EQ(name->GetValue(), start);
    typeAndLeave(count, "7");  // another box edited: the name box only seen
    testing::focusForKeys(name);
    leave();
    flushValueControls(dialog);
    clickOk();
    EXPECT_EQ(board.name, whole);
    EXPECT_EQ(board.count, 7);
    idle();
    EXPECT_EQ(name->GetValue(), start);

    // Edited: what the box holds is stored.
    testing::focusForKeys(name);
    yieldFor(30);
    testing::press(WXK_END);
    testing::press(WXK_BACK);
    testing::type("x");
    leave();
    EXPECT_EQ(board.name, whole.substr(0, 39) + L"x");
}

// Sizes are kept in metres and shown in whole millimetres, as the record
// dialogs show a sheet's or a part's: a box the user left as it was shown
// (seen, left, flushed, OK) writes nothing, so 0.8804 m shown as 880 stays
// 0.8804 m; a box whose text the user changed stores what was typed.
TEST_F(ValueControlsTest, ANumberShownRoundedStaysExactUnlessItsTextIsChanged) {
    const auto wholeMillimetres = std::make_shared<DoublePropertyDataField<Board>>(
        L"Длина", domains::FloatingPointDomain(0, L"", 0.00001, 0, 100, 1000), &Board::getLength,
        &Board::setLength);
    auto* size = new DoubleControl(source, wholeMillimetres, dialog);
    dialog->GetSizer()->Add(size, 0, wxALL, 8);
    dialog->Fit();
    const struct Case {
        const char* what;
        double stored;
        const wchar_t* shown;
        const char* typed;  // nullptr: the box only seen
        double kept;
    } cases[] = {
        {"an offcut's length seen", 0.8804, L"880", nullptr, 0.8804},
        {"an offcut's width seen", 0.9296, L"930", nullptr, 0.9296},
        {"a whole sheet's length seen", 2.8, L"2800", nullptr, 2.8},
        {"the shown text typed again", 0.9296, L"930", "930", 0.9296},
        {"the box cleared: no number, nothing stored", 0.8804, L"880", "", 0.8804},
        {"another length typed", 0.8804, L"880", "875", 0.875},
        {"the exact length typed over its rounding", 0.88, L"880", "880.4", 0.8804},
        {"a length to a hundredth of a millimetre typed", 0.9296, L"930", "929.61", 0.92961},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::focusForKeys(elsewhere);  // an unfocused box follows the object
        board.length = c.stored;
        idle();
        EXPECT_EQ(size->GetValue(), c.shown);
        if (c.typed) {
            typeAndLeave(size, c.typed);
        } else {
            testing::focusForKeys(size);
            leave();
        }
        flushValueControls(dialog);
        clickOk();
        EXPECT_DOUBLE_EQ(board.length, c.kept);
        idle();
        EXPECT_EQ(size->GetValue().ToStdWstring(), wholeMillimetres->getDomain().toString(c.kept));
    }
}

// A stored count beyond the spin box's range shows as the bound; left so,
// it stays as stored, while a count the user changed is stored.
TEST_F(ValueControlsTest, ACountBeyondItsBoxStaysUnlessChanged) {
    testing::focusForKeys(elsewhere);
    board.count = 1500;  // the box ends at 1000
    idle();
    ASSERT_EQ(count->GetValue(), 1000);
    testing::focusForKeys(count);
    leave();
    flushValueControls(dialog);
    EXPECT_EQ(board.count, 1500);
    typeAndLeave(count, "20");
    EXPECT_EQ(board.count, 20);
}

TEST_F(ValueControlsTest, ControlsWidthsFollowTheirDomains) {
    const int a = name->GetTextExtent("A").x;
    EXPECT_EQ(name->GetMinSize().x, 32 * a);  // maximum length 40
    StringControl shortName(source,
                            std::make_shared<StringPropertyDataField<Board>>(
                                L"Код", domains::StringDomain{0, 3}, &Board::getName),
                            dialog);
    EXPECT_EQ(shortName.GetMinSize().x, 5 * a);
    // "100000.0" and 2: ten characters.
    EXPECT_EQ(length->GetMinSize().x, 10 * length->GetTextExtent("0").x);
    // Six digits with the room the toolkit wants for the buttons beside them.
    const int digits = 6 * count->GetTextExtent("0").x;
    EXPECT_EQ(count->GetMinSize().x, count->GetSizeFromTextSize(digits).x);
    EXPECT_GT(count->GetMinSize().x, digits + 2 * count->GetMinSize().y);
}

TEST_F(ValueControlsTest, RefusedCheckBoxFlipsBack) {
    refused->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, refused->GetId());
    click.SetEventObject(refused);
    click.SetInt(1);
    refused->ProcessWindowEvent(click);
    EXPECT_FALSE(board.edged);
    EXPECT_FALSE(refused->GetValue());

    edged->SetValue(true);
    wxCommandEvent accepted(wxEVT_CHECKBOX, edged->GetId());
    accepted.SetEventObject(edged);
    accepted.SetInt(1);
    edged->ProcessWindowEvent(accepted);
    EXPECT_TRUE(board.edged);
    idle();
    EXPECT_TRUE(refused->GetValue());  // the other box follows the object
}

TEST_F(ValueControlsTest, EnumControlWritesTheChosenIndex) {
    grain->SetSelection(2);
    wxCommandEvent chosen(wxEVT_CHOICE, grain->GetId());
    chosen.SetEventObject(grain);
    chosen.SetInt(2);
    grain->ProcessWindowEvent(chosen);
    EXPECT_EQ(board.grain, Grain::across);
    grain->SetSelection(wxNOT_FOUND);  // no choice is no index
    grain->flush();
    EXPECT_EQ(board.grain, Grain::across);
    EXPECT_EQ(grain->GetSelection(), 2);
}

TEST_F(ValueControlsTest, HiddenControlDoesNotWrite) {
    testing::focusForKeys(name);
    testing::type("Hidden");
    name->Hide();  // the focus leaves a hidden control
    leave();
    EXPECT_EQ(board.name, L"Полка");
    length->ChangeValue(L"10");
    length->Hide();
    length->flush();
    flushValueControls(dialog);
    EXPECT_DOUBLE_EQ(board.length, 0.764);
}

TEST_F(ValueControlsTest, ControlsFollowTheObjectUnlessFocused) {
    testing::focusForKeys(length);
    board.name = L"Стенка";
    board.count = 9;
    board.length = 1.5;
    board.grain = Grain::none;
    board.edged = true;
    board.material.reset();
    idle();
    EXPECT_EQ(name->GetValue(), L"Стенка");
    EXPECT_EQ(count->GetValue(), 9);
    EXPECT_EQ(length->GetValue(), L"764.0");  // the user is typing there
    EXPECT_TRUE(edged->GetValue());
    EXPECT_EQ(material->text()->GetValue(), L"");
}

TEST_F(ValueControlsTest, LookupButtonShowsTheChoiceOrKeepsTheOldOne) {
    const auto oak = board.material;
    const auto click = [&] {
        wxCommandEvent event(wxEVT_BUTTON, material->button()->GetId());
        event.SetEventObject(material->button());
        material->button()->ProcessWindowEvent(event);
    };
    click();  // cancelled
    EXPECT_EQ(chooser->offered, oak);
    EXPECT_EQ(board.material, oak);
    EXPECT_EQ(material->text()->GetValue(), L"ЛДСП Дуб сонома 16");
    chooser->answer = std::make_shared<Material>(L"МДФ Белый глянец 18", 0.018);
    click();
    EXPECT_EQ(board.material, chooser->answer);
    EXPECT_EQ(material->text()->GetValue(), L"МДФ Белый глянец 18");
}

TEST_F(ValueControlsTest, FlushWritesWithoutLeaving) {
    length->ChangeValue(L"600");
    count->SetValue(30);
    flushValueControls(dialog);
    EXPECT_DOUBLE_EQ(board.length, 0.6);
    EXPECT_EQ(board.count, 30);
}

// A command that comes while a control has the keyboard writes that
// control alone, and only when it lies in the window the command is for.
TEST_F(ValueControlsTest, FlushingTheFocusedControlWritesItAlone) {
    length->ChangeValue(L"600");  // left unwritten, as no user leaves a box so
    testing::focusForKeys(count);
    count->SetValue(30);  // as if typed, still focused
    flushFocusedValueControl(name);  // the focus lies outside it
    EXPECT_EQ(board.count, 4);
    flushFocusedValueControl(dialog);
    EXPECT_EQ(board.count, 30);
    EXPECT_DOUBLE_EQ(board.length, 0.764);
}

// Enter on the default button ends the modal dialog before GTK moves the
// focus: the typed value must be in the object when the dialog handles OK.
TEST_F(ValueControlsTest, EnterToOkKeepsTheTypedValue) {
    dialog->Hide();
    double atOk = 0;
    dialog->atOk = [&] { atOk = board.length; };
    dialog->CallAfter([&] {
        testing::focusForKeys(length);
        yieldFor(30);
        testing::type("1200");
        testing::press(WXK_RETURN);
        for (int i = 0; i < 20 && dialog->IsModal(); ++i) yieldFor(25);
        if (dialog->IsModal()) dialog->EndModal(wxID_ABORT);  // Enter did not end it
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_DOUBLE_EQ(atOk, 1.2);
    EXPECT_DOUBLE_EQ(board.length, 1.2);
}

TEST_F(ValueControlsTest, OkButtonFlushesTheFocusedControl) {
    std::int32_t atOk = 0;
    dialog->atOk = [&] { atOk = board.count; };
    testing::focusForKeys(count);
    count->SetValue(25);  // as if typed, still focused
    clickOk();
    EXPECT_EQ(atOk, 25);
}

TEST_F(ValueControlsTest, ScreenshotFormWithEveryControl) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "QZ_SCREENSHOT_DIR is not set";
    board.edged = true;
    elsewhere->ChangeValue(L"Кромка ПВХ 2 мм по длинным сторонам");
    idle();
    wx::testing::saveScreenshot(dialog, "form_every_control");
}

}  // namespace
}  // namespace qz::dpm
