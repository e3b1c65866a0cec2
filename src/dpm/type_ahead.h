#pragma once
// Type-ahead search of the data grid, without any window: characters typed
// in a read-only column gather into a prefix, and the first row whose text
// in that column begins with it (letter case aside) becomes the current row.
#include <functional>
#include <optional>
#include <string>

namespace qz::dpm {

// Whether a typed character takes part in the search: any printable
// character, Cyrillic letters included, whatever the process locale.
bool isTypeAheadCharacter(wchar_t c);

class TypeAheadSearch {
public:
    struct Result {
        std::wstring prefix;      // the prefix after this character, upper-cased
        std::optional<int> row;   // the first matching row; none keeps the cursor
        std::wstring tipText() const { return prefix + L"..."; }
    };

    // Searches rows 0..rowCount-1 for c appended to the prefix. tipCurrent:
    // the tip of the previous character is still current; once it has closed
    // itself the search starts again. The prefix is not kept yet: the caller
    // moves its cursor (which resets the prefix) and then calls keep().
    Result type(wchar_t c, bool tipCurrent, int rowCount,
                const std::function<std::wstring(int row)>& cellText) const;

    void keep(const std::wstring& prefix) { prefix_ = prefix; }
    void reset() { prefix_.clear(); }
    const std::wstring& prefix() const { return prefix_; }

private:
    std::wstring prefix_;
};

}  // namespace qz::dpm
