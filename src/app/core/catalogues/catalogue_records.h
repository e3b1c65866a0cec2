#pragma once
// The rules of a catalogue's records written over their own type and given
// to the controller over any record.
#include <functional>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_description.h"

namespace qz::Tavrin::catalogue {

template <class T>
std::shared_ptr<T> recordAs(const Record& record) {
    return std::static_pointer_cast<T>(record);
}

// Shows the record's dialog: true on OK, the record as it was otherwise;
// the dialog asks the step on OK (RecordRules::edit).
template <class T>
using EditRecord = std::function<bool(const std::shared_ptr<T>&, const OkStep&)>;

template <class T>
struct TypedRules {
    std::function<std::shared_ptr<T>()> make = [] { return std::make_shared<T>(); };
    // The name or code a copy marks, and its column's width.
    std::function<std::wstring&(T&)> copyMark;
    int copyMarkWidth;
    // Gives the folder the record was filed in.
    std::function<int(T&, int folderKey)> fileIn = [](T&, int) { return 0; };
    std::function<int(T&)> folderOf = [](T&) { return 0; };
    EditRecord<T> edit;
};

template <class T>
RecordRules recordRules(TypedRules<T> typed) {
    RecordRules rules;
    rules.make = [make = typed.make] { return Record(make()); };
    rules.clone = [](const Record& record) { return Record(recordAs<T>(record)->clone()); };
    rules.copyMark = [mark = typed.copyMark](const Record& record) -> std::wstring& {
        return mark(*recordAs<T>(record));
    };
    rules.copyMarkWidth = typed.copyMarkWidth;
    rules.fileIn = [fileIn = typed.fileIn](const Record& record, int folderKey) {
        return fileIn(*recordAs<T>(record), folderKey);
    };
    rules.folderOf = [folderOf = typed.folderOf](const Record& record) { return folderOf(*recordAs<T>(record)); };
    rules.edit = [edit = typed.edit](const Record& record, const OkStep& onOk) {
        return edit(recordAs<T>(record), onOk);
    };
    // Never drawn here: a new record whose save failed has none to show.
    rules.key = [](const Record& record) { return static_cast<int>(recordAs<T>(record)->peekId()); };
    return rules;
}

}  // namespace qz::Tavrin::catalogue
