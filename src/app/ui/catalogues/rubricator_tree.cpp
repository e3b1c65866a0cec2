#include "app/ui/catalogues/rubricator_tree.h"

#include <vector>

#include <wx/accel.h>
#include <wx/timer.h>
#include <wx/textctrl.h>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/ui/context/app_context.h"
#include "dpm/length_limited_text.h"

namespace qz::Tavrin {

namespace {

// Sets a flag for its own lifetime, also when what it spans throws.
class FlagWhile {
public:
    explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagWhile() { flag_ = false; }
    FlagWhile(const FlagWhile&) = delete;
    FlagWhile& operator=(const FlagWhile&) = delete;

private:
    bool& flag_;
};

}  // namespace

RubricatorTree::RubricatorTree(wxWindow* parent, const std::wstring& key,
                               const std::wstring& rootName, IRubricatorTreeObserver* observer,
                               const wxString& name, AppContext& context)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS, wxDefaultValidator, name),
      context_(context),
      observer_(observer),
      rootRubric_(loadRubricRoot(context.getDataConnection(), key, rootName)) {
    fillTree();
    Expand(GetRootItem());
    SelectItem(GetRootItem());  // the folder the grid shows first
    wxAcceleratorEntry enter(wxACCEL_NORMAL, WXK_RETURN, editLabelCommand);
    SetAcceleratorTable(wxAcceleratorTable(1, &enter));

    Bind(wxEVT_TREE_END_LABEL_EDIT, &RubricatorTree::onEndLabelEdit, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &RubricatorTree::onBeginDrag, this);
    Bind(wxEVT_TREE_END_DRAG, &RubricatorTree::onEndDrag, this);
    Bind(wxEVT_TREE_SEL_CHANGING, &RubricatorTree::onSelChanging, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &RubricatorTree::onSelChanged, this);
    Bind(wxEVT_MENU, &RubricatorTree::onEnterKey, this, editLabelCommand);
    Bind(wxEVT_CHAR_HOOK, &RubricatorTree::onKeyInEditor, this);
    Bind(wxEVT_MENU, &RubricatorTree::onChooseFolder, this, chooseFolderCommand);
    Bind(wxEVT_MENU, &RubricatorTree::onRenameFolder, this, renameFolderCommand);
    Bind(wxEVT_MENU, &RubricatorTree::onMoveFolder, this, moveFolderCommand);
    Bind(wxEVT_MENU, &RubricatorTree::onDropRows, this, dropRowsCommand);
}

RubricatorTree::~RubricatorTree() {
    // The control's own destructor ends a label edit still open, when this
    // part of the tree is gone: a page closed while a folder's name is
    // edited drops the edit, as Escape does, and the tree's handlers are
    // not called on what is left of it.
    Unbind(wxEVT_TREE_END_LABEL_EDIT, &RubricatorTree::onEndLabelEdit, this);
    Unbind(wxEVT_TREE_SEL_CHANGING, &RubricatorTree::onSelChanging, this);
    Unbind(wxEVT_TREE_SEL_CHANGED, &RubricatorTree::onSelChanged, this);
}

std::shared_ptr<Rubric> RubricatorTree::rubricOf(const wxTreeItemId& item) const {
    if (!item.IsOk()) return nullptr;
    auto* data = static_cast<RubricTreeItemData*>(GetItemData(item));
    return data ? data->rubric : nullptr;
}

