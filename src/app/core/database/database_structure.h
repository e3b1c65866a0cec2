#pragma once
// The database format as the program sets it: the mapping of its classes
// (flags, the table "Orders"), the tables of a new database and the ten
// upgrades that bring an older database up to date.
#include <string>
#include <vector>

#include "meta/aggregate_class.h"
#include "odbc/connection.h"

namespace qz::Tavrin {

// Registers the descriptors of every class the program stores.
void registerStoredClasses();
// The flags of independent and shared classes and the name "Orders";
// repeating it changes nothing.
void configureProgramMapping();
// The classes whose tables the program builds, in the order it lists them.
std::vector<const meta::IAggregateClass*> programTableRoots();
// The catalogue records whose rows carry a change count (the ninth upgrade
// adds it to older databases).
std::vector<const meta::IAggregateClass*> changeCountedCatalogueClasses();

inline constexpr int databaseUpgradeCount = 10;

// Every step logs its start and its outcome, runs its writes on the data
// connection each in a transaction of its own (database_work.h; the folders'
// upgrade fills the new table after its columns are committed) and stops,
// rolled back, when the database refuses it (an upgrade already applied is
// refused at its first statement). Only a lost connection, which cannot roll
// back either, escapes, as odbc_error.
void createDatabaseStructure(odbc::Connection& data);
// number: 1 to databaseUpgradeCount. An upgrade that can tell from the
// catalogue whether it is applied looks without any lock first; needed, it
// runs in a write that takes the write lock first (on SQLite the file's)
// and looks again, so that desktops started at once upgrade one after
// another and each upgrade is made once. One that another desktop's write
// stops (an SQLite file held past its busy timeout) is left to the
// connection's next write of the user (Connection::workLeftUndone).
void updateDatabaseStructure(odbc::Connection& data, int number);

// The CREATE INDEX texts of the link columns of the program's tables that
// lead no index, read from the catalogue without touching the tables (the
// tenth upgrade creates them).
std::vector<std::wstring> missingLinkIndexes(odbc::Connection& data);

// The tables without which the program cannot work, as the mapping names
// them, read in a transaction of their own; fatal_database_error naming the
// first one missing.
void checkProgramTables(odbc::Connection& data);

}  // namespace qz::Tavrin
