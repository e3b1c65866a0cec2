#pragma once
// A folder catalogue whose records are kept through a record dialog: Add
// files a new record in the selected folder, Open loads the cursor's record,
// Copy edits a copy of it (a new row once saved), each through the dialog
// and saved on OK; Delete asks first; a row dropped on a folder moves its
// record there. C: the record's class descriptor.
#include <memory>

#include "app/catalogues/catalogue_commands.h"
#include "app/catalogues/catalogue_store.h"
#include "app/catalogues/folder_panel.h"
#include "domains/string_domain.h"

namespace qz::Tavrin {

// The translated "[Копия] " before text, cut to the format's width.
std::wstring copyText(const std::wstring& text, const domains::StringDomain& format);

template <class C>
class RecordFolderPanel : public FolderCataloguePanel {
public:
    using Record = typename C::Type;

    // The record of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    std::shared_ptr<Record> loadSelected() {
        const std::int32_t key = getSelectedId();
        if (key <= 0) return nullptr;
        return loadCatalogueRecord<C>(applicationCatalogue(), key);
    }

    // The dialog over the record; OK saves it and selects its row.
    void editObject(std::shared_ptr<Record> record) {
        if (editRecord(record)) saveAndSelect(meta::SPClass<C>::instance(), &record, *record);
    }

protected:
    RecordFolderPanel(wxWindow* parent, bool chooseMode, const FolderCatalogue& catalogue,
                      const wchar_t* deleteQuestion)
        : FolderCataloguePanel(parent, chooseMode, catalogue), deleteQuestion_(deleteQuestion) {}

    // A record in its default state.
    virtual std::shared_ptr<Record> newRecord() = 0;
    // Marks a copy as one ("[Копия] " before its name or code).
    virtual void markCopy(Record& copy, const Record& original) = 0;
    // Files the record in the folder of that key.
    virtual void fileIn(Record& record, std::int32_t folderKey) = 0;
    // Shows the record's dialog; true on OK, the record as it was otherwise.
    virtual bool editRecord(const std::shared_ptr<Record>& record) = 0;

    void onRecordCommand(int id) override {
        switch (id) {
            case catalogue::addRecord: {
                auto record = newRecord();
                fileIn(*record, selectedFolderKey());
                editObject(record);
                return;
            }
            case catalogue::openRecord:
                if (auto record = loadSelected()) editObject(record);
                return;
            case catalogue::copyRecord:
                if (auto record = loadSelected()) {
                    std::shared_ptr<Record> copy = record->clone();
                    markCopy(*copy, *record);
                    editObject(copy);
                }
                return;
            case catalogue::deleteRecord:
                deleteSelectedRecord(meta::SPClass<C>::instance(), deleteQuestion_);
                return;
            default:
                return;
        }
    }

    void moveSelectedRecord(std::int32_t folderKey) override {
        auto record = loadSelected();
        if (!record) return;
        fileIn(*record, folderKey);
        saveAndSelect(meta::SPClass<C>::instance(), &record, *record);
    }

private:
    const wchar_t* deleteQuestion_;
};

}  // namespace qz::Tavrin
