#include "cutting/combination_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "cutting/optimizer_settings.h"
#include "cutting/random.h"
#include "cutting/tolerant_sort.h"
#include "tools/errors.h"

namespace qz::cutting {
namespace {

constexpr std::uint32_t allParts = 0xffffffffu;
constexpr std::int32_t maskedParts = 32;  // parts with a bit in the masks

bool cheaper(const std::shared_ptr<PatternCombination>& a,
             const std::shared_ptr<PatternCombination>& b) {
    return a->cost < b->cost;
}

}  // namespace

void PatternCombination::computeCost(const PatternCombinationSearch& search,
                                     const std::vector<std::int32_t>& remaining) {
    const double weight = optimizerSettings().patternWeight;
    cost = 0;
    for (const auto& [k, count] : entries)
        cost += count * search.patternWaste(k) + weight * search.sheetArea(k);
    for (std::size_t i = 0; i < remaining.size(); ++i) cost += remaining[i] * search.partArea(i);
}

void PatternCombination::computeHash() {
    // A sum, so the order of the entries does not matter; computed in 64
    // bits and wrapped to 32 on purpose.
    std::uint32_t sum = 0;
    for (const auto& [k, count] : entries) {
        const auto scaled = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) << 24);
        const double term = std::sin(k + 0.1) * scaled;
        sum += static_cast<std::uint32_t>(static_cast<std::int64_t>(term));
    }
    hash = static_cast<std::int32_t>(sum);
}

PatternCombinationSearch::PatternCombinationSearch(
    const Task& task, const std::vector<std::shared_ptr<Pattern>>& candidates,
    const std::vector<std::shared_ptr<SheetBatchScheme>>& freeSheets, tools::ProcessMonitor& monitor)
    : candidates_(candidates), monitor_(monitor) {
    for (const auto& batch : task.parts) {
        demand_.push_back(batch->quantity);
        partArea_.push_back(batch->partScheme->getWidth() * batch->partScheme->getHeight());
    }
    for (const auto& sheets : freeSheets) stock_.push_back(sheets->quantity);
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
        const Pattern& pattern = *candidates_[k];
        order_.push_back(static_cast<std::int32_t>(k));
        patternWaste_.push_back(pattern.area() - pattern.rootNode->partsArea());
        sheetArea_.push_back(pattern.area());
        const auto format = std::find_if(freeSheets.begin(), freeSheets.end(), [&](const auto& sheets) {
            return sheets->sheetScheme == pattern.sheetScheme;
        });
        // Every candidate is built on a free format.
        QZ_ASSERT(format != freeSheets.end());
        sheetIndex_.push_back(static_cast<std::int32_t>(format - freeSheets.begin()));
        std::vector<std::pair<std::int32_t, std::int32_t>> parts;
        for (const auto& yielded : pattern.partBatches()) {
            const auto demanded = std::find_if(task.parts.begin(), task.parts.end(), [&](const auto& batch) {
                return batch->partScheme == yielded->partScheme;
            });
            if (demanded != task.parts.end())
                parts.emplace_back(static_cast<std::int32_t>(demanded - task.parts.begin()), yielded->quantity);
        }
        patternParts_.push_back(std::move(parts));
    }
    buildPartMasks();
}

std::int32_t PatternCombinationSearch::beamWidth() {
    return static_cast<std::int32_t>(std::sqrt(optimizerSettings().combinationPower) * 100 + 1);
}

double PatternCombinationSearch::derivationFactor() {
    return std::sqrt(optimizerSettings().combinationPower) * 10 + 1;
}

void PatternCombinationSearch::buildPartMasks() {
    for (const auto& parts : patternParts_) {
        std::uint32_t over1 = 0, over4 = 0;
        for (const auto& [i, count] : parts) {
            if (i >= maskedParts) continue;
            if (count > 1) over1 |= 1u << i;
            if (count > 4) over4 |= 1u << i;
        }
        over1Mask_.push_back(over1);
        over4Mask_.push_back(over4);
    }
}

std::int32_t PatternCombinationSearch::maxUses(std::int32_t k, const std::vector<std::int32_t>& demand,
                                               const std::vector<std::int32_t>& stock) const {
    std::int32_t uses = stock[sheetIndex_[k]];
    for (const auto& [i, count] : patternParts_[k]) {
        if (uses <= 0) return 0;
        uses = std::min(uses, demand[i] / count);
    }
    return std::max(uses, 0);
}

void PatternCombinationSearch::applyPattern(std::int32_t k, std::int32_t count,
                                            std::vector<std::int32_t>& demand,
                                            std::vector<std::int32_t>& stock, std::uint32_t& mask1,
                                            std::uint32_t& mask4) const {
    stock[sheetIndex_[k]] -= count;
    for (const auto& [i, yielded] : patternParts_[k]) {
        demand[i] -= count * yielded;
        if (i < maskedParts) {
            if (demand[i] <= 1) mask1 &= ~(1u << i);
            if (demand[i] <= 4) mask4 &= ~(1u << i);
        }
    }
}