wxTreeItemId RubricatorTree::findRubric(int key) const {
    std::vector<wxTreeItemId> pending{GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        if (!item.IsOk()) continue;
        if (const auto rubric = rubricOf(item); rubric && rubric->peekId() == key) return item;
        wxTreeItemIdValue cookie;
        for (auto child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
            pending.push_back(child);
    }
    return {};
}

std::shared_ptr<Rubric> RubricatorTree::getSelectedRubric() const {
    const wxTreeItemId selected = GetSelection();
    return selected.IsOk() ? rubricOf(selected) : rootRubric_;
}

void RubricatorTree::fillTree() {
    DeleteAllItems();
    const wxTreeItemId root =
        AddRoot(rootRubric_->name, -1, -1, new RubricTreeItemData(rootRubric_));
    fillItems(rootRubric_, root);
}

void RubricatorTree::showStoredFolders() {
    const auto selected = getSelectedRubric();
    const int selectedKey = selected ? selected->peekId() : 0;
    auto stored = loadRubricRoot(context_.getDataConnection(), rootRubric_->root, rootRubric_->name);
    wxTreeItemId shown;
    {
        // The new root comes selected by the control itself, without the
        // event: the rows are made to follow the folder once, below.
        const FlagWhile refilling(selectingItself_);
        rootRubric_ = std::move(stored);
        fillTree();
        Expand(GetRootItem());
        const wxTreeItemId stillStored = selectedKey != 0 ? findRubric(selectedKey) : wxTreeItemId();
        shown = stillStored.IsOk() ? stillStored : GetRootItem();
        EnsureVisible(shown);
        SelectItem(shown);
    }
    if (auto folder = rubricOf(shown); folder && observer_) observer_->onRubricSelected(folder);
}

void RubricatorTree::showingStoredFoldersOnRefusal(const std::function<void()>& edit) {
    try {
        edit();
    } catch (const folder_refused_elsewhere&) {
        // Built again once the control's own event is over: its handler
        // may still hold the item being edited or dragged.
        CallAfter([this] { showStoredFolders(); });
        throw;
    }
}

wxTreeItemId RubricatorTree::appendItem(const wxTreeItemId& parent,
                                        const std::shared_ptr<Rubric>& rubric) {
    return AppendItem(parent, rubric->name, -1, -1, new RubricTreeItemData(rubric));
}

void RubricatorTree::fillItems(const std::shared_ptr<Rubric>& rubric, const wxTreeItemId& item) {
    for (const auto& child : rubric->rubrics)
        if (child) fillItems(child, appendItem(item, child));
    SortChildren(item);
}

int RubricatorTree::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) {
    return compareRubricNames(GetItemText(first).ToStdWstring(), GetItemText(second).ToStdWstring());
}

void RubricatorTree::sortParentOf(const wxTreeItemId& item) {
    const wxTreeItemId parent = GetItemParent(item);
    if (parent.IsOk()) SortChildren(parent);
}

void RubricatorTree::showSelected(const wxTreeItemId& item) {
    const FlagWhile selecting(selectingItself_);
    SelectItem(item);
}

void RubricatorTree::sendCommand(int id, int folderKey, long otherKey, const wxString& text) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetInt(folderKey);
    command.SetExtraLong(otherKey);
    command.SetString(text);
    command.SetEventObject(this);
    HandleWindowEvent(command);
}

void RubricatorTree::onSelChanging(wxTreeEvent& event) {
    // With no folder selected (the selected one deleted) the control selects
    // one itself when idle: let through, lest a failing read be tried again
    // at every idle; its rows follow once it is selected.
    if (selectingItself_ || !GetSelection().IsOk()) return;
    // The item is selected by the command once its rows are read: a read
    // that fails (a lost connection) leaves the tree on the folder whose
    // rows the grid still shows.
    event.Veto();
    if (const auto folder = rubricOf(event.GetItem())) sendCommand(chooseFolderCommand, folder->peekId());
}

void RubricatorTree::onSelChanged(wxTreeEvent& event) {
    event.Skip();
    if (selectingItself_) return;
    if (const auto folder = rubricOf(event.GetItem())) sendCommand(chooseFolderCommand, folder->peekId());
}

void RubricatorTree::onChooseFolder(wxCommandEvent& event) {
    const wxTreeItemId item = findRubric(event.GetInt());
    auto folder = rubricOf(item);
    if (!folder) return;  // no longer shown
    if (observer_) observer_->onRubricSelected(folder);
    showSelected(item);
}

void RubricatorTree::onEnterKey(wxCommandEvent&) {
    // The table sees Enter before the label's editor does: Enter there
    // accepts the edit instead of opening a second editor.
    if (GetEditControl()) {
        enterEndsEdit_ = true;
        EndEditLabel(GetSelection(), false);
        return;
    }
    if (GetSelection().IsOk()) EditLabel(GetSelection());
}

void RubricatorTree::onKeyInEditor(wxKeyEvent& event) {
    // The label's editor takes Enter itself when it has the keyboard, and
    // reports a name accepted unchanged as cancelled, as it does Escape:
    // the key tells the two apart.
    const int key = event.GetKeyCode();
    if (GetEditControl() && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) enterEndsEdit_ = true;
    event.Skip();
}

void RubricatorTree::onEndLabelEdit(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    const bool acceptedByEnter = enterEndsEdit_;
    enterEndsEdit_ = false;
    // Escape: nothing happens, and a new folder stays where it was added
    // until the tree is built again. Enter files the folder by its name,
    // also a name left as it was, which the control reports as cancelled.
    if (event.IsEditCancelled() && !acceptedByEnter) return;
    const wxString label = event.IsEditCancelled() ? GetItemText(item) : event.GetLabel();
    // The control sets no label of its own after this handler, also when the
    // rename is refused: the stored name stays shown. The rename runs once
    // the editor is gone, so that no box shows over the name being typed.
    event.Veto();
    // Left to be destroyed when the loop is idle, which a box's loop may
    // not be at once.
    if (wxTextCtrl* editor = GetEditControl()) editor->Hide();
    if (const auto rubric = rubricOf(item))
        CallAfter([this, key = rubric->peekId(), label] { sendCommand(renameFolderCommand, key, 0, label); });
}

