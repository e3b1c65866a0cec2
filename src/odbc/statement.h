#pragma once
// One SQL text on a connection, with parameters named in the text as
// "?name?" markers that are bound to holders before the first execution.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "odbc/data_holder.h"
#include "odbc/handle.h"

namespace qz::odbc {

class Connection;

class Statement {
public:
    explicit Statement(Connection& connection);
    // Unbinds the parameters and frees the handle; never throws.
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Unbinds the parameters and forgets the preparation, even for the same text.
    void setText(const std::wstring& text);
    const std::wstring& getText() const { return text_; }
    // The text with every marker of a registered parameter replaced by "?".
    std::wstring getBoundText() const { return boundText_; }

    // Registers the holder under its name; std::logic_error when the name is
    // taken or holds a "?", which would end its marker.
    void addParameter(const std::shared_ptr<IDataHolder>& holder);
    // std::logic_error when no parameter has that exact name.
    const std::shared_ptr<IDataHolder>& getParameter(const std::wstring& name) const;
    void unbindParameters();

    // Binds the markers when needed, prepares once unless direct, logs the
    // bound text and runs it. SQL_NO_DATA (nothing touched) is no error.
    void execute(bool direct);
    // The rows that the last statement run changed (UPDATE, INSERT, DELETE).
    std::int64_t getChangedRowCount() const;

    bool isPrepared() const { return prepared_; }
    bool areParametersBound() const { return parametersBound_; }
    const Handle& getHandle() const { return handle_; }
    // Whether the connection was closed since this statement was made: its
    // handle was freed with it, and no call may use it any more.
    bool outlivedItsConnection() const { return *disconnections_ != session_; }
    Connection& getConnection() const { return connection_; }

private:
    void bindParameters();
    void prepare();
    void logBoundText() const;

    Connection& connection_;
    Handle handle_;
    // The connection's count of live statements, kept while this one lives.
    std::shared_ptr<std::atomic<int>> counted_;
    // The connection's count of closings, and its value when this was made.
    std::shared_ptr<std::atomic<std::uint64_t>> disconnections_;
    std::uint64_t session_;
    std::wstring text_;
    bool prepared_ = false;
    std::map<std::wstring, std::shared_ptr<IDataHolder>> parameters_;
    bool parametersBound_ = false;
    std::wstring boundText_;
};

}  // namespace qz::odbc
