#pragma once
// One column of a recordset: its value holder and its schema attributes.
#include <memory>
#include <string>

#include "odbc/data_holder.h"

namespace qz::odbc {

struct Column {
    // foreignKey is set exactly when referencedTable is not empty.
    Column(const std::shared_ptr<IDataHolder>& holder, bool nullable, bool primaryKey,
           const std::wstring& referencedTable = std::wstring())
        : holder(holder),
          nullable(nullable),
          primaryKey(primaryKey),
          foreignKey(!referencedTable.empty()),
          referencedTable(referencedTable) {}

    std::shared_ptr<IDataHolder> holder;  // its name is the column's name
    bool nullable;
    bool primaryKey;  // key columns make the WHERE of UPDATE and DELETE
    bool foreignKey;
    std::wstring referencedTable;
    int orderIndex = 0;  // place in ORDER BY; 0: not sorted
    bool descending = false;
    // When not empty, selected in place of the plain column under the
    // column's name; "%1%" stands for the qualified column name.
    std::wstring selectExpression;
};

}  // namespace qz::odbc