void PatternCombinationSearch::shuffleOrder() {
    // The classic random shuffle, written out so that every run draws the
    // same numbers: position i swaps with a draw modulo i + 1, the draw
    // widened by 15 bits at a time while i + 1 exceeds what it can reach.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        std::uint64_t r = static_cast<std::uint64_t>(nextRand());
        for (std::uint64_t reach = randMax; i + 1 > reach; reach = (reach << 15) | randMax)
            r = (r << 15) | static_cast<std::uint64_t>(nextRand());
        std::swap(order_[i], order_[r % (i + 1)]);
    }
}

void PatternCombinationSearch::fillGreedily(PatternCombination& combination,
                                            const std::vector<bool>* used, std::uint32_t& mask1,
                                            std::uint32_t& mask4) {
    for (const std::int32_t k : order_) {
        if (used) {
            // Candidates that need more of a part than is open are passed
            // over without counting: maxUses would give 0 for them.
            if ((over1Mask_[k] & ~mask1) || (over4Mask_[k] & ~mask4) || (*used)[k]) continue;
        }
        const std::int32_t uses = maxUses(k, scratchDemand_, scratchStock_);
        if (uses <= 0) continue;
        applyPattern(k, uses, scratchDemand_, scratchStock_, mask1, mask4);
        combination.entries.emplace_back(k, uses);
    }
    combination.computeCost(*this, scratchDemand_);
    combination.computeHash();
}

std::shared_ptr<PatternCombination> PatternCombinationSearch::randomCombination() {
    auto combination = std::make_shared<PatternCombination>();
    scratchDemand_ = demand_;
    scratchStock_ = stock_;
    shuffleOrder();
    std::uint32_t mask1 = allParts, mask4 = allParts;
    fillGreedily(*combination, nullptr, mask1, mask4);
    return combination;
}

void PatternCombinationSearch::seed() {
    const std::int32_t width = beamWidth();
    for (std::int32_t i = 0; i < width; ++i) beam_.push_back(randomCombination());
}

std::shared_ptr<PatternCombination> PatternCombinationSearch::derive(const PatternCombination& parent,
                                                                     double keep) {
    auto child = std::make_shared<PatternCombination>();
    scratchDemand_ = demand_;
    scratchStock_ = stock_;
    std::vector<bool> used(candidates_.size(), false);
    std::uint32_t mask1 = allParts, mask4 = allParts;
    const std::int32_t threshold = static_cast<std::int32_t>(keep * 4096);
    for (const auto& [k, count] : parent.entries) {
        if ((nextRand() & 0xfff) < threshold) {
            used[k] = true;
            applyPattern(k, count, scratchDemand_, scratchStock_, mask1, mask4);
            child->entries.emplace_back(k, count);
        }
    }
    if (nextRand() % 17 == 0) shuffleOrder();
    fillGreedily(*child, &used, mask1, mask4);
    return child;
}

void PatternCombinationSearch::step(double keep) {
    const std::size_t parents = beam_.size();
    const auto derivations = static_cast<std::size_t>(derivationFactor() * static_cast<double>(parents));
    const double worst = beam_.back()->cost;
    std::unordered_set<std::int32_t> hashes;
    for (const auto& member : beam_) hashes.insert(member->hash);
    for (std::size_t i = 0; i < derivations; ++i) {
        if (monitor_.stopRequested.load()) return;
        auto child = derive(*beam_[i % parents], keep);
        if (child->cost < worst && hashes.insert(child->hash).second) beam_.push_back(std::move(child));
    }
}

void PatternCombinationSearch::prune() {
    tolerantSort(beam_.begin(), beam_.end(), cheaper);
    const auto width = static_cast<std::size_t>(beamWidth());
    if (beam_.size() > width) beam_.resize(width);
}

std::vector<PatternBatch> PatternCombinationSearch::run() {
    tools::UniformProcess progress(monitor_, 0, 950);
    seed();
    tolerantSort(beam_.begin(), beam_.end(), cheaper);
    double keep = 0;
    do {
        step(keep);
        const double ratio = static_cast<double>(beam_.size()) / beamWidth();
        prune();
        // The share of the search done never goes back.
        progress.setCurrent(std::max(progress.getCurrent(),
                                     static_cast<std::int32_t>(1000 * keep / std::max(ratio, 1.0))));
        if (monitor_.stopRequested.load()) break;
        if (ratio < 1.01) {
            keep = 1 - 0.8 * (1 - keep);
        } else if (ratio < 1.02) {
            keep = 1 - 0.9 * (1 - keep);
        } else if (ratio < 1.05) {
            keep = 1 - 0.95 * (1 - keep);
        }
    } while (keep < 0.95);

    std::vector<PatternBatch> batches;
    for (const auto& [k, count] : beam_.front()->entries) batches.emplace_back(candidates_[k], count);
    return batches;
}

std::vector<PatternBatch> choosePatternCombination(
    const std::vector<std::shared_ptr<SheetBatchScheme>>& freeSheets,
    const std::vector<std::shared_ptr<Pattern>>& candidates, const std::shared_ptr<Task>& task,
    tools::ProcessMonitor& monitor) {
    PatternCombinationSearch search(*task, candidates, freeSheets, monitor);
    return search.run();
}

}  // namespace qz::cutting
