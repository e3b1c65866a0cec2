#pragma once
// What the folder tree does to a catalogue's rubrics, apart from its window:
// each change is saved at once; the tree control mirrors the objects.
#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/rubric.h"

namespace qz::Tavrin {

// The rubric under root whose list holds child; empty for root itself or a
// rubric not in the tree.
std::shared_ptr<Rubric> findParent(const std::shared_ptr<Rubric>& root, const Rubric* child);

// Every edit here writes only what it changes: a new folder its row and its
// link under its parent, a rename the folder's name, a move the folder's
// link, a deletion the rows of the folders stored under the deleted one and
// their links. It runs as one write of the user's (runUserWrite) that first
// locks the catalogue's top folder, reads the stored folders and checks the
// folders it acts on against root's tree, the tree this desktop shows: one
// that another desktop deleted refuses the edit with folder_deleted_elsewhere,
// one renamed or moved there with folder_changed_elsewhere (record_refusals.h);
// nothing is then stored and the objects stay as they were. The objects
// change only once the edit is stored. A name is stored and kept cut to
// folderNameWidth characters.

// Appends a folder named name to parent (a folder of root's tree) and
// stores it; parent must be stored as shown.
std::shared_ptr<Rubric> addRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                                  const std::shared_ptr<Rubric>& parent, const std::wstring& name);
// A new name for a folder of root's tree, stored; false (and nothing saved)
// when the name is the same. The folder must be stored as shown.
bool renameRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const std::wstring& name);

// Asked of every folder about to be deleted, inside the deleting write
// (what it reads on the data connection is read in that write); throwing
// refuses the deletion.
using DeletionCheck = std::function<void(const std::shared_ptr<Rubric>&)>;
// Deletes rubric with its subtree after check passed for each of its
// descendants (depth first) and itself, asked once the rows of the folders
// were locked; the first refusal, of the check or of the database, leaves
// everything as it was and goes on to the caller. The folder must be stored
// as shown, and the folders stored under it must be those shown under it,
// each where and as it is shown. The root is never deleted: false.
bool deleteRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const DeletionCheck& check);

// Whether dragged may be dropped on target: not the root, not onto no
// folder, not into itself or its own subtree.
bool canDropRubric(const std::shared_ptr<Rubric>& root, const std::shared_ptr<Rubric>& dragged,
                   const std::shared_ptr<Rubric>& target);
// Moves dragged with its subtree to the end of target's list, storing its
// link alone; false when the drop is refused. Both folders must be stored as
// shown, and the folders above target where they are shown.
bool moveRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                const std::shared_ptr<Rubric>& dragged, const std::shared_ptr<Rubric>& target);

// The tree's order of sibling names: the user's collation without regard to
// case; Russian alphabetical order also where no Russian locale exists
// ("Ё" with "Е"). Negative, 0 or positive.
int compareRubricNames(const std::wstring& first, const std::wstring& second);

// A press on a grid row becomes a drag once the pointer moved more than 5
// pixels along either axis.
bool startsRowDrag(int dx, int dy);

}  // namespace qz::Tavrin
