#pragma once
// A catalogue page as the controller sees it, without a window: one folder,
// the cursor on a key, Yes to every question; the boxes it shows and the
// saves it keeps for the reopening are written down.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_controller.h"
#include "odbc/odbc_error.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {

class RecordingPageView : public catalogue::CatalogueView {
public:
    bool chooseMode() const override { return false; }
    int selectedKey() const override { return cursorKey; }
    int rowCount() const override { return cursorKey > 0 ? 1 : 0; }
    bool folderSelected() const override { return true; }
    bool folderIsRoot() const override { return false; }
    int selectedFolderKey() override { return folderKey; }
    void refreshRows() override { ++refreshes; }
    void selectByKey(int) override {}
    bool ask(const std::wstring&) override { return true; }
    // The box's text; a database error's with the driver's words after it.
    void showError(const std::exception_ptr& error) override {
        try {
            std::rethrow_exception(error);
        } catch (const odbc::odbc_error& e) {
            boxes.push_back(tools::toWide(e.what()) + L": " + e.getDiagnostics());
        } catch (const std::exception& e) {
            boxes.push_back(tools::toWide(e.what()));
        }
    }
    bool saveOnceReopened(std::function<void()> save) override {
        kept.push_back(std::move(save));
        return true;
    }
    void endChooser() override {}
    void addFolder(const std::wstring&) override {}
    void deleteSelectedFolder() override {}
    void showStoredFolders() override {
        ++storedFoldersShown;
        if (folderOnceStoredShown) folderKey = *folderOnceStoredShown;
    }
    bool storeCursorRow() override { return true; }
    void appendRow(int) override {}
    void deleteCursorRow() override {}

    int cursorKey = -1;
    int folderKey = 0;
    // The folder the tree selects once it shows the stored folders (the top
    // one when the selected folder is gone), if not the same.
    std::optional<int> folderOnceStoredShown;
    int refreshes = 0;
    int storedFoldersShown = 0;
    std::vector<std::wstring> boxes;
    std::vector<std::function<void()>> kept;
};

}  // namespace qz::Tavrin::testing
