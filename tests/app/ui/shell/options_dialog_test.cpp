// The options dialog under Xvfb: what its controls show, typed values going
// through their fields, OK saving every key and Cancel writing nothing.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/ui/shell/options_dialog.h"
#include "domains/unit_formats.h"
#include "dpm/value_control.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"
#include "tools/text.h"

namespace qz::Tavrin {
namespace {

// Each case gets its own registry and a dialog loaded from it, never shown. Cases put texts into
// the controls, let the dialog read them through values(), save() or a control's flush(), and then
// compare what the controls show with what was kept.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto linear = domains::LinearUnits::fromSettings(registry);
        const auto display = domains::DisplayUnits::fromSettings(registry, linear);
        dialog = new OptionsDialog(OptionsValues::load(registry, linear, display));
    }
    // A top-level wxWidgets window is released with Destroy, not delete, which is why the fixture
    // holds a plain pointer.
    void TearDown() override { dialog->Destroy(); }

    // Only places the text: ChangeValue sends no text event, unlike SetValue, so the field's rules
    // apply later, when the dialog reads its controls or the control is flushed.
    void type(const std::wstring& name, const std::wstring& text) {
        wxTextCtrl* control = dialog->textControl(name);
        ASSERT_NE(control, nullptr) << name;
        control->ChangeValue(text);
    }
    // The name must belong to a text control, as the pointer is used unchecked.
    std::wstring shown(const std::wstring& name) {
        return dialog->textControl(name)->GetValue().ToStdWstring();
    }

    // No file stands behind this path, so the dialog starts from the default values that the cases
    // expect.
    tools::PropertyRegistry registry{L"/nonexistent/properties.xml"};
    OptionsDialog* dialog = nullptr;
};

TEST_F(OptionsDialogTest, ControlsShowTheDefaults) {
    EXPECT_EQ(dialog->GetTitle(), L"Изменение настроек");
    EXPECT_EQ(dialog->powerSlider()->GetValue(), 1);
    EXPECT_EQ(dialog->powerSlider()->GetMax(), 10);
    EXPECT_EQ(dialog->patternCostSlider()->GetValue(), 1);
    EXPECT_EQ(dialog->patternCostSlider()->GetMax(), 2);
    EXPECT_FALSE(dialog->fastAlgorithmCheck()->GetValue());
    EXPECT_EQ(shown(L"minWidth"), L"500");  // metres shown in millimetres
    EXPECT_EQ(shown(L"linearScale"), L"0.001000");
    EXPECT_EQ(shown(L"lengthName"), L"м/п");
    EXPECT_EQ(dialog->partsColorSample()->GetBackgroundColour(), wxColour(192, 223, 192));
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), L"OK");
    EXPECT_EQ(dialog->FindWindow(wxID_CANCEL)->GetLabel(), L"Отменить");
}

// One row: the control's name, the text put into it, and the text it must show once the dialog has
// read it.
struct TypedCase {
    const wchar_t* control;
    const wchar_t* typed;
    const wchar_t* shownAfter;
};

TEST_F(OptionsDialogTest, TypedTextsGoThroughTheirFields) {
    const TypedCase cases[] = {
        {L"minWidth", L"300", L"300"},
        {L"minHeight", L"abc", L"500"},           // no number: ignored
        {L"linearScale", L"0", L"0.000001"},      // below the bound: the bound
        {L"areaScale", L"25", L"10.000000"},      // above the bound: the bound
        {L"linearName", L"см.", L"см."},
    };
    for (const auto& c : cases) type(c.control, c.typed);
    // Must come before the texts are compared: reading the values passes each text through its
    // field and writes the kept value back. Until then minHeight would still show "abc" rather
    // than 500.
    const OptionsValues values = dialog->values();
    for (const auto& c : cases) EXPECT_EQ(shown(c.control), c.shownAfter) << c.control;
    // The typed 300 millimetres are kept as 0.3 metres. The scale typed in the same pass does not
    // take part: with 0.000001 the result would be 0.0003.
    EXPECT_DOUBLE_EQ(values.minWidth, 0.3);
    EXPECT_DOUBLE_EQ(values.minHeight, 0.5);
    EXPECT_DOUBLE_EQ(values.linear.shownScale, 0.000001);
    EXPECT_EQ(values.linear.name, L"см.");
}

