/*
 * Turns a catalogue's description into a query and the grid fields that show its rows. Each column
 * gets a typed holder, registered with the recordset and kept by name; the field of a shown column
 * is later built over that same holder. Folder and parameter changes only write values into
 * holders, and the rows follow when refresh reads again. Columns and parameters must be in place
 * before the query runs, and the row source must exist before fields are added to it.
 */
#include "app/ui/catalogues/catalogue_rows.h"

#include <climits>

#include "domains/unit_formats.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "odbc_dpm/odbc_data_source.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

using catalogue::ColumnType;
using catalogue::Format;

domains::IntegerDomain anyInteger() { return domains::IntegerDomain(L"", INT32_MIN, INT32_MAX); }

// Any format without a case of its own falls back to the catalogue name's text domain.
const domains::StringDomain& textFormat(Format format) {
    const auto& units = domains::DisplayUnits::instance();
    switch (format) {
        case Format::catalogueCode:
            return units.catalogueCodeText;
        case Format::partCode:
            return units.partCodeText;
        case Format::partName:
            return units.partNameText;
        case Format::shortName:
            return units.shortNameText;
        case Format::stockCode:
            return units.stockCodeText;
        case Format::orderCode:
            return units.orderCodeText;
        case Format::customer:
            return units.customerText;
        default:
            return units.catalogueNameText;
    }
}

const domains::FloatingPointDomain& realFormat(Format format) {
    if (format == Format::smallLength) return domains::DisplayUnits::instance().smallLength;
    return domains::LinearUnits::instance().length;
}

template <class Holder>
std::shared_ptr<Holder> holderOf(const std::map<std::wstring, std::shared_ptr<odbc::IDataHolder>>& holders,
                                 const std::wstring& name) {
    // The cast is unchecked: Holder must be the type addColumn made for this column, so a column's
    // format has to fit its type, such as length with real. An unknown name throws
    // std::out_of_range.
    return std::static_pointer_cast<Holder>(holders.at(name));
}

}  // namespace

CatalogueRows::CatalogueRows(const catalogue::Description& description, odbc::Connection& data,
                             bool chooseMode, int folderKey)
    : data_(data), query_(std::make_shared<odbc::Recordset>(description.table, data)) {
    for (const auto& column : description.columns) addColumn(column);
    for (const auto& parameter : description.parameters) {
        if (parameter.type == ColumnType::flag) {
            auto holder = std::make_shared<odbc::BoolDataHolder>(parameter.name);
            holder->setValue(parameter.value != 0);
            query_->addParameter(holder);
            // The query and the map share one holder, so setParameter can later change the value
            // without registering the parameter again.
            flags_[parameter.name] = holder;
            continue;
        }
        auto holder = std::make_shared<odbc::LongDataHolder>(parameter.name, anyInteger());
        holder->setValue(parameter.value);
        query_->addParameter(holder);
        parameters_[parameter.name] = holder;
    }
    // Set before the first read, so that read already lists this folder. A catalogue with folders
    // must therefore have a rubricId column.
    if (description.folders) setFolder(folderKey);
    // A driver that offers only a static cursor says so and goes on.
    query_->setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    odbc::readFromDatabase(data_, [&] {
        // A full query of the description wins over its condition; the condition is used only when
        // the query is empty, and with neither the plain select runs.
        if (!description.query.empty())
            query_->executeQuery(description.query);
        else if (description.condition.empty())
            query_->select(2);
        else
            query_->select(3, description.condition);
        source_ = std::make_shared<odbc_dpm::ODBCDataSource>(*query_);
    });
    if (description.newKey) source_->renewKeysWith(description.newKey);
    // The key field has a holder of its own and is not put among the source's columns, so keyOf
    // works even when the description hides the key.
    keyField_ = std::make_shared<odbc_dpm::ODBCIntDataField>(
        tools::translate(description.keyTitle), domains::DisplayUnits::instance().pieces,
        std::make_shared<odbc::LongDataHolder>(L"id", anyInteger()), *query_);
    for (const auto& column : description.columns) addField(column, chooseMode);
}

CatalogueRows::~CatalogueRows() = default;

