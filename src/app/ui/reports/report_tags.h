#pragma once
// The two tags of the program's own that report pages use: PATTERNVIEW
// (a cutting pattern by key) and EDGESVIEW (a part's edges). Once installed
// they work in every HTML window and printout of the program.
#include <cstdint>
#include <memory>

namespace qz::cutting {
class Pattern;
}

namespace qz::Tavrin {

class ApplicationData;

// Adds the tags module to the toolkit's HTML parsers; later calls do nothing.
// Parsers made before the first call do not know the tags.
void installReportTags();

// The data that PATTERNVIEW tags read patterns from while a report page
// lives (the toolkit makes the tag handlers itself, so they cannot be handed
// it); without one, a tag reads nothing. The newest source's data holds
// until the last source of that data ends, in whatever order pages go.
class ReportPatternSource {
public:
    explicit ReportPatternSource(ApplicationData& data);
    ~ReportPatternSource();
    ReportPatternSource(const ReportPatternSource&) = delete;
    ReportPatternSource& operator=(const ReportPatternSource&) = delete;

    // Raises the first lost database connection that a PATTERNVIEW tag of
    // this data met since the last call (the tag itself draws a crossed box).
    void raiseLostConnection();

private:
    ApplicationData& data_;
};

// The pattern with that key for a PATTERNVIEW tag: a pattern of the current
// order as it stands in memory (the report run registered it), any other
// read from the database in a transaction of its own and checked as every
// loaded pattern is; none when there is no such pattern, it cannot be read
// or it fails the check, without a message.
std::shared_ptr<cutting::Pattern> loadReportPattern(std::int32_t key) noexcept;

}  // namespace qz::Tavrin
