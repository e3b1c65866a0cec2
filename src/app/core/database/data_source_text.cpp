/*
 * Describes the data source of a folder in one line of text, without connecting to it. The file is
 * read into a map of keys, and the first of server, database or file path that is known decides
 * the wording.
 */
#include "app/core/database/data_source_text.h"

#include <fstream>
#include <map>
#include <string>

#include "tools/errors.h"
#include "tools/text.h"

namespace qz::Tavrin {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The Key=Value lines of the file, keys upper-cased (drivers ignore case).
std::map<std::wstring, std::wstring> readDataSourceFile(const std::string& path, bool& found) {
    std::map<std::wstring, std::wstring> values;
    // Binary mode can leave a carriage return at the end of a line; trimmed takes it off the
    // value.
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Only the first equals sign splits, so "Port = 5432" is stored as PORT with 5432; a
        // repeated key keeps its last value.
        values[tools::toUpper(tools::toWide(trimmed(line.substr(0, equals))))] =
            tools::toWide(trimmed(line.substr(equals + 1)));
    }
    return values;
}

}  // namespace

std::wstring describeDataSource(const std::wstring& homeDir) {
    const std::wstring file = homeDir + L"Tavrin.dsn";
    bool found = false;
    auto values = readDataSourceFile(tools::toNarrow(file), found);
    if (!found) return tools::formatMessage(L"Файл источника данных не найден: %1%", file);
    // Indexing the map gives empty text for an absent key, so missing and blank values count alike
    // below.
    const std::wstring server = values[L"SERVERNAME"];
    const std::wstring database = values[L"DATABASE"];
    if (!server.empty()) {
        const std::wstring port = values[L"PORT"];
        return tools::formatMessage(L"Сервер: %1%, база данных: %2%",
                                    port.empty() ? server : server + L":" + port, database);
    }
    if (!database.empty()) return tools::formatMessage(L"База данных: %1%", database);
    return tools::formatMessage(L"Источник данных: %1%", file);
}

}  // namespace qz::Tavrin
