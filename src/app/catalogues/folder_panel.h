#pragma once
// A catalogue page whose records lie in folders: the folder tree on the
// left of a splitter, the grid of the selected folder's records on the
// right, the folder tools before the record tools, and a grid row dragged
// onto a folder moving its record there. Products, materials, part schemes
// and sheet stock each derive one.
#include <memory>
#include <string>

#include "app/catalogues/catalogue_panel.h"
#include "app/catalogues/rubricator_tree.h"

class wxSplitterWindow;

namespace qz::Tavrin {

class GridToRubricatorTreeDnDAgent;

// What tells one folder catalogue from another.
struct FolderCatalogue {
    const wchar_t* key;       // of the root folder, "items"
    const wchar_t* rootName;  // "Изделия", translated
    const wchar_t* table;     // of the records, "Item"
    const wchar_t* section;   // of the sash position, "ItemsPanel"
};

class FolderCataloguePanel : public CataloguePanel, public IRubricatorTreeObserver {
public:
    ~FolderCataloguePanel() override;

    RubricatorTree* getTree() const { return tree_; }
    wxSplitterWindow* getSplitter() const { return splitter_; }
    GridToRubricatorTreeDnDAgent* getDragAgent() const { return agent_; }

    void onRubricSelected(std::shared_ptr<Rubric>& rubric) override;
    // Refuses a folder that holds records.
    void onRubricDeleting(std::shared_ptr<Rubric>& rubric) override;
    // Moves the record of the cursor's row into the folder.
    void onRowsDropped(std::shared_ptr<Rubric>& rubric) override;

protected:
    FolderCataloguePanel(wxWindow* parent, bool chooseMode, const FolderCatalogue& catalogue);

    // The columns "id" and "rubricId", the filter on the root folder (made
    // when the database has none).
    void addFolderColumns();
    // Toolbar (folder tools, then recordTools), splitter with tree and grid,
    // the sash where it was left, the keys and the drag agent.
    void createFolderControls(const std::wstring& header, const std::vector<CatalogueTool>& recordTools);

    // The folder's key new records get.
    std::int32_t selectedFolderKey() const;

    std::optional<bool> isCommandEnabled(int id) override;
    void onCommand(int id) override;
    // The commands of the records (all but the folder tools).
    virtual void onRecordCommand(int id) = 0;
    // Puts the record of the cursor's row into the folder and saves it.
    virtual void moveSelectedRecord(std::int32_t folderKey) = 0;
    // Add, Open and Copy have a record dialog to open.
    virtual bool hasRecordDialog() const { return true; }

    std::shared_ptr<odbc::LongDataHolder> rubricFilter;

private:
    FolderCatalogue catalogue_;
    RubricatorTree* tree_ = nullptr;
    wxSplitterWindow* splitter_ = nullptr;
    GridToRubricatorTreeDnDAgent* agent_ = nullptr;
};

}  // namespace qz::Tavrin
