#pragma once
// The reports the program offers, read once at start-up from the report
// list file in the program folder.
#include <string>
#include <vector>

#include "app/core/reports/report.h"

namespace qz::Tavrin {

class ReportList {
public:
    ReportList() = default;
    // Reports point back at their list: a copy would leave them pointing at the original.
    ReportList(const ReportList&) = delete;
    ReportList& operator=(const ReportList&) = delete;

    // Keeps folder (with its trailing separator), reads folder + fileName and
    // appends its reports. A file that cannot be read or is not a valid list
    // throws the reader's error with the folder already kept and nothing appended.
    void load(const std::wstring& folder, const std::wstring& fileName);

    const std::wstring& getDirectory() const { return folder_; }

    std::vector<Report> reports;

private:
    std::wstring folder_;
};

}  // namespace qz::Tavrin
