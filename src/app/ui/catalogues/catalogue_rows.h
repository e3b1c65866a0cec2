#pragma once
// The rows a catalogue page shows, as its description gives them: the
// query over the catalogue's table, the grid's row source over it, the key
// field and the fields of the shown columns. Every read of the rows is a
// read of its own (odbc::readFromDatabase).
#include <map>
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_description.h"
#include "odbc/connection.h"
#include "odbc/data_holder.h"

namespace qz::odbc {
class Recordset;
}
namespace qz::odbc_dpm {
class ODBCDataSource;
class ODBCIntDataField;
}

namespace qz::Tavrin {

class CatalogueRows {
public:
    // Runs the query and reads the rows; with folders, of folderKey. In
    // choose mode no column is edited in place. A database error escapes.
    CatalogueRows(const catalogue::Description& description, odbc::Connection& data,
                  bool chooseMode, int folderKey);
    ~CatalogueRows();
    CatalogueRows(const CatalogueRows&) = delete;
    CatalogueRows& operator=(const CatalogueRows&) = delete;

    odbc_dpm::ODBCDataSource& source() const { return *source_; }
    odbc_dpm::ODBCIntDataField& keyField() const { return *keyField_; }
    // The key of a row of the source.
    int keyOf(int row) const;

    // Reads the rows again.
    void refresh();
    // The folder whose records are listed, from the next read on.
    void setFolder(int folderKey);
    void setParameter(const std::wstring& name, int value);

private:
    void addColumn(const catalogue::Column& column);
    void addField(const catalogue::Column& column, bool chooseMode);

    odbc::Connection& data_;
    // The recordset goes after the source that reads it.
    std::shared_ptr<odbc::Recordset> query_;
    std::map<std::wstring, std::shared_ptr<odbc::IDataHolder>> holders_;
    std::map<std::wstring, std::shared_ptr<odbc::LongDataHolder>> parameters_;
    std::map<std::wstring, std::shared_ptr<odbc::BoolDataHolder>> flags_;
    std::shared_ptr<odbc_dpm::ODBCDataSource> source_;
    std::shared_ptr<odbc_dpm::ODBCIntDataField> keyField_;
};

}  // namespace qz::Tavrin