// The kit's value controls edit the values: what one writes (as leaving it
// does) is shown back as the values kept it, spins and the check box included.
TEST_F(OptionsDialogTest, ValueControlsWriteAndShowBackWhatIsKept) {
    // Stands for the user leaving the control: flush writes its content to the values and shows
    // back what they kept. The cast fails the case if the named control is not one of the kit's
    // value controls.
    auto flush = [this](const wchar_t* name) {
        auto* control = dynamic_cast<dpm::IValueControl*>(dialog->valueControl(name));
        ASSERT_NE(control, nullptr) << tools::toNarrow(name);
        control->flush();
    };
    dialog->spinControl(L"linearPrecision")->SetValue(4);
    flush(L"linearPrecision");
    EXPECT_EQ(dialog->spinControl(L"linearPrecision")->GetValue(), 4);
    // The rounding reaches the value as well as the text: the typed 0.0100001 is shown as 0.010000
    // and read below as 0.01.
    type(L"linearScale", L"0.0100001");
    flush(L"linearScale");
    EXPECT_EQ(shown(L"linearScale"), L"0.010000");  // six decimals kept
    type(L"minWidth", L"-5");
    flush(L"minWidth");
    EXPECT_EQ(shown(L"minWidth"), L"0");  // the linear format's lower bound

    wxCheckBox* saveOffcuts = dialog->checkControl(L"saveOffcuts");
    ASSERT_NE(saveOffcuts, nullptr);
    EXPECT_EQ(saveOffcuts->GetLabel(), L"Сохранять остатки");
    EXPECT_FALSE(saveOffcuts->GetValue());
    saveOffcuts->SetValue(true);
    // SetValue on a check box sends no event, so the click is made by hand, with the checked state
    // in its integer as a real click carries it.
    wxCommandEvent click(wxEVT_CHECKBOX, saveOffcuts->GetId());
    click.SetEventObject(saveOffcuts);
    click.SetInt(1);
    saveOffcuts->GetEventHandler()->ProcessEvent(click);

    const OptionsValues values = dialog->values();
    EXPECT_EQ(values.linear.precision, 4);
    EXPECT_DOUBLE_EQ(values.linear.shownScale, 0.01);
    EXPECT_DOUBLE_EQ(values.minWidth, 0);
    EXPECT_TRUE(values.saveOffcuts);
    EXPECT_EQ(dialog->spinControl(L"areaPrecision")->GetValue(), 2);
    EXPECT_EQ(dialog->spinControl(L"areaPrecision")->GetMax(), 5);
}

TEST_F(OptionsDialogTest, SaveWritesWhatTheControlsHold) {
    dialog->powerSlider()->SetValue(7);
    // The slider's position is not what gets stored: position 2 is read back below as 1, while
    // power 7 is stored as 7.
    dialog->patternCostSlider()->SetValue(2);
    dialog->fastAlgorithmCheck()->SetValue(true);
    type(L"minHeight", L"250");
    dialog->save(registry);
    // The getters read within the registry's current section, so it has to be set before each
    // group of keys.
    registry.section = L"AlgorithmOptions";
    EXPECT_DOUBLE_EQ(registry.getDouble(L"power", 0), 7);
    EXPECT_DOUBLE_EQ(registry.getDouble(L"patternCost", 0), 1);
    EXPECT_TRUE(registry.getBool(L"fastAlgorithm", false));
    registry.section = L"OffcutOptions";
    EXPECT_DOUBLE_EQ(registry.getDouble(L"minHeight", 0), 0.25);
    registry.section = L"ViewOptions/partsColor";
    // Nothing in this case touched the colour or the font: save writes the unchanged options too.
    EXPECT_EQ(registry.getInt(L"green", 0), 223);
    registry.section = L"ViewOptions/labelsFont";
    EXPECT_EQ(registry.getInt(L"pointSize", 0), 8);
    EXPECT_EQ(registry.getInt(L"weight", 0), 90);  // the legacy code of a normal weight
    // Not installed here, the face is shown in another, yet kept as set.
    EXPECT_EQ(registry.getString(L"faceName", L""), L"Arial");
    EXPECT_EQ(registry.getInt(L"family", 0), 74);
}

TEST(OptionsDialogRunTest, CancelWritesNothingAndOkWritesEveryKey) {
    tools::PropertyRegistry::install(L"/nonexistent/options-test.xml");
    auto& registry = tools::PropertyRegistry::instance();
    // A copy, not a reference, so that it still holds the earlier state when compared after each
    // run of the dialog.
    const auto before = registry.properties();
    // Queues the answer to a dialog that is not open yet. It must be called before
    // runOptionsDialog, whose modal loop runs the queued call; that call looks for the modal
    // options dialog among the top-level windows.
    auto endWith = [](int code) {
        wxTheApp->CallAfter([code] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<OptionsDialog*>(window); dialog && dialog->IsModal()) {
                    // Changed before either ending, so that Cancel has an edit to drop and OK has
                    // one to write.
                    dialog->powerSlider()->SetValue(9);
                    dialog->EndModal(code);
                }
        });
    };
    endWith(wxID_CANCEL);
    EXPECT_FALSE(runOptionsDialog());
    EXPECT_EQ(registry.properties(), before);

    endWith(wxID_OK);
    EXPECT_TRUE(runOptionsDialog());
    registry.section = L"AlgorithmOptions";
    EXPECT_DOUBLE_EQ(registry.getDouble(L"power", 0), 9);
    // The count grows by the full 39 because none of these keys existed before and Cancel added
    // none. An option added to the dialog changes this number.
    EXPECT_EQ(registry.properties().size(), before.size() + 39);  // every key of the four sections
}

}  // namespace
}  // namespace qz::Tavrin
