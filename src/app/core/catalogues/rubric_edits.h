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

// Appends a folder named name to parent (a folder of root's tree) and
// stores it; a refused save leaves parent as it was.
std::shared_ptr<Rubric> addRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                                  const std::shared_ptr<Rubric>& parent, const std::wstring& name);
// A new name for a folder of root's tree, stored; false (and nothing saved)
// when the name is the same. A refused save leaves the stored name in rubric.
bool renameRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const std::wstring& name);

// Asked of every folder about to be deleted, inside the deleting write
// (what it reads on the data connection is read in that write); throwing
// refuses the deletion.
using DeletionCheck = std::function<void(const std::shared_ptr<Rubric>&)>;
// Deletes rubric with its subtree after check passed for each of its
// descendants (depth first) and itself, asked once the rows of the folders
// were locked; the first refusal, of the check or of the database, leaves
// everything as it was and goes on to the caller. The root is never
// deleted: false.
//
// Every edit here is refused with folder_deleted_elsewhere, nothing stored
// and the objects as they were, when a folder it writes (the edited one, its
// subtree, the deleted ones; for a move, any folder of the tree) is no
// longer stored: another desktop deleted it (saveRubricTree).
bool deleteRubric(odbc::Connection& data, const std::shared_ptr<Rubric>& root,
                  const std::shared_ptr<Rubric>& rubric, const DeletionCheck& check);

// Whether dragged may be dropped on target: not the root, not onto no
// folder, not into itself or its own subtree.
bool canDropRubric(const std::shared_ptr<Rubric>& root, const std::shared_ptr<Rubric>& dragged,
                   const std::shared_ptr<Rubric>& target);
// Moves dragged with its subtree to the end of target's list and saves the
// whole tree, both lists in one transaction; false when the drop is refused.
// A refused save leaves dragged in its place in its old list.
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
