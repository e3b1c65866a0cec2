#pragma once
// The folder tree on the left of a catalogue panel: shows one catalogue's
// rubrics sorted by name; the user selects, adds, renames (label editing,
// Enter), deletes and drags folders. Every change is saved at once; errors
// and refusals reach the application's dispatcher.
#include <functional>
#include <memory>
#include <string>

#include <wx/treectrl.h>

#include "app/core/catalogues/rubric.h"

namespace qz::Tavrin {

class AppContext;

// What the tree and the grid's drag agent tell their panel.
class IRubricatorTreeObserver {
public:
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

    void fillTree();
    // The folders read anew from the database; the selected folder stays
    // selected where it is still stored, the top folder otherwise, and the
    // observer is told the folder selected (the grid shows its rows).
    void showStoredFolders();

    // Enter on the tree: edit the selected folder's name.
    static constexpr int editLabelCommand = 4097;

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

    void onEndLabelEdit(wxTreeEvent& event);
    void onBeginDrag(wxTreeEvent& event);
    void onEndDrag(wxTreeEvent& event);
    void onSelChanged(wxTreeEvent& event);
    void onEnterKey(wxCommandEvent& event);
    void onKeyInEditor(wxKeyEvent& event);

    AppContext& context_;
    IRubricatorTreeObserver* observer_;
    std::shared_ptr<Rubric> rootRubric_;
    wxTreeItemId draggedItem_;
    bool enterEndsEdit_ = false;  // while Enter, not Escape, ends the label's edit
    bool refilling_ = false;      // while the stored folders are shown anew
};

}  // namespace qz::Tavrin
