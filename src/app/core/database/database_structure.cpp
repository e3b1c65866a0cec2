#include "app/core/database/database_structure.h"

#include <climits>
#include <functional>
#include <set>
#include <utility>

#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/stored_folders.h"
#include "app/core/database/fatal_database_error.h"
#include "cutting/cutting_classes.h"
#include "odbc/database_work.h"
#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/structure_builder.h"
#include "odbc_persistence/structure_refusal.h"
#include "pvn/pvn_classes.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {

using odbc_persistence::Dialect;
using odbc_persistence::MappingPath;

void registerStoredClasses() {
    cutting::registerClasses();
    pvn::registerClasses();
    registerRubricClasses();
}

void configureProgramMapping() {
    auto& mapper = odbc_persistence::Mapper::instance();
    const meta::IClass* independent[] = {
        &cutting::ToolClass::instance(),      &pvn::SubstitutionClass::instance(),
        &pvn::MaterialClass::instance(),      &pvn::PartProductionSchemeClass::instance(),
        &pvn::ItemClass::instance(),          &pvn::OrderClass::instance()};
    for (const meta::IClass* descriptor : independent)
        mapper.setFlag(MappingPath(*descriptor), odbc_persistence::independentClassFlag);
    const meta::IClass* shared[] = {
        &cutting::PartSchemeClass::instance(), &cutting::PartClass::instance(),
        &cutting::SheetSchemeClass::instance(), &cutting::SheetClass::instance()};
    for (const meta::IClass* descriptor : shared)
        mapper.setFlag(MappingPath(*descriptor), odbc_persistence::sharedClassFlag);
    mapper.setName(MappingPath(pvn::OrderClass::instance()), L"Orders");
    // An order's row tells another desktop's copy of it that anything it
    // owns was saved since.
    mapper.setFlag(MappingPath(pvn::OrderClass::instance()), odbc_persistence::changeCountedClassFlag);
    // So does the row of each record a catalogue dialog saves: a dialog's OK
    // writes only over the row it read. The stock's row is raised also by
    // every movement of its quantity.
    for (const meta::IClass* descriptor : changeCountedCatalogueClasses())
        mapper.setFlag(MappingPath(*descriptor), odbc_persistence::changeCountedClassFlag);
    // A save through an owner writes only what it changed into the stored
    // rows of these (an order's save never writes back the sheet formats,
    // sheets and stock records its cut maps reach as it once read them).
    const meta::IClass* merged[] = {
        &cutting::PartSchemeClass::instance(),    &cutting::PartClass::instance(),
        &cutting::SheetSchemeClass::instance(),   &cutting::SheetClass::instance(),
        &cutting::SheetCutPolicyClass::instance(), &cutting::SheetBatchSchemeClass::instance(),
        &pvn::SheetBalanceClass::instance()};
    for (const meta::IClass* descriptor : merged)
        mapper.setFlag(MappingPath(*descriptor), odbc_persistence::mergedClassFlag);
    // The whole sheet of a format and the parts of a part scheme are made
    // from its values and cached while anybody holds them: no change of the
    // format or scheme a person made, so a save never writes them over it.
    const std::pair<const meta::IAggregateClass*, const wchar_t*> caches[] = {
        {&cutting::SheetSchemeClass::instance(), L"sheet"},
        {&cutting::PartSchemeClass::instance(), L"part"},
        {&cutting::PartSchemeClass::instance(), L"rotatedPart"}};
    for (const auto& [descriptor, field] : caches)
        mapper.setFlag(MappingPath(*descriptor, {descriptor->getFields().at(field).get()}),
                       odbc_persistence::cacheLinkFlag);
}

std::vector<const meta::IAggregateClass*> changeCountedCatalogueClasses() {
    return {&pvn::MaterialClass::instance(), &pvn::ItemClass::instance(),
            &pvn::PartProductionSchemeClass::instance(), &pvn::SheetBalanceClass::instance(),
            &cutting::ToolClass::instance()};
}

