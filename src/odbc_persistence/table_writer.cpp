/*
 * Builds multi-row statements for one table and runs them group by group. The public methods split
 * their rows or keys into groups, batch() finds or makes the statement for that kind and group
 * size, and the values are put into its holders before it is executed. Statements are kept for
 * reuse, so a long list costs one text for the full groups and one for the remainder. Clearing
 * statements also depend on cleared_, which must be set before they are made.
 */
#include "odbc_persistence/table_writer.h"

#include <cfloat>
#include <climits>

#include "tools/errors.h"

namespace qz::odbc_persistence {
namespace {

// A holder of the column's type under another name, for one row of a batch.
std::shared_ptr<odbc::IDataHolder> holderLike(const odbc::IDataHolder& column, const std::wstring& name) {
    // Only a text column hands on its own domain; the numeric holders get the full range of their
    // type, so the batch narrows no value the column's holder could carry.
    if (const auto* text = dynamic_cast<const odbc::StringDataHolder*>(&column))
        return std::make_shared<odbc::StringDataHolder>(name, text->getDomain());
    if (dynamic_cast<const odbc::LongDataHolder*>(&column))
        return std::make_shared<odbc::LongDataHolder>(name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    if (dynamic_cast<const odbc::DoubleDataHolder*>(&column))
        return std::make_shared<odbc::DoubleDataHolder>(
            name, domains::FloatingPointDomain(5, name, DBL_MIN, -DBL_MAX, DBL_MAX, 1.0));
    if (dynamic_cast<const odbc::FloatDataHolder*>(&column))
        return std::make_shared<odbc::FloatDataHolder>(
            name, domains::SingleFloatingPointDomain(5, name, FLT_MIN, -FLT_MAX, FLT_MAX, 1.0f));
    if (dynamic_cast<const odbc::BoolDataHolder*>(&column)) return std::make_shared<odbc::BoolDataHolder>(name);
    QZ_THROW(std::logic_error, L"Неизвестный простой тип");
}

std::wstring join(const std::vector<std::wstring>& items) {
    std::wstring result;
    for (std::size_t i = 0; i < items.size(); ++i) result += (i ? L", " : L"") + items[i];
    return result;
}

}  // namespace

TableWriter::TableWriter(const odbc::Recordset& layout)
    : connection_(layout.getConnection()), table_(layout.getTableName()) {
    // The key must stand first: text() takes the first column as the key, and statements by key
    // bind that column alone.
    QZ_ASSERT(layout.getColumnsNumber() > 0 && layout.getColumn(0)->primaryKey);
    for (int i = 0; i < layout.getColumnsNumber(); ++i) {
        const odbc::IDataHolder& column = *layout.getColumn(i)->holder;
        columns_.push_back(holderLike(column, column.getName()));
    }
    // The division rounds down: 10 columns give 99 rows, 990 values. A table of more than 999
    // columns would give 0, and write() would never advance, hence at least 1.
    rowsPerStatement_ = std::max<std::size_t>(1, maxValuesPerStatement / columns_.size());
}

TableWriter::Batch& TableWriter::batch(Kind kind, std::size_t rows) {
    // An entry that is not there yet is created empty, and its null statement tells that it has
    // still to be built. References into a std::map stay valid when others are added.
    Batch& made = batches_[{kind, rows}];
    if (made.statement) return made;
    made.statement = std::make_unique<odbc::Statement>(connection_);
    const bool keysOnly = kind == removeKind || kind == clearKind;
    const std::size_t columns = keysOnly ? 1 : columns_.size();
    for (std::size_t row = 0; row < rows; ++row) {
        std::vector<odbc::IDataHolder*>& holders = made.rows.emplace_back();
        for (std::size_t column = 0; column < columns; ++column) {
            const odbc::IDataHolder& like = *columns_[column];
            // The row number keeps the names apart within one statement: the key of the first two
            // rows is bound as "id.0" and "id.1".
            auto holder = holderLike(like, like.getName() + L"." + std::to_wstring(row));
            made.statement->addParameter(holder);  // the statement keeps it
            holders.push_back(holder.get());
        }
    }
    // The text comes last because its markers are read from the names of the holders just made.
    made.statement->setText(text(kind, made));
    return made;
}

std::wstring TableWriter::text(Kind kind, const Batch& batch) const {
    const std::wstring& table = table_;
    std::vector<std::wstring> rows;
    for (const auto& holders : batch.rows) {
        std::vector<std::wstring> markers;
        for (const odbc::IDataHolder* holder : holders) markers.push_back(L"?" + holder->getName() + L"?");
        // Statements by key need a plain list, IN (?id.0?, ?id.1?), while an INSERT needs one
        // bracketed group for each row.
        rows.push_back(kind == removeKind || kind == clearKind ? markers.front() : L"(" + join(markers) + L")");
    }
    const std::wstring& key = columns_.front()->getName();
    if (kind == removeKind) return L"DELETE FROM " + table + L" WHERE " + key + L" IN (" + join(rows) + L")";
    if (kind == clearKind) {
        std::vector<std::wstring> assignments;
        for (const std::wstring& name : cleared_) assignments.push_back(name + L" = NULL");
        return L"UPDATE " + table + L" SET " + join(assignments) + L" WHERE " + key + L" IN (" + join(rows) + L")";
    }

    std::vector<std::wstring> names, assignments;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::wstring& name = columns_[i]->getName();
        names.push_back(name);
        // The key is left out, being what the rows met on. A table with the key alone has no
        // assignments, and an empty SET would not parse, so DO NOTHING is used there.
        if (i > 0) assignments.push_back(name + L" = excluded." + name);
    }
    std::wstring text = L"INSERT INTO " + table + L" (" + join(names) + L") VALUES " + join(rows);
    // The stored row of the key takes every value of the new one.
    if (kind == overwriteKind)
        text += assignments.empty() ? L" ON CONFLICT (" + key + L") DO NOTHING"
                                    : L" ON CONFLICT (" + key + L") DO UPDATE SET " + join(assignments);
    return text;
}

void TableWriter::write(Kind kind, const std::vector<const RowSnapshot*>& rows) {
    for (std::size_t start = 0; start < rows.size(); start += rowsPerStatement_) {
        const std::size_t count = std::min(rowsPerStatement_, rows.size() - start);
        Batch& chosen = batch(kind, count);
        // Values go in by position, so the snapshot must have the layout's columns in the layout's
        // order.
        for (std::size_t i = 0; i < count; ++i) rows[start + i]->restore(chosen.rows[i]);
        chosen.statement->execute(false);
    }
}

void TableWriter::insert(const std::vector<const RowSnapshot*>& rows) { write(insertKind, rows); }

// A key should stand once among the rows: PostgreSQL refuses an ON CONFLICT DO UPDATE that would
// change the same row twice in one statement.
void TableWriter::overwrite(const std::vector<const RowSnapshot*>& rows) { write(overwriteKind, rows); }

void TableWriter::forKeyGroups(Kind kind, const std::vector<std::int32_t>& keys) {
    // A key takes one value, so groups are larger than for whole rows: 2000 keys run as 999, 999
    // and 2, with two statements made.
    const std::size_t perStatement = maxValuesPerStatement;
    for (std::size_t start = 0; start < keys.size(); start += perStatement) {
        const std::size_t count = std::min(perStatement, keys.size() - start);
        Batch& chosen = batch(kind, count);
        for (std::size_t i = 0; i < count; ++i)
            dynamic_cast<odbc::LongDataHolder&>(*chosen.rows[i][0]).setValue(keys[start + i]);
        chosen.statement->execute(false);
    }
}

void TableWriter::remove(const std::vector<std::int32_t>& keys) { forKeyGroups(removeKind, keys); }

void TableWriter::clear(const std::vector<std::wstring>& columns, const std::vector<std::int32_t>& keys) {
    // Without columns the UPDATE would have an empty SET list.
    if (columns.empty()) return;
    // Statements made for other columns do not serve these.
    if (columns != cleared_) {
        // batches_ is keyed by kind and size, not by columns, so an old clearing statement would
        // be found again and clear the wrong ones. erase returns the next entry, which keeps the
        // loop valid.
        for (auto made = batches_.begin(); made != batches_.end();)
            made = made->first.first == clearKind ? batches_.erase(made) : std::next(made);
        cleared_ = columns;
    }
    forKeyGroups(clearKind, keys);
}

}  // namespace qz::odbc_persistence
