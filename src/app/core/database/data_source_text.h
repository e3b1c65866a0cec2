#pragma once
// What a box about the database names as its data source: the SQLite file,
// or the server and database, as the program folder's "Tavrin.dsn" gives them.
#include <string>

namespace qz::Tavrin {

// One line for a user: "База данных: <file>" for a file database,
// "Сервер: <host>:<port>, база данных: <name>" for a server, or the data
// source file itself when it is missing or names neither.
std::wstring describeDataSource(const std::wstring& homeDir);

}  // namespace qz::Tavrin