void RubricatorTree::onRenameFolder(wxCommandEvent& event) {
    const wxTreeItemId item = findRubric(event.GetInt());
    const auto rubric = rubricOf(item);
    if (!rubric) return;
    showingStoredFoldersOnRefusal([&] {
        renameRubric(context_.getDataConnection(), rootRubric_, rubric, event.GetString().ToStdWstring());
    });
    // The name as stored, to sort by it.
    SetItemText(item, rubric->name);
    sortParentOf(item);
}

wxTextCtrl* RubricatorTree::EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass) {
    // An editor still open ends first, its name accepted as its focus loss
    // would accept it. Left to that focus loss, which comes once the new
    // editor takes the keyboard, its end made the control forget the new
    // editor too: none was returned, the new one went without its limit and
    // the tree knew of no editor open. (The control has one editor, whatever
    // item is named.)
    if (GetEditControl()) EndEditLabel(wxTreeItemId(), false);
    // A click on the folder the control holds current, the tree focused,
    // has the control edit that folder's name half a second later
    // (wxGenericTreeCtrl's rename timer, which comes back here): an editor
    // opened meanwhile («Добавить группу», Enter) is the one the user types
    // into, and the control's rename would end it and take the name typed.
    if (m_renameTimer) m_renameTimer->Stop();
    wxTextCtrl* editor = wxTreeCtrl::EditLabel(item, textCtrlClass);
    if (editor) dpm::limitTextLength(editor, folderNameWidth);
    return editor;
}

void RubricatorTree::addRubric(const std::wstring& name) {
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk()) return;
    std::shared_ptr<Rubric> made;
    showingStoredFoldersOnRefusal(
        [&] { made = Tavrin::addRubric(context_.getDataConnection(), rootRubric_, rubricOf(selected), name); });
    const wxTreeItemId item = appendItem(selected, made);
    EnsureVisible(item);
    EditLabel(item);
}

void RubricatorTree::deleteSelectedRubric() {
    const wxTreeItemId selected = GetSelection();
    if (!selected.IsOk() || selected == GetRootItem()) return;
    DeletionCheck check;
    if (observer_)
        check = [this](const std::shared_ptr<Rubric>& folder) {
            auto asked = folder;
            observer_->onRubricDeleting(asked);
        };
    // A deletion refused because another desktop deleted a folder goes on to
    // the page's controller, which shows the stored folders with the refusal.
    if (deleteRubric(context_.getDataConnection(), rootRubric_, rubricOf(selected), check)) Delete(selected);
}

void RubricatorTree::onBeginDrag(wxTreeEvent& event) {
    if (event.GetItem() == GetRootItem()) return;  // not allowed: the drag does not start
    draggedItem_ = event.GetItem();
    event.Allow();
}

void RubricatorTree::onEndDrag(wxTreeEvent& event) {
    const auto moved = rubricOf(draggedItem_);
    const auto into = rubricOf(event.GetItem());
    if (moved && into) sendCommand(moveFolderCommand, moved->peekId(), into->peekId());
}

void RubricatorTree::onMoveFolder(wxCommandEvent& event) {
    const wxTreeItemId dragged = findRubric(event.GetInt());
    const wxTreeItemId target = findRubric(static_cast<int>(event.GetExtraLong()));
    if (dragged.IsOk() && target.IsOk()) dropRubric(dragged, target);
}

void RubricatorTree::dropRowsOn(const wxTreeItemId& item) {
    if (const auto folder = rubricOf(item)) sendCommand(dropRowsCommand, folder->peekId());
}

void RubricatorTree::onDropRows(wxCommandEvent& event) {
    auto folder = rubricOf(findRubric(event.GetInt()));
    if (folder && observer_) observer_->onRowsDropped(folder);
}

void RubricatorTree::dropRubric(const wxTreeItemId& dragged, const wxTreeItemId& target) {
    const auto moved = rubricOf(dragged);
    const auto into = rubricOf(target);
    // The items follow the objects once the move is stored: a refused move
    // leaves both as they were, as for the other folder edits.
    bool stored = false;
    showingStoredFoldersOnRefusal(
        [&] { stored = moveRubric(context_.getDataConnection(), rootRubric_, moved, into); });
    if (!stored) return;
    Delete(dragged);
    const wxTreeItemId item = appendItem(target, moved);
    fillItems(moved, item);
    SortChildren(target);
    EnsureVisible(item);
}

}  // namespace qz::Tavrin