std::vector<const meta::IAggregateClass*> programTableRoots() {
    return {&pvn::SubstitutionClass::instance(),  &pvn::MaterialClass::instance(),
            &pvn::PartProductionSchemeClass::instance(), &pvn::SheetBalanceClass::instance(),
            &pvn::ItemClass::instance(),          &pvn::OrderClass::instance(),
            &RubricClass::instance()};
}

namespace {

void logLine(const std::wstring& text) { tools::Logger::instance().log(tools::translate(text)); }

std::shared_ptr<odbc::LongDataHolder> longHolder(const std::wstring& name, std::int32_t value) {
    auto holder = std::make_shared<odbc::LongDataHolder>(
        name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    holder->setValue(value);
    return holder;
}

// Runs text directly with the holders as its named parameters.
void execute(odbc::Connection& data, const std::wstring& text,
             const std::vector<std::shared_ptr<odbc::IDataHolder>>& parameters = {}) {
    odbc::Statement statement(data);
    for (const auto& parameter : parameters) statement.addParameter(parameter);
    statement.setText(text);
    statement.execute(true);
}

// "ALTER TABLE <table> ADD <column> <type of the data source><suffix>"
void addColumn(odbc::Connection& data, const std::wstring& table, const std::wstring& column,
               SQLSMALLINT type, const std::wstring& suffix = std::wstring()) {
    execute(data, L"ALTER TABLE " + table + L" ADD " + column + L" " + data.getTypeName(type) + suffix);
}

struct StepTexts {
    std::wstring start;
    std::wstring done;
    std::wstring interrupted;
    // What was not done for want of the login's right to create or change
    // tables; empty for a step that only writes data.
    std::wstring withoutRight;
};

StepTexts upgradeTexts(int number) {
    return {tools::formatMessage(L"Обновляется структура БД #%1%...", number),
            tools::formatMessage(L"Обновление #%1% структуры БД завершено", number),
            tools::formatMessage(L"Обновление #%1% структуры БД прервано", number),
            tools::formatMessage(L"Обновление #%1% структуры БД не выполнено: у пользователя базы данных "
                                 L"нет права изменять таблицы.",
                                 number)};
}

// A refusal of the database is logged and the start-up goes on; a lost
// connection, which cannot even roll back, ends it.
void logRefusal(const odbc::odbc_error& error, const std::wstring& withoutRight = std::wstring()) {
    if (error.isConnectionLost()) throw;
    if (withoutRight.empty()) return odbc_persistence::logDatabaseError(error);
    odbc_persistence::logStructureRefusal(error, withoutRight);
}

// Ends an upgrade step found applied, as a refused statement would.
struct upgrade_already_applied {};

// How a step ended.
enum class StepEnd { done, refused, stoppedByAnotherDesktop };

// One step, whose body runs its writes (each a transaction of its own). A
// database error stops the step and is logged; its write is rolled back.
StepEnd runStep(const StepTexts& texts, const std::function<void()>& body) {
    logLine(texts.start);
    StepEnd end = StepEnd::refused;
    try {
        body();
        logLine(texts.done);
        return StepEnd::done;
    } catch (const odbc::odbc_error& error) {
        logRefusal(error, texts.withoutRight);
        if (error.isConcurrencyConflict()) end = StepEnd::stoppedByAnotherDesktop;
    } catch (const upgrade_already_applied&) {
    }
    logLine(texts.interrupted);
    return end;
}

// The table whose lock every write of the program takes first once the
// tables exist (application_data.cpp).
constexpr const wchar_t* writeLockTable = L"Orders";

// While it lives, the connection's writes take the write lock first (on
// SQLite the file's, Dialect::writeLockText) where they do not already and
// the table they name exists: two starts that upgrade one file then wait for
// each other's write, instead of each holding the read lock that the other's
// write must see go before it commits, until the busy timeout.
class WritesLockFirst {
public:
    explicit WritesLockFirst(odbc::Connection& data) : data_(data) {
        if (!data.writeLockStatement.empty()) return;
        const std::wstring lock = Dialect::of(data).writeLockText(writeLockTable);
        if (lock.empty() || !odbc::readFromDatabase(data, [&] { return odbc::hasTable(data, writeLockTable); }))
            return;
        data.writeLockStatement = lock;
        set_ = true;
    }
    ~WritesLockFirst() {
        if (set_) data_.writeLockStatement.clear();
    }
    WritesLockFirst(const WritesLockFirst&) = delete;
    WritesLockFirst& operator=(const WritesLockFirst&) = delete;

private:
    odbc::Connection& data_;
    bool set_ = false;
};

void buildTables(odbc::Connection& data, const std::vector<const meta::IAggregateClass*>& roots) {
    odbc_persistence::ODBCStructureBuilder builder(data);
    for (const meta::IAggregateClass* root : roots) builder.addClass(*root);
    builder.buildAll();
}

// The table whose rows lie in the folders of each catalogue.
const wchar_t* const filedTables[] = {L"Item", L"Material", L"PartProductionScheme", L"SheetScheme"};

// The rows of the table that no catalogue page shows for want of a folder:
// none given (an upgrade #4 that stopped midway), or a folder no longer
// stored (deleted on another desktop by an earlier version, which let a
// record be filed into a folder being deleted). 0 is left alone: it is
// what a row made outside the catalogue pages holds (the sheet format of
// an order's cut map), and no key.
std::wstring unfiledRows(const wchar_t* table) {
    return std::wstring(L" WHERE rubricId IS NULL OR (rubricId <> 0 AND NOT EXISTS "
                        L"(SELECT id FROM Rubric WHERE Rubric.id = ") +
           table + L".rubricId))";
}

// Puts the rows of every catalogue table under the root of its catalogue
// (only those in no folder, unfiledRows, when unfiledOnly), the roots made when missing:
// each root is read or made by the catalogue's own work, then the rows are
// filed in one write.
void fileUnderRoots(odbc::Connection& data, bool unfiledOnly) {
    const auto& roots = catalogueRoots();
    std::vector<std::int32_t> rootKeys;
    for (const auto& root : roots) rootKeys.push_back(loadRubricRoot(data, root.key, root.name)->getId());
    odbc::writeToDatabase(data, [&] {
        for (std::size_t i = 0; i < roots.size(); ++i)
            execute(data,
                    std::wstring(L"UPDATE ") + filedTables[i] + L" SET rubricId = ?rubricId?" +
                        (unfiledOnly ? unfiledRows(filedTables[i]) : L""),
                    {longHolder(L"rubricId", rootKeys[i])});
    });
}

int countUnfiledRows(odbc::Connection& data) {
    int total = 0;
    for (const wchar_t* table : filedTables) {
        auto count = longHolder(L"unfiled", 0);
        odbc::Recordset rows(L"", data);
        rows.addColumn(std::make_shared<odbc::Column>(count, true, false));
        rows.executeQuery(std::wstring(L"SELECT COUNT(*) AS unfiled FROM ") + table + unfiledRows(table));
        if (rows.fetch()) total += count->getValue();
        rows.closeCursor();
    }
    return total;
}

// A repair that each start makes when a read finds it needed (a database
// error of the read is logged and the repair left for the next start), as
// a step of its own.
void repairWhenNeeded(odbc::Connection& data, const std::function<bool()>& needed, const StepTexts& texts,
                      const std::function<void()>& repair) {
    try {
        if (!odbc::readFromDatabase(data, needed)) return;
    } catch (const odbc::odbc_error& error) {
        logRefusal(error);
        return;
    }
    const WritesLockFirst lockFirst(data);
    runStep(texts, repair);
}

// A folder an earlier version left under two parents (a whole tree saved
// from an older copy over another desktop's move) is shown twice and can be
// neither moved nor deleted: each start keeps one of its links.
void keepOneParentPerFolder(odbc::Connection& data) {
    repairWhenNeeded(
        data, [&] { return !surplusFolderLinks(data).empty(); },
        {L"Папки с несколькими родительскими папками оставляются в одной...",
         L"Папки с несколькими родительскими папками оставлены в одной",
         L"Исправление папок с несколькими родительскими папками прервано", {}},
        [&] { dropSurplusFolderLinks(data); });
}

// Rows in no folder (unfiledRows), which no catalogue page shows: filed
// under their roots, at every start, so that each can be reached again.
void fileUnfiledRows(odbc::Connection& data) {
    repairWhenNeeded(
        data, [&] { return countUnfiledRows(data) > 0; },
        {L"Записи без папки помещаются в корневые папки...", L"Записи без папки помещены в корневые папки",
         L"Размещение записей без папки прервано", {}},
        [&] { fileUnderRoots(data, true); });
}

void addMaxCutLength(odbc::Connection& data, const Dialect&) {
    addColumn(data, L"Tool", L"maxCutLength", SQL_DOUBLE);
}

void addExternalLabel(odbc::Connection& data, const Dialect&) {
    addColumn(data, L"Material", L"externalLabel", SQL_VARCHAR, L"(31)");
}

void addOffcutSheets(odbc::Connection& data, const Dialect& dialect) {
    const std::wstring columns =
        L"id INTEGER NOT NULL, ownerId INTEGER NOT NULL, quantity INTEGER NOT NULL, "
        L"sheetBalanceId INTEGER, PRIMARY KEY(id)";
    const std::wstring ownerKey = L"FOREIGN KEY (ownerId) REFERENCES Orders";
    const std::wstring balanceKey = L"FOREIGN KEY (sheetBalanceId) REFERENCES SheetBalance";
    if (dialect.foreignKeysInCreateTable()) {
        execute(data, L"CREATE TABLE offcutSheetsOfOrder (" + columns + L", " + ownerKey + L", " +
                          balanceKey + L")");
        return;
    }
    execute(data, L"CREATE TABLE offcutSheetsOfOrder (" + columns + L")");
    execute(data, L"ALTER TABLE offcutSheetsOfOrder ADD " + ownerKey);
    execute(data, L"ALTER TABLE offcutSheetsOfOrder ADD " + balanceKey);
}

void addRubrics(odbc::Connection& data, const Dialect&) {
    buildTables(data, {&RubricClass::instance()});
    for (const wchar_t* table : filedTables) addColumn(data, table, L"rubricId", SQL_INTEGER);
}

// After the folders' table and columns are there: every row under its root.
void fileAllUnderRoots(odbc::Connection& data) { fileUnderRoots(data, false); }

void addMaterialOffcutSettings(odbc::Connection& data, const Dialect&) {
    addColumn(data, L"Material", L"texture", SQL_SMALLINT);
    addColumn(data, L"Material", L"offcutMode", SQL_INTEGER);
    addColumn(data, L"Material", L"minOffcutWidth", SQL_DOUBLE);
    addColumn(data, L"Material", L"minOffcutHeight", SQL_DOUBLE);
    auto texture = std::make_shared<odbc::BoolDataHolder>(L"texture");
    texture->setValue(true);
    const domains::FloatingPointDomain sizes(5, L"", 0.00001, 0, 100, 1);
    auto width = std::make_shared<odbc::DoubleDataHolder>(L"minOffcutWidth", sizes);
    width->setValue(0.5);
    auto height = std::make_shared<odbc::DoubleDataHolder>(L"minOffcutHeight", sizes);
    height->setValue(0.5);
    execute(data,
            L"UPDATE Material SET texture = ?texture?, offcutMode = ?offcutMode?, "
            L"minOffcutWidth = ?minOffcutWidth?, minOffcutHeight = ?minOffcutHeight?",
            {texture, longHolder(L"offcutMode", 0), width, height});
}

void addSheetLabel(odbc::Connection& data, const Dialect&) {
    addColumn(data, L"Sheet", L"label", SQL_VARCHAR, L"(31)");
}

// SQLite neither changes a column's type nor holds a text to its width:
// there is nothing to widen. A column as wide already is left alone: the
// change would take its table from every other desktop at each start.
void widenNames(odbc::Connection& data, const Dialect& dialect) {
    if (dialect.getKind() == Dialect::Kind::sqlite) return;
    constexpr int width = 127;
    const std::wstring type = data.getTypeName(SQL_VARCHAR) + L"(" + std::to_wstring(width) + L")";
    for (const wchar_t* table : {L"Item", L"Material"}) {
        const auto columns = odbc::getColumnSizes(data, table);
        const auto name = columns.find(L"NAME");
        if (name != columns.end() && name->second >= width) continue;
        execute(data, L"ALTER TABLE " + std::wstring(table) + L" ALTER COLUMN name TYPE " + type);
    }
}

void addOrderChangeCount(odbc::Connection& data, const Dialect&) {
    addColumn(data, L"Orders", odbc_persistence::changeCountColumn, SQL_INTEGER);
}

void addCatalogueChangeCounts(odbc::Connection& data, const Dialect&) {
    const auto& mapper = odbc_persistence::Mapper::instance();
    for (const meta::IAggregateClass* descriptor : changeCountedCatalogueClasses())
        addColumn(data, mapper.getName(MappingPath(*descriptor), odbc_persistence::tableNameKind),
                  odbc_persistence::changeCountColumn, SQL_INTEGER);
}

// Without them each deleted row makes the database read every table that may
// refer to it. Only the missing ones are created: a CREATE INDEX asks for its
// table's share lock, which would queue behind every other desktop's write
// at each start.
void addLinkIndexes(odbc::Connection& data, const Dialect&) {
    for (const std::wstring& text : missingLinkIndexes(data)) execute(data, text);
}

bool linkIndexesPresent(odbc::Connection& data) { return missingLinkIndexes(data).empty(); }

// What the first statement of an upgrade that a database already upgraded
// refuses adds: a column of a table, or the table itself (no column). Present, the upgrade is applied, and its
// statements are not run: a refused ALTER TABLE would still ask for the
// table's exclusive lock, queueing every other desktop's read of the table
// behind a write that holds one of its rows.
struct AddedFirst {
    const wchar_t* table = nullptr;
    const wchar_t* column = nullptr;
};

// An upgrade's statements run in one write; what follows them, if anything,
// runs after that write is committed, in work of its own. One without an
// added object or a check runs at every start (its statements see what is
// left to do).
struct Upgrade {
    void (*statements)(odbc::Connection&, const Dialect&);
    void (*thenRun)(odbc::Connection&) = nullptr;
    AddedFirst added = {};
    // In place of added: whether the catalogue shows the upgrade applied.
    bool (*appliedWhen)(odbc::Connection&) = nullptr;
};
const Upgrade upgrades[databaseUpgradeCount] = {
    {addMaxCutLength, nullptr, {L"Tool", L"maxCutLength"}},
    {addExternalLabel, nullptr, {L"Material", L"externalLabel"}},
    {addOffcutSheets, nullptr, {L"offcutSheetsOfOrder"}},
    // The folders' tables may come with the others at creation: their
    // columns in the catalogue tables tell.
    {addRubrics, fileAllUnderRoots, {L"Item", L"rubricId"}},
    {addMaterialOffcutSettings, nullptr, {L"Material", L"texture"}},
    {addSheetLabel, nullptr, {L"Sheet", L"label"}},
    {widenNames},
    {addOrderChangeCount, nullptr, {L"Orders", odbc_persistence::changeCountColumn}},
    // The columns come in one write: the first table's tells of them all.
    {addCatalogueChangeCounts, nullptr, {L"Material", odbc_persistence::changeCountColumn}},
    {addLinkIndexes, nullptr, {}, linkIndexesPresent}};

// Whether the database has what the upgrade adds, read from the catalogue
// (no lock on the table), inside the caller's work.
bool appliedNow(odbc::Connection& data, const Upgrade& upgrade) {
    if (upgrade.appliedWhen) return upgrade.appliedWhen(data);
    const AddedFirst& added = upgrade.added;
    const auto columns = odbc::getColumnSizes(data, added.table);
    if (columns.empty()) return false;
    return !added.column || columns.count(tools::toUpper(added.column)) > 0;
}

bool canTellApplied(const Upgrade& upgrade) { return upgrade.appliedWhen || upgrade.added.table; }

// The upgrade's statements and what follows them. One that can tell whether
// it is applied looks first without any lock, so that a start with nothing
// to upgrade waits for nobody; needed, its write takes the write lock first
// and looks again, since another desktop's start may have made it meanwhile.
void makeUpgrade(odbc::Connection& data, int number) {
    const Upgrade& upgrade = upgrades[number - 1];
    const Dialect dialect = Dialect::of(data);
    const auto foundApplied = [number] {
        // Logged as the refusal of its first statement was, without asking.
        logLine(tools::formatMessage(L"Обновление #%1% структуры БД уже выполнено", number));
        throw upgrade_already_applied();
    };
    // Its statements look for themselves what is left to do.
    if (!canTellApplied(upgrade)) {
        odbc::writeToDatabase(data, [&] { upgrade.statements(data, dialect); });
        if (upgrade.thenRun) upgrade.thenRun(data);
        return;
    }
    if (odbc::readFromDatabase(data, [&] { return appliedNow(data, upgrade); })) foundApplied();
    const WritesLockFirst lockFirst(data);
    bool madeElsewhere = false;
    odbc::writeToDatabase(data, [&] {
        madeElsewhere = appliedNow(data, upgrade);
        if (!madeElsewhere) upgrade.statements(data, dialect);
    });
    if (madeElsewhere) foundApplied();
    if (upgrade.thenRun) upgrade.thenRun(data);
}

// An upgrade that another desktop's write kept from the database at the
// start, made before the next write the user starts
// (odbc::Connection::workLeftUndone), its lines logged as at the start:
// false when another desktop's write stops it again.
bool makeUpgradeLeftUndone(odbc::Connection& data, int number) {
    return runStep(upgradeTexts(number), [&] { makeUpgrade(data, number); }) != StepEnd::stoppedByAnotherDesktop;
}

}  // namespace

std::vector<std::wstring> missingLinkIndexes(odbc::Connection& data) {
    odbc_persistence::ODBCStructureBuilder builder(data);
    for (const meta::IAggregateClass* root : programTableRoots()) builder.addClass(*root);
    return builder.missingLinkIndexes();
}

void createDatabaseStructure(odbc::Connection& data) {
    configureProgramMapping();
    runStep({L"Создается структура БД...", L"Создание структуры БД завершено", L"Создание структуры БД прервано",
             tools::translate(L"Структура БД не создана: у пользователя базы данных нет права создавать таблицы.")},
            [&] { odbc::writeToDatabase(data, [&] { buildTables(data, programTableRoots()); }); });
}

void updateDatabaseStructure(odbc::Connection& data, int number) {
    QZ_ASSERT(number >= 1 && number <= databaseUpgradeCount);
    const StepEnd end = runStep(upgradeTexts(number), [&] { makeUpgrade(data, number); });
    // The desktop would otherwise run without it until its next start (a
    // large order's deletion without the link indexes holds the file for
    // minutes).
    if (end == StepEnd::stoppedByAnotherDesktop)
        data.workLeftUndone.push_back([&data, number] { return makeUpgradeLeftUndone(data, number); });
    if (number == 4 && end != StepEnd::done) {
        keepOneParentPerFolder(data);
        fileUnfiledRows(data);
    }
}

void checkProgramTables(odbc::Connection& data) {
    std::set<std::wstring> present;
    // The catalogue is read in a transaction of its own: left open, it would
    // hold SQLite's lock against every other connection.
    odbc::readFromDatabase(data, [&] {
        for (const std::wstring& table : odbc::getTableNames(data)) present.insert(tools::toUpper(table));
    });
    const auto& mapper = odbc_persistence::Mapper::instance();
    for (const meta::IAggregateClass* root : programTableRoots()) {
        const std::wstring table =
            mapper.getName(MappingPath(*root), odbc_persistence::tableNameKind);
        if (present.count(tools::toUpper(table))) continue;
        const std::wstring message =
            tools::formatMessage(L"В базе данных нет таблицы [%1%]", table);
        throw fatal_database_error(tools::makeErrorText(message, __FILE__, __LINE__), message);
    }
}

}  // namespace qz::Tavrin
