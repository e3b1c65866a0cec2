#include "odbc_persistence/keyed_select.h"

#include <algorithm>
#include <climits>

#include "tools/errors.h"

namespace qz::odbc_persistence {

KeyedSelect::KeyedSelect(std::shared_ptr<odbc::Recordset> table, const std::wstring& column,
                         std::size_t groupSize, const std::wstring& lockClause)
    : recordset_(std::move(table)) {
    condition_ = recordset_->getTableName() + L"." + column + L" IN (";
    for (std::size_t i = 0; i < groupSize; ++i) {
        const std::wstring name = L"groupKey" + std::to_wstring(i);
        auto holder = std::make_shared<odbc::LongDataHolder>(name, domains::IntegerDomain(L"", INT32_MIN, INT32_MAX));
        recordset_->addParameter(holder);
        keys_.push_back(holder);
        condition_ += (i ? L", ?" : L"?") + name + L"?";
    }
    condition_ += L")";
    // A lock ends the statement, where no ORDER BY may follow it.
    if (!lockClause.empty()) {
        condition_ += lockClause;
        return;
    }
    // Collection rows stand for positions: their keys keep the order.
    recordset_->getColumnByName(L"id")->orderIndex = 1;
}

std::vector<RowSnapshot> KeyedSelect::fetch(const std::vector<std::int32_t>& group) {
    QZ_ASSERT(!group.empty() && group.size() <= keys_.size());
    // Spare places repeat a key: one text, prepared once, serves every group.
    for (std::size_t i = 0; i < keys_.size(); ++i) keys_[i]->setValue(i < group.size() ? group[i] : group.front());
    recordset_->select(3, condition_);
    return fetchRows(*recordset_);
}

std::vector<RowSnapshot> KeyedSelect::fetchAll(const std::vector<std::int32_t>& keys) {
    std::vector<RowSnapshot> rows;
    // Room for a row a key at once: growing a vector of thousands of rows
    // step by step costs large allocations amid many small ones.
    rows.reserve(keys.size());
    for (std::size_t start = 0; start < keys.size(); start += keys_.size()) {
        const auto end = keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), start + keys_.size()));
        for (RowSnapshot& row : fetch(std::vector<std::int32_t>(keys.begin() + static_cast<std::ptrdiff_t>(start), end)))
            rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace qz::odbc_persistence
