#pragma once
// What tells one catalogue from another, as plain values: the rows it lists
// (table, query, columns), the header and tools with their keys and tips,
// its folder root or none, the delete question, and how a record is made,
// copied, filed and edited. The one catalogue window and its controller are
// built from it; nothing here knows a window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::Tavrin::catalogue {

// A record of the catalogue, whatever its type; the rules below know it.
using Record = std::shared_ptr<void>;

// How a value of a column is read and shown.
enum class ColumnType { integer, text, real, flag };
enum class Format {
    hidden,          // read, not shown
    catalogueCode,   // 0 to 20 characters
    catalogueName,   // 0 to 127 characters
    partCode,
    partName,
    shortName,       // 0 to 63 characters
    stockCode,
    length,          // metres shown in the length unit
    smallLength,     // millimetres
    pieces,
    materialClass,   // "Листовой,Кромочный,Фурнитура или полуфабрикат"
    orderCode,
    customer,
    orderState,      // "Ожидает,Передан в производство,Готов"
    flag,
};

struct Column {
    std::wstring name;
    ColumnType type = ColumnType::text;
    Format format = Format::hidden;
    std::wstring title = {};  // translated when shown
    int width = 63;      // characters of a text column, as its table gives it
    int sortPosition = 0;
    bool editable = false;  // in a grid edited in place
    bool descending = false;
};

enum class Key { insert, del, enter };
enum class Modifier { none, shift };

struct Tool {
    int command = 0;  // 0: a separator
    std::wstring bitmap;
    std::wstring tip;  // translated when shown
};

struct KeyBinding {
    Modifier modifier;
    Key key;
    int command;
};

// A named parameter of the query (an integer or a flag), with its first value.
struct Parameter {
    std::wstring name;
    int value = 0;
    ColumnType type = ColumnType::integer;
};

// A check box after the tools that sets a parameter of the query to 1 or 0.
struct ParameterCheck {
    int id;
    std::wstring label;  // translated when shown
    std::wstring parameter;
};

struct Folders {
    std::wstring key;       // of the root folder, "items"
    std::wstring rootName;  // "Изделия", translated
    std::wstring section;   // of the sash position, "ItemsPanel"
    // Counts the records of a folder ("idCount", ?rubricId?); a folder that
    // holds any cannot be deleted.
    std::wstring countQuery;
};

// The grid's (or the folder splitter's) margin of 3 pixels: on its left, on
// its left, right and bottom, or on every side (the toolbar then keeps none
// below it, the grid's top margin standing for it).
enum class GridMargin { left, sides, all };

// Where the keys act: while the focus is in the grid (the folder tree keeps
// its own keys), or anywhere in the window that hosts the catalogue, such as
// a dialog with buttons of its own.
enum class KeyScope { grid, host };

// An id of the catalogue's own (of a tool, a key or the hosting dialog's
// button) that gives one of the catalogue commands (catalogue_commands.h).
struct CommandId {
    int id;
    int command;
};

// Records kept through a dialog, or rows edited in place in the grid.
enum class Editing { dialog, inPlace };

// What a record's dialog does on OK once the record holds what was typed
// (the record's save): false keeps the dialog open with it, the reason
// shown; empty: nothing.
using OkStep = std::function<bool()>;

// How a record is made, copied, filed and edited (dialog catalogues).
struct RecordRules {
    std::function<Record()> make;
    // A copy of the record: a new record without a key, with the same fields.
    std::function<Record(const Record&)> clone;
    // The text a copy marks with "[Копия] " (a name or a code) and its
    // column's width.
    std::function<std::wstring&(const Record&)> copyMark;
    int copyMarkWidth = 63;
    // Files the record in the folder; gives the folder it was filed in.
    std::function<int(const Record&, int folderKey)> fileIn;
    // The folder the record is filed in, 0 for none.
    std::function<int(const Record&)> folderOf;
    // Shows the record's dialog: true on OK; the record as it was otherwise.
    // The dialog asks the step on OK, once what was typed is in the record.
    std::function<bool(const Record&, const OkStep&)> edit;
    // The record's key, 0 for one that has none yet.
    std::function<int(const Record&)> key;
};

struct Description {
    std::wstring table;
    std::wstring header;    // " Справочник: Изделия ", translated
    std::wstring keyTitle;  // of the key field, "Внутренний код"
    // The columns of the query; the first is the key "id".
    std::vector<Column> columns;
    // Empty: the SELECT built over the columns, ordered by their sort
    // positions, of the rows whose columns equal the values they hold and
    // that meet the condition, when there is one.
    std::wstring query;
    std::wstring condition;
    std::vector<Parameter> parameters;
    std::optional<ParameterCheck> check;
    std::vector<Tool> tools;
    std::vector<KeyBinding> keys;
    KeyScope keyScope = KeyScope::grid;
    // Empty: the tools and keys carry the catalogue commands' own ids.
    // Otherwise the ids the catalogue numbers its commands with, and no
    // other id is a command of it.
    std::vector<CommandId> commandIds;
    std::optional<Folders> folders;
    GridMargin gridMargin = GridMargin::left;
    Editing editing = Editing::dialog;
    std::wstring deleteQuestion;
    RecordRules records;
    // In-place catalogues: the key of a new row.
    std::function<int()> newKey;
};

}  // namespace qz::Tavrin::catalogue
