#include "app/ui/catalogues/rubricator_tree.h"

#include <vector>

#include <wx/accel.h>

#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/rubric_edits.h"
#include "app/ui/context/app_context.h"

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
    Bind(wxEVT_TREE_SEL_CHANGED, &RubricatorTree::onSelChanged, this);
    Bind(wxEVT_MENU, &RubricatorTree::onEnterKey, this, editLabelCommand);
    Bind(wxEVT_CHAR_HOOK, &RubricatorTree::onKeyInEditor, this);
}

RubricatorTree::~RubricatorTree() {
    // The control's own destructor ends a label edit still open, when this
    // part of the tree is gone: a page closed while a folder's name is
    // edited drops the edit, as Escape does, and the tree's handlers are
    // not called on what is left of it.
    Unbind(wxEVT_TREE_END_LABEL_EDIT, &RubricatorTree::onEndLabelEdit, this);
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
        const FlagWhile refilling(refilling_);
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

void RubricatorTree::onSelChanged(wxTreeEvent& event) {
    event.Skip();
    if (refilling_ || !observer_ || !GetSelection().IsOk()) return;
    auto selected = getSelectedRubric();
    observer_->onRubricSelected(selected);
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
    const std::wstring label =
        (event.IsEditCancelled() ? GetItemText(item) : event.GetLabel()).ToStdWstring();
    // The control sets no label of its own after this handler, also when the
    // rename below is refused: the stored name stays shown. A name stored
    // is set here, to sort by it.
    event.Veto();
    if (const auto rubric = rubricOf(item))
        showingStoredFoldersOnRefusal([&] { renameRubric(context_.getDataConnection(), rootRubric_, rubric, label); });
    SetItemText(item, label);
    sortParentOf(item);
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

void RubricatorTree::onEndDrag(wxTreeEvent& event) { dropRubric(draggedItem_, event.GetItem()); }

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
