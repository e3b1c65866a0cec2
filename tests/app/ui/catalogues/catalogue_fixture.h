#pragma once
// The catalogue pages on a fresh database of each backend: an application
// shell opened as at start-up, a frame that hosts one page, the recording
// message sink, and helpers to answer a modal dialog once it shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "app/core/catalogues/rubric.h"
#include "app/core/database/app_database_fixture.h"
#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "app/ui/catalogues/rubricator_tree.h"
#include "app/ui/shell/application_shell.h"
#include "app/ui/shell/page_makers.h"
#include "app/ui/shell/shell_fixture.h"
#include "dpm/data_grid.h"
#include "dpm/lookup_chooser.h"
#include "dpm/value_lookup_control.h"
#include "odbc_dpm/odbc_data_source.h"
#include "support/recording_message_sink.h"
#include "support/wx_test.h"
#include "tools/property_registry.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {

// Runs action on the first modal dialog of type T once it shows; the action ends it.
template <class T>
void whenModal(std::function<void(T&)> action, int tries = 300) {
    wxTheApp->CallAfter([action, tries] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
                wx::testing::yieldFor(30);
                action(*dialog);
                return;
            }
        if (tries > 0) {
            wxMilliSleep(10);
            whenModal<T>(action, tries - 1);
        }
    });
}

// Runs action on the Panel of the first modal chooser once it shows; the
// action ends the chooser.
template <class Panel>
void whenChooserShown(std::function<void(Panel&, dpm::LookupChooserDialog&)> action) {
    whenModal<dpm::LookupChooserDialog>([action](dpm::LookupChooserDialog& chooser) {
        Panel* panel = nullptr;
        for (wxWindow* child : chooser.GetChildren())
            if (auto* shown = dynamic_cast<Panel*>(child)) panel = shown;
        ASSERT_NE(panel, nullptr);
        action(*panel, chooser);
    });
}

// Chooses the row of the chooser's grid once it shows, as "Выбрать" does.
template <class Panel>
void chooseRowWhenShown(int row = 0) {
    whenChooserShown<Panel>([row](Panel& panel, dpm::LookupChooserDialog& chooser) {
        panel.getGrid()->SetGridCursor(row, 0);
        chooser.EndModal(wxID_OK);
    });
}

// Presses the "..." button of a lookup control, as a click does.
inline void pressButtonOf(dpm::LookupControl* lookup) {
    wxCommandEvent click(wxEVT_BUTTON, lookup->button()->GetId());
    click.SetEventObject(lookup->button());
    lookup->button()->GetEventHandler()->ProcessEvent(click);
}

// The first item of the tree, depth first, whose text is name; invalid when none.
inline wxTreeItemId itemNamed(wxTreeCtrl* tree, const wxString& name,
                              wxTreeItemId from = wxTreeItemId()) {
    if (!from.IsOk()) from = tree->GetRootItem();
    if (tree->GetItemText(from) == name) return from;
    wxTreeItemIdValue cookie;
    for (auto child = tree->GetFirstChild(from, cookie); child.IsOk();
         child = tree->GetNextChild(from, cookie))
        if (auto found = itemNamed(tree, name, child); found.IsOk()) return found;
    return {};
}

inline void installScratchSettings() {
    const wxString path = wxFileName::CreateTempFileName("qzcatalogue");
    wxRemoveFile(path);
    tools::PropertyRegistry::install(path.ToStdWstring());
}

// Saves a record as a catalogue page does, through the shell's registry of live objects.
template <class C>
void saveRecord(ApplicationShell& shell, std::shared_ptr<typename C::Type> object) {
    odbc::Transaction transaction(shell.getDataConnection());
    odbc_persistence::OutputODBCSerializer serializer(shell.getDataConnection(),
                                                      shell.getValueRegistry(), nullptr);
    odbc_persistence::saveValue(meta::SPClass<C>::instance(), serializer, &object);
    transaction.commit();
}

// The main frame with the catalogue pages registered, opened from its selector.
class CataloguePagesShellTest : public ShellTest {
protected:
    void SetUp() override {
        installScratchSettings();
        ShellTest::SetUp();
    }
    void addPages(PageMakers& makers) override { addCataloguePages(makers, *shell); }

    template <class Panel>
    Panel* openPage(int itemId) {
        wxCommandEvent click(wxEVT_BUTTON, itemId);
        click.SetEventObject(frame->selector());
        frame->selector()->GetEventHandler()->ProcessEvent(click);
        wx::testing::yieldFor(50);
        return dynamic_cast<Panel*>(frame->page());
    }

    template <class C>
    void save(std::shared_ptr<typename C::Type> object) {
        saveRecord<C>(*shell, std::move(object));
    }

};

template <class Backend>
class CatalogueTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        pvn::testing::setUpModel();
        DatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        installScratchSettings();
        shell = std::make_unique<ApplicationShell>(this->folderText());
        shell->openDatabase();
        host = new wxFrame(nullptr, wxID_ANY, wxS("catalogue"), wxDefaultPosition, wxSize(900, 600));
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
        host->Show();
    }

    void TearDown() override {
        if (host) host->Destroy();
        wx::testing::yieldFor(20);
        shell.reset();
        DatabaseTest<Backend>::TearDown();
    }

    template <class Panel>
    Panel* open(bool chooseMode = false) {
        auto* panel = new Panel(host, chooseMode, *shell);
        host->GetSizer()->Add(panel, 1, wxEXPAND);
        host->Layout();
        wx::testing::yieldFor(30);
        return panel;
    }

    template <class C>
    void save(std::shared_ptr<typename C::Type> object) {
        saveRecord<C>(*shell, std::move(object));
    }

    static constexpr bool sqlite = std::is_same_v<Backend, SqliteBackend>;
    // This desktop gives up a wait for another desktop's lock after about a
    // second (each attempt of a write), not the program's several. Before
    // a page is opened: its connection is made anew.
    void waitForLocksAboutASecond() {
        if constexpr (sqlite)
            writeDsnFile(this->scratch, {"Driver=SQLite3", "Database=" + this->backend.databaseFile.string(),
                                         "FKSupport=1", "Timeout=1000"});
        shell->data().serverWaitLimits.lockWaitMs = 1000;
        shell->data().reopenConnections();
    }

    // Loaded afresh from the rows, past the live objects.
    template <class C>
    std::shared_ptr<typename C::Type> loadFresh(std::int32_t key) {
        return loadFreshOn<C>(*this->connection, key);
    }

    int rows(const std::wstring& table) {
        const int count = this->countRows(*this->connection, table);
        this->connection->commit();
        return count;
    }

    static void command(CataloguePanel* panel, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    static wxString cell(CataloguePanel* panel, int row, int col) {
        return panel->getRowSource().GetValue(row, col);
    }
    // The tool's state after the toolkit's update-UI pass.
    static bool toolEnabled(CataloguePanel* panel, int id) {
        panel->getToolbar()->UpdateWindowUI();
        return panel->getToolbar()->GetToolEnabled(id);
    }

    std::vector<std::wstring> errors() const {
        std::vector<std::wstring> texts;
        for (const auto& m : messages.messages)
            if (!m.question) texts.push_back(m.text);
        return texts;
    }

    wx::testing::RecordingMessageSink messages;
    std::unique_ptr<ApplicationShell> shell;
    wxFrame* host = nullptr;
};

}  // namespace qz::Tavrin::testing
