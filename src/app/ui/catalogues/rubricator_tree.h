#pragma once
// The folder tree on the left of a catalogue panel: shows one catalogue's
// rubrics sorted by name; the user selects, adds, renames (label editing,
// Enter), deletes and drags folders. Every change is saved at once; errors
// and refusals reach the application's dispatcher. What the user does in
// the tree (a folder chosen, renamed or dragged, the grid's row dropped on
// a folder) runs as a command sent from the tree, naming the folders by
// their keys: an action of the user like a tool's, which the program runs
// once more on a page made anew after a lost connection.
#include <functional>
#include <memory>
#include <string>

#include <wx/treectrl.h>

#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/stored_folders.h"

namespace qz::Tavrin {

class AppContext;

// What the tree and the grid's drag agent tell their panel.
class IRubricatorTreeObserver {
public:
    // The grid shows the folder's rows. Asked before the tree selects a
    // folder the user chose: throwing leaves the tree on the one selected before.
    virtual void onRubricSelected(std::shared_ptr<Rubric>& rubric) = 0;
    // Called for each folder about to be deleted; throwing refuses it.
    virtual void onRubricDeleting(std::shared_ptr<Rubric>& rubric) = 0;
    virtual void onRowsDropped(std::shared_ptr<Rubric>& rubric) = 0;

protected:
    ~IRubricatorTreeObserver() = default;
};

class RubricTreeItemData : public wxTreeItemData {
public:
    explicit RubricTreeItemData(std::shared_ptr<Rubric> rubric) : rubric(std::move(rubric)) {}
    std::shared_ptr<Rubric> rubric;
};

class RubricatorTree : public wxTreeCtrl {
public:
    // Loads (or makes) the catalogue's root; its errors leave the constructor.
    // The folders are read and written on the context's data connection.
    RubricatorTree(wxWindow* parent, const std::wstring& key, const std::wstring& rootName,
                   IRubricatorTreeObserver* observer, const wxString& name, AppContext& context);
    ~RubricatorTree() override;

    const std::shared_ptr<Rubric>& getRootRubric() const { return rootRubric_; }
    IRubricatorTreeObserver* observer() const { return observer_; }
    // The selected item's rubric, the root when none is selected.
    std::shared_ptr<Rubric> getSelectedRubric() const;
    std::shared_ptr<Rubric> rubricOf(const wxTreeItemId& item) const;
    // The item of the folder with that key; not IsOk() when none has it.
    wxTreeItemId findRubric(int key) const;

    // Under the selected folder; its label is then edited at once.
    void addRubric(const std::wstring& name);
    void deleteSelectedRubric();
    // Moves the folder of dragged under target (the end of a drag).
    void dropRubric(const wxTreeItemId& dragged, const wxTreeItemId& target);

    // Selects the item without telling the observer: the caller shows its rows.
    void showSelected(const wxTreeItemId& item);
    // The grid's cursor row dropped on the folder of item.
    void dropRowsOn(const wxTreeItemId& item);

    // The label's editor takes no more than a stored name holds, and the
    // first line of a paste; an editor still open is ended first, its name
    // accepted as when it loses the focus, and the rename of a folder
    // clicked again that the control has pending is dropped.
    wxTextCtrl* EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass = wxCLASSINFO(wxTextCtrl)) override;

    void fillTree();
    // The folders read anew from the database; the selected folder stays
    // selected where it is still stored, the top folder otherwise, and the
    // observer is told the folder selected (the grid shows its rows).
    void showStoredFolders();

    // Enter on the tree: edit the selected folder's name.
    static constexpr int editLabelCommand = 4097;
    // The tree's own commands; the int names a folder by its key, a move's
    // target in the extra long, a rename's name in the string.
    static constexpr int chooseFolderCommand = 4110;
    static constexpr int renameFolderCommand = 4111;
    static constexpr int moveFolderCommand = 4112;
    static constexpr int dropRowsCommand = 4113;

protected:
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;

private:
    void fillItems(const std::shared_ptr<Rubric>& rubric, const wxTreeItemId& item);
    wxTreeItemId appendItem(const wxTreeItemId& parent, const std::shared_ptr<Rubric>& rubric);
    void sortParentOf(const wxTreeItemId& item);
    // Runs a folder edit; one refused because another desktop deleted a
    // folder it writes goes on to the caller (the dispatcher shows it), and
    // the tree then shows the stored folders.
    void showingStoredFoldersOnRefusal(const std::function<void()>& edit);

    // Sent from the tree as the user's command.
    void sendCommand(int id, int folderKey, long otherKey = 0, const wxString& text = wxString());

    void onEndLabelEdit(wxTreeEvent& event);
    void onBeginDrag(wxTreeEvent& event);
    void onEndDrag(wxTreeEvent& event);
    void onSelChanging(wxTreeEvent& event);
    void onSelChanged(wxTreeEvent& event);
    void onEnterKey(wxCommandEvent& event);
    void onKeyInEditor(wxKeyEvent& event);
    void onChooseFolder(wxCommandEvent& event);
    void onRenameFolder(wxCommandEvent& event);
    void onMoveFolder(wxCommandEvent& event);
    void onDropRows(wxCommandEvent& event);

    AppContext& context_;
    IRubricatorTreeObserver* observer_;
    std::shared_ptr<Rubric> rootRubric_;
    wxTreeItemId draggedItem_;
    bool enterEndsEdit_ = false;  // while Enter, not Escape, ends the label's edit
    bool selectingItself_ = false;  // while the tree selects an item without the command
};

}  // namespace qz::Tavrin
