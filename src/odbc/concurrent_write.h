#pragma once
// A write that another desktop's transaction stops at the same time (a
// deadlock, a lock not granted within the connection's wait limit, a
// database file busy with the other's write) runs once more by itself; only
// a second such stop reaches the user, in the program's words, with nothing
// written. Every write of the program that the user starts (an order's save
// or change of state, a catalogue record, a row edited in place, a folder)
// goes through here.
#include <functional>
#include <stdexcept>

namespace qz::odbc {

// What the user is told when a write met another desktop's write of the
// same rows twice in a row.
inline constexpr const wchar_t* concurrentChangeText =
    L"Данные одновременно изменяются на другом рабочем месте. Действие не выполнено, повторите его.";

// A write given up after it ran twice and both times another desktop's
// transaction stopped it: nothing was written. what(): concurrentChangeText,
// translated (UTF-8).
class concurrent_change_error : public std::runtime_error {
public:
    concurrent_change_error();
};

// Runs attempt, one whole write whose transaction ends inside it (rolled
// back on an error, whatever the attempt changed in memory put back by the
// attempt itself). An odbc_error that tells of a concurrency conflict is
// logged and the attempt runs once more, when runsAgain (if given) allows
// it; the second one, or a first one it does not allow to run again, raises
// concurrent_change_error. Any other error passes on.
void repeatOnceOnConflict(const std::function<void()>& attempt,
                          const std::function<bool()>& runsAgain = nullptr);

}  // namespace qz::odbc
