#pragma once
// A grid data source over a vector of records held elsewhere (an order's
// part lines, a product's components): row i is element i. The vector must
// outlive the source.
#include <algorithm>
#include <vector>

#include "dpm/grid_data_source.h"
#include "tools/errors.h"

namespace qz::dpm {

template <class T>
class VectorDataSource : public IGridDataSource {
public:
    explicit VectorDataSource(std::vector<T>& rows) : rows(&rows) {}

    int GetNumberRows() override { return static_cast<int>(rows->size()); }

    void* getRow(int row) override {
        QZ_ASSERT(row >= 0 && row < GetNumberRows());
        return &(*rows)[static_cast<std::size_t>(row)];
    }

    // Appends copies of the last record (default records when there is
    // none) and puts the cursor on the last row.
    bool AppendRows(size_t count = 1) override {
        for (size_t i = 0; i < count; ++i)
            rows->push_back(rows->empty() ? T() : T(rows->back()));
        notifyRowsAppended(count);
        moveCursorToRow(GetNumberRows() - 1);
        return true;
    }

    // Removes the rows from pos on (as many as there are); when the last rows
    // went, the cursor moves to the new last row. An invalid pos removes nothing.
    bool DeleteRows(size_t pos = 0, size_t count = 1) override {
        if (pos >= rows->size()) return false;
        count = std::min(count, rows->size() - pos);
        closeCellEditor();
        // Highest first, so that the records before them never move.
        for (size_t i = pos + count; i-- > pos;)
            rows->erase(rows->begin() + static_cast<std::ptrdiff_t>(i));
        notifyRowsDeleted(pos, count);
        if (pos >= rows->size()) moveCursorToRow(GetNumberRows() - 1);
        return true;
    }

protected:
    std::vector<T>* rows;
};

}  // namespace qz::dpm
