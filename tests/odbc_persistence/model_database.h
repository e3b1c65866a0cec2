#pragma once
// The production model on a database as the program sets it up: the table
// name of orders, the flags of independent and shared classes, every table
// built; and a full order with the catalogue it uses.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "serializer_fixture.h"
#include "cutting/pattern_node.h"
#include "odbc/driver_info.h"
#include "odbc/transaction.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/structure_builder.h"
#include "pvn/fixtures.h"

namespace qz::odbc_persistence::testing {

using pvn::Item;
using pvn::Material;
using pvn::Order;
using pvn::PartProductionScheme;
using pvn::Substitution;

// Idempotent: flags are never turned off.
void configureProgramMapping();
// The classes whose tables the program builds, with all they reach.
std::vector<const meta::IAggregateClass*> tableRoots();
// The setting that makes orders keep their offcuts.
void setOffcutSaving(bool on);

// The nodes of a pattern tree, its root's included.
inline int countNodes(const std::shared_ptr<cutting::PatternNode>& node) {
    return node ? 1 + countNodes(node->lbNode) + countNodes(node->rtNode) : 0;
}

// The records an order refers to and the program saves from its catalogues.
struct Catalogue {
    std::shared_ptr<cutting::Tool> tool;
    std::vector<std::shared_ptr<Substitution>> substitutions;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<PartProductionScheme>> parts;
    std::vector<std::shared_ptr<Item>> items;
};

// Values that text with six digits would change.
constexpr double boardCost = 1234.5678;
constexpr double wardrobeCost = 99999.99;
constexpr double edgeCost = 0.1234567;
const double offcutWidth = 0.1 + 0.2;  // needs all 17 digits
const double sideWidth = 1.0 / 3.0;
// A label as wide as its column, in Cyrillic.
std::wstring fullWidthLabel();

// Two products on a shared substitution set, expanded into parts (one
// without material), a pattern cut on the board and the order put into
// production, so that it has offcuts.
struct FullOrder {
    Catalogue catalogue;
    std::shared_ptr<cutting::SheetScheme> sheets;
    std::shared_ptr<Order> order;
};
FullOrder makeFullOrder();

// The benchmark's kind of order: lines over materials boards, products of
// four parts each, every task cut by the optimiser (seeded, so the same
// arguments give the same graph).
struct LargeOrder {
    Catalogue catalogue;
    std::shared_ptr<Order> order;
};
LargeOrder makeLargeOrder(int lines, int materials);

template <class Backend>
class ModelDatabaseTest : public SerializerTest<Backend> {
protected:
    void SetUp() override {
        SerializerTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        pvn::testing::setUpModel();
        setOffcutSaving(true);
        configureProgramMapping();
        ODBCStructureBuilder builder(*this->connection);
        for (const meta::IAggregateClass* root : tableRoots()) builder.addClass(*root);
        builder.buildAll();
        this->connection->commit();
    }

    void TearDown() override {
        // Pooled recordsets must not outlive the connection they were built on.
        Mapper::instance().clearRecordsetPool();
        setOffcutSaving(false);
        SerializerTest<Backend>::TearDown();
    }

    void saveCatalogue(const Catalogue& catalogue) {
        // Products refer to parts, parts to substitutions: those go first.
        this->template save<cutting::ToolClass>(catalogue.tool);
        for (const auto& record : catalogue.substitutions) this->template save<pvn::SubstitutionClass>(record);
        for (const auto& record : catalogue.materials) this->template save<pvn::MaterialClass>(record);
        for (const auto& record : catalogue.parts) this->template save<pvn::PartProductionSchemeClass>(record);
        for (const auto& record : catalogue.items) this->template save<pvn::ItemClass>(record);
    }

    // The catalogue and the order saved, each record in the program's order.
    FullOrder savedOrder() {
        FullOrder made = makeFullOrder();
        saveCatalogue(made.catalogue);
        this->template save<pvn::OrderClass>(made.order);
        return made;
    }

    // Rows of every table, by table name.
    std::map<std::wstring, int> tableRows() {
        std::map<std::wstring, int> rows;
        for (const std::wstring& table : odbc::getTableNames(*this->connection))
            rows[tools::toUpper(table)] = this->countRows(*this->connection, table);
        this->connection->commit();
        return rows;
    }
    int rowsOf(const std::wstring& table) { return tableRows().at(tools::toUpper(table)); }

    // The texts of the query's first column, row by row.
    std::vector<std::wstring> column(const std::wstring& query) {
        odbc::Recordset rs(L"", *this->connection);
        rs.executeQuery(query);
        std::vector<std::wstring> values;
        while (rs.fetch()) values.push_back(rs.getColumn(0)->holder->getAsString());
        rs.closeCursor();
        this->connection->commit();
        return values;
    }

};

}  // namespace qz::odbc_persistence::testing
