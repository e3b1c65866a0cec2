#pragma once
// How many sheets to cut with which candidate pattern: a randomised beam
// search over combinations of (candidate, sheet count), whose cost adds the
// waste of the sheets cut, a charge for every distinct pattern and the area
// of the parts left uncovered.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
    void applyPattern(std::int32_t k, std::int32_t count, std::vector<std::int32_t>& demand,
                      std::vector<std::int32_t>& stock, std::uint32_t& mask1,
                      std::uint32_t& mask4) const;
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
    void buildPartMasks();
    void shuffleOrder();
    // Adds candidates greedily, in the order of order_, to a combination
    // holding what scratch demand and stock already carry.
    void fillGreedily(PatternCombination& combination, const std::vector<bool>* used,
                      std::uint32_t& mask1, std::uint32_t& mask4);

    std::vector<std::shared_ptr<Pattern>> candidates_;
    std::vector<std::int32_t> demand_;
    std::vector<double> partArea_;
    std::vector<std::int32_t> stock_;
    std::vector<std::int32_t> sheetIndex_;
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> patternParts_;
    std::vector<double> patternWaste_;
    std::vector<double> sheetArea_;
    std::vector<std::uint32_t> over1Mask_;
    std::vector<std::uint32_t> over4Mask_;
    std::vector<std::int32_t> order_;
    std::vector<std::shared_ptr<PatternCombination>> beam_;
    tools::ProcessMonitor& monitor_;
    // Scratch copies reused by every combination built.
    std::vector<std::int32_t> scratchDemand_;
    std::vector<std::int32_t> scratchStock_;
};

// The pass's pattern batches: the cheapest combination found.
std::vector<PatternBatch> choosePatternCombination(
    const std::vector<std::shared_ptr<SheetBatchScheme>>& freeSheets,
    const std::vector<std::shared_ptr<Pattern>>& candidates, const std::shared_ptr<Task>& task,
    tools::ProcessMonitor& monitor);

}  // namespace qz::cutting
