#pragma once
// How many sheets to cut with which candidate pattern: a randomised beam
// search over combinations of (candidate, sheet count), whose cost adds the
// waste of the sheets cut, a charge for every distinct pattern and the area
// of the parts left uncovered.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "cutting/candidate_set.h"
#include "cutting/pattern.h"
#include "tools/process_monitor.h"

namespace qz::cutting {

class PatternCombinationSearch;

struct PatternCombination {
    // (candidate number, sheets), in the order added; no candidate twice.
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;
    double cost = 0;
    std::int32_t hash = 0;

    void computeCost(const PatternCombinationSearch& search, const std::vector<std::int32_t>& remaining);
    // Independent of the entries' order.
    void computeHash();
    // The same with sin(k + 0.1) of every candidate k looked up in sines.
    void computeHash(const std::vector<double>& sines);
};

class PatternCombinationSearch {
public:
    // Preconditions: candidates is not empty, their formats are among
    // freeSheets and the parts they yield are in the task.
    PatternCombinationSearch(const Task& task, const std::vector<std::shared_ptr<Pattern>>& candidates,
                             const std::vector<std::shared_ptr<SheetBatchScheme>>& freeSheets,
                             tools::ProcessMonitor& monitor);

    static std::int32_t beamWidth();
    static double derivationFactor();

    // How many more sheets candidate k can be cut on.
    std::int32_t maxUses(std::int32_t k, const std::vector<std::int32_t>& demand,
                         const std::vector<std::int32_t>& stock) const;
    // Takes count sheets cut with candidate k off demand and stock, and
    // strikes out of usable every candidate that needs more than is left
    // of a part or of a sheet format.
    void applyPattern(std::int32_t k, std::int32_t count, std::vector<std::int32_t>& demand,
                      std::vector<std::int32_t>& stock, CandidateSet& usable) const;
    std::shared_ptr<PatternCombination> randomCombination();
    void seed();
    std::shared_ptr<PatternCombination> derive(const PatternCombination& parent, double keep);
    void step(double keep);
    void prune();
    std::vector<PatternBatch> run();

    const std::vector<std::shared_ptr<PatternCombination>>& beam() const { return beam_; }
    double patternWaste(std::int32_t k) const { return patternWaste_[k]; }
    double sheetArea(std::int32_t k) const { return sheetArea_[k]; }
    double partArea(std::int32_t i) const { return partArea_[i]; }
    std::size_t partCount() const { return demand_.size(); }

private:
    // What one sheet cut with a candidate yields of one task batch.
    struct Yield {
        std::int32_t part;
        std::int32_t count;
    };
    // The candidates that yield at least count of a part: none of them can
    // be cut once less than count of it is open.
    struct Need {
        std::int32_t count;
        CandidateSet candidates;
    };

    void buildPartMasks();
    void shuffleOrder();
    const Yield* yieldsBegin(std::size_t k) const { return patternParts_.data() + partsStart_[k]; }
    const Yield* yieldsEnd(std::size_t k) const { return patternParts_.data() + partsStart_[k + 1]; }
    // Makes into child what derive returns; child's entries are replaced.
    void deriveInto(const PatternCombination& parent, double keep, PatternCombination& child);
    // Adds candidates greedily, in the order of order_, to a combination
    // holding what scratch demand and stock already carry; only the
    // candidates in usable are looked at.
    void fillGreedily(PatternCombination& combination, CandidateSet& usable);

    std::vector<std::shared_ptr<Pattern>> candidates_;
    std::vector<std::int32_t> demand_;
    std::vector<double> partArea_;
    std::vector<std::int32_t> stock_;
    std::vector<std::int32_t> sheetIndex_;
    // The yields of every candidate one after another, candidate k's from
    // partsStart_[k] to partsStart_[k + 1]: one block, walked for every
    // candidate cut.
    std::vector<Yield> patternParts_;
    std::vector<std::size_t> partsStart_;
    std::vector<double> patternWaste_;
    std::vector<double> sheetArea_;
    std::vector<double> sines_;  // sin(k + 0.1) of every candidate, for the hash
    // Per part, its needs by rising count, and for each open quantity below
    // the largest count the first need above it; per sheet format, its
    // candidates; the candidates usable on the whole demand and stock.
    std::vector<std::vector<Need>> partNeeds_;
    std::vector<std::vector<std::int32_t>> firstNeedAbove_;
    std::vector<CandidateSet> formatCandidates_;
    CandidateSet freshUsable_;
    std::vector<std::int32_t> order_;
    std::vector<std::shared_ptr<PatternCombination>> beam_;
    tools::ProcessMonitor& monitor_;
    // Scratch state reused by every combination built.
    std::vector<std::int32_t> scratchDemand_;
    std::vector<std::int32_t> scratchStock_;
    CandidateSet scratchUsable_;
};

// The pass's pattern batches: the cheapest combination found.
std::vector<PatternBatch> choosePatternCombination(
    const std::vector<std::shared_ptr<SheetBatchScheme>>& freeSheets,
    const std::vector<std::shared_ptr<Pattern>>& candidates, const std::shared_ptr<Task>& task,
    tools::ProcessMonitor& monitor);

}  // namespace qz::cutting
