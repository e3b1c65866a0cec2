#include "odbc_persistence/dialect.h"

#include "odbc/driver_info.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc/transaction.h"
#include "tools/text.h"

namespace qz::odbc_persistence {
namespace {

// The schema name of the attached key database.
const wchar_t* const keySchema = L"tavrinKeys";

// The files of the databases that a SQLite connection has open, by schema name.
std::map<std::wstring, std::wstring> attachedFiles(odbc::Connection& connection) {
    odbc::Recordset list(L"", connection);
    list.executeQuery(L"PRAGMA database_list");
    std::map<std::wstring, std::wstring> files;
    while (list.fetch())
        files[tools::toUpper(list.getColumnByName(L"name")->holder->getAsString())] =
            list.getColumnByName(L"file")->holder->getAsString();
    list.closeCursor();
    return files;
}

}  // namespace

bool Dialect::locksRowsItReads(const std::wstring& statementText) {
    // The words of the text in upper case, each after one space.
    std::wstring words;
    bool space = true;
    for (const wchar_t c : statementText) {
        const bool blank = c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
        if (blank) {
            space = true;
            continue;
        }
        if (space) words += L' ';
        space = false;
        words += tools::toUpper(c);
    }
    for (const wchar_t* clause : {L" FOR UPDATE", L" FOR NO KEY UPDATE", L" FOR SHARE", L" FOR KEY SHARE"})
        if (words.find(clause) != std::wstring::npos) return true;
    return false;
}

Dialect Dialect::of(const odbc::Connection& connection) {
    const std::wstring product = tools::toUpper(odbc::getDbmsName(connection));
    return Dialect(product.rfind(L"SQLITE", 0) == 0 ? Kind::sqlite : Kind::other);
}

std::wstring Dialect::prepareKeyTable(odbc::Connection& keyConnection,
                                      const std::wstring& tableName) const {
    if (kind_ != Kind::sqlite) return tableName;
    const auto files = attachedFiles(keyConnection);
    const std::wstring qualified = std::wstring(keySchema) + L"." + tableName;
    if (files.count(tools::toUpper(keySchema))) return qualified;
    const auto main = files.find(L"MAIN");
    // A database in memory has no second writer to wait for.
    if (main == files.end() || main->second.empty()) return tableName;

    // SQLite refuses to attach inside a transaction.
    odbc::runInAutoCommit(keyConnection, [&] {
        odbc::Statement attach(keyConnection);
        auto file = std::make_shared<odbc::StringDataHolder>(
            L"file",
            domains::StringDomain{0, static_cast<std::uint32_t>(main->second.size() + 16)});
        file->setValue(main->second + L".keys");
        attach.addParameter(file);
        attach.setText(L"ATTACH DATABASE ?file? AS " + std::wstring(keySchema));
        attach.execute(true);
    });
    return qualified;
}

bool Dialect::keyTableExists(odbc::Connection& keyConnection, const std::wstring& preparedName) const {
    const std::wstring attached = std::wstring(keySchema) + L".";
    if (kind_ != Kind::sqlite || preparedName.rfind(attached, 0) != 0)
        return odbc::hasTable(keyConnection, preparedName);
    // The driver's catalogue lists the main file's tables only.
    odbc::Recordset found(L"", keyConnection);
    auto name = std::make_shared<odbc::StringDataHolder>(
        L"tableName", domains::StringDomain{0, static_cast<std::uint32_t>(preparedName.size())});
    name->setValue(preparedName.substr(attached.size()));
    found.addParameter(name);
    found.executeQuery(L"SELECT COUNT(*) AS tables FROM " + attached +
                       L"sqlite_master WHERE type = 'table' AND lower(name) = lower(?tableName?)");
    const bool exists = found.fetch() && found.getColumn(0)->holder->getAsString() != L"0";
    found.closeCursor();
    return exists;
}

std::wstring Dialect::writeLockText(const std::wstring& table) const {
    // No row has an empty key: the statement writes nothing, but it is a write.
    return kind_ == Kind::sqlite ? L"UPDATE " + table + L" SET id = id WHERE id IS NULL" : std::wstring();
}

}  // namespace qz::odbc_persistence