void CatalogueRows::addColumn(const catalogue::Column& c) {
    std::shared_ptr<odbc::IDataHolder> holder;
    // The key column is recognised by its name alone, and the two flags given to odbc::Column
    // below are always opposites.
    const bool key = c.name == L"id";
    switch (c.type) {
        case ColumnType::integer:
            holder = std::make_shared<odbc::LongDataHolder>(c.name, anyInteger());
            break;
        case ColumnType::text:
            // The width becomes the domain's upper number: a width of 50 gives {0, 50}.
            holder = std::make_shared<odbc::StringDataHolder>(
                c.name, domains::StringDomain{0, static_cast<std::uint32_t>(c.width)});
            break;
        case ColumnType::real:
            holder = std::make_shared<odbc::DoubleDataHolder>(
                c.name, domains::FloatingPointDomain(5, L"", 0.00001, -1e300, 1e300, 1));
            break;
        case ColumnType::flag:
            holder = std::make_shared<odbc::BoolDataHolder>(c.name);
            break;
    }
    auto column = std::make_shared<odbc::Column>(holder, !key, key);
    column->orderIndex = c.sortPosition;
    column->descending = c.descending;
    query_->addColumn(column);
    // Holders are found by column name, so names must be unique within a description; a repeated
    // one would replace the earlier entry.
    holders_[c.name] = holder;
}

void CatalogueRows::addField(const catalogue::Column& c, bool chooseMode) {
    using namespace odbc_dpm;
    // A hidden column is still queried and keeps its holder; it just gets no field. Grid positions
    // therefore count shown columns only: with A, hidden B and C, C is grid column 1.
    if (c.format == Format::hidden) return;
    const std::wstring title = tools::translate(c.title);
    // Choose mode overrides the description: an editable column becomes read-only there.
    const bool readOnly = !c.editable || chooseMode;
    std::shared_ptr<dpm::IDataField> field;
    switch (c.format) {
        case Format::length:
        case Format::smallLength:
            field = std::make_shared<ODBCDoubleDataField>(
                title, realFormat(c.format), holderOf<odbc::DoubleDataHolder>(holders_, c.name), *query_);
            break;
        case Format::pieces:
            field = std::make_shared<ODBCIntDataField>(title, domains::DisplayUnits::instance().pieces,
                                                       holderOf<odbc::LongDataHolder>(holders_, c.name),
                                                       *query_);
            break;
        case Format::materialClass:
        case Format::orderState:
            // The labels are translated as one comma-separated string, so a translation has to
            // keep their number and order.
            field = std::make_shared<ODBCEnumDataField>(
                title,
                tools::translate(c.format == Format::orderState
                                     ? L"Ожидает,Передан в производство,Готов"
                                     : L"Листовой,Кромочный,Фурнитура или полуфабрикат"),
                holderOf<odbc::LongDataHolder>(holders_, c.name), *query_, readOnly);
            break;
        case Format::flag:
            field = std::make_shared<ODBCBoolDataField>(title, holderOf<odbc::BoolDataHolder>(holders_, c.name),
                                                        *query_);
            break;
        default:
            field = std::make_shared<ODBCStringDataField>(
                title, textFormat(c.format), holderOf<odbc::StringDataHolder>(holders_, c.name), *query_,
                readOnly);
    }
    source_->columns.push_back(std::move(field));
}

// The row is not checked here; callers pass an index from 0 to the source's row count less one.
int CatalogueRows::keyOf(int row) const { return keyField_->getValue(source_->getRow(row)); }

void CatalogueRows::refresh() {
    // This is where values written by setFolder and setParameter take effect on the rows.
    odbc::readFromDatabase(data_, [this] { source_->refresh(); });
}

void CatalogueRows::setFolder(int folderKey) {
    std::static_pointer_cast<odbc::LongDataHolder>(holders_.at(L"rubricId"))->setValue(folderKey);
}

void CatalogueRows::setParameter(const std::wstring& name, int value) {
    // Flags are looked up first and reduce the value to true or false: 5 is stored as true in a
    // flag but as 5 in an integer parameter. A name found in neither map throws std::out_of_range.
    if (const auto flag = flags_.find(name); flag != flags_.end()) {
        flag->second->setValue(value != 0);
        return;
    }
    parameters_.at(name)->setValue(value);
}

}  // namespace qz::Tavrin
