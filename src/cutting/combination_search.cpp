/*
 * Chooses how many sheets to cut by each candidate pattern, by a beam search over whole
 * combinations. The constructor flattens demand, stock and yields into index-based tables and bit
 * sets, so that filling a combination is cheap. run seeds the beam with random greedy fills; each
 * step then derives children that keep part of a parent and refill the rest, and prune cuts the
 * beam back to the cheapest. The scratch demand, stock and usable set are shared by all fills, so
 * each fill must reset them first and only one can be under way.
 */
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

namespace {

// One entry's share of the hash: sin(k + 0.1) × (count × 2^24 as a 32-bit
// integer), cut towards zero; the shares are summed with 32-bit wrap-around.
std::uint32_t hashTerm(double sine, std::int32_t count) {
    // The shift is done unsigned, where overflow wraps: a count of 128 becomes -2^31 here.
    const auto scaled = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) << 24);
    const double term = sine * scaled;
    // Goes through a 64-bit integer because converting a negative double straight to an unsigned
    // type is undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(term));
}

// Without the 0.1, candidate 0 would have the sine 0 and add nothing to a hash.
double candidateSine(std::int32_t k) { return std::sin(k + 0.1); }

}  // namespace

void PatternCombination::computeHash() {
    // A sum, so the order of the entries does not matter.
    std::uint32_t sum = 0;
    for (const auto& [k, count] : entries) sum += hashTerm(candidateSine(k), count);
    hash = static_cast<std::int32_t>(sum);
}

// Gives the same hash as the overload above as long as sines[k] is candidateSine(k); the search
// fills that table once and saves a sine for each entry.
void PatternCombination::computeHash(const std::vector<double>& sines) {
    std::uint32_t sum = 0;
    for (const auto& [k, count] : entries) sum += hashTerm(sines[k], count);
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
    // Offsets into patternParts_: candidate k's yields run from entry k up to, not including,
    // entry k + 1. Candidates with 2 and 3 yields give 0, 2, 5.
    partsStart_.push_back(0);
    for (std::size_t k = 0; k < candidates_.size(); ++k) {
        const Pattern& pattern = *candidates_[k];
        order_.push_back(static_cast<std::int32_t>(k));
        patternWaste_.push_back(pattern.area() - pattern.rootNode->partsArea());
        sheetArea_.push_back(pattern.area());
        sines_.push_back(candidateSine(static_cast<std::int32_t>(k)));
        const auto format = std::find_if(freeSheets.begin(), freeSheets.end(), [&](const auto& sheets) {
            return sheets->sheetScheme == pattern.sheetScheme;
        });
        // Every candidate is built on a free format.
        QZ_ASSERT(format != freeSheets.end());
        sheetIndex_.push_back(static_cast<std::int32_t>(format - freeSheets.begin()));
        for (const auto& yielded : pattern.partBatches()) {
            const auto demanded = std::find_if(task.parts.begin(), task.parts.end(), [&](const auto& batch) {
                return batch->partScheme == yielded->partScheme;
            });
            // Parts outside the demand are left out, so a yield's part index is valid in demand_
            // and partArea_.
            if (demanded != task.parts.end())
                patternParts_.push_back({static_cast<std::int32_t>(demanded - task.parts.begin()), yielded->quantity});
        }
        partsStart_.push_back(patternParts_.size());
    }
    // Comes last, since the masks are built from the yields, sheet indexes, demand and stock
    // gathered above.
    buildPartMasks();
}

// A combination power of 1 gives a beam of 101, a power of 0.25 one of 51.
std::int32_t PatternCombinationSearch::beamWidth() {
    return static_cast<std::int32_t>(std::sqrt(optimizerSettings().combinationPower) * 100 + 1);
}

// Children made for each parent in one step: 11 at power 1, so a beam of 101 tries 1111.
double PatternCombinationSearch::derivationFactor() {
    return std::sqrt(optimizerSettings().combinationPower) * 10 + 1;
}

void PatternCombinationSearch::buildPartMasks() {
    // For each part, the counts candidates yield of it, rising; each count's
    // set holds every candidate yielding that many or more.
    const std::size_t count = candidates_.size();
    partNeeds_.assign(demand_.size(), {});
    for (std::size_t k = 0; k < count; ++k) {
        for (const Yield* y = yieldsBegin(k); y != yieldsEnd(k); ++y) {
            auto& needs = partNeeds_[y->part];
            // Keeps the counts sorted and free of duplicates. All counts must be known before the
            // next pass fills the sets: with yields of 2 and 5, the set for 2 holds both
            // candidates, the set for 5 only the second.
            const auto at = std::lower_bound(needs.begin(), needs.end(), y->count,
                                             [](const Need& need, std::int32_t c) { return need.count < c; });
            if (at == needs.end() || at->count != y->count) needs.insert(at, Need{y->count, CandidateSet(count)});
        }
    }
    for (std::size_t k = 0; k < count; ++k)
        for (const Yield* y = yieldsBegin(k); y != yieldsEnd(k); ++y)
            for (auto& need : partNeeds_[y->part])
                if (need.count <= y->count) need.candidates.insert(static_cast<std::int32_t>(k));
    firstNeedAbove_.assign(demand_.size(), {});
    for (std::size_t i = 0; i < partNeeds_.size(); ++i) {
        const auto& needs = partNeeds_[i];
        if (needs.empty()) continue;
        auto& above = firstNeedAbove_[i];
        // Maps an open quantity to the first count above it. Counts 2 and 5 give 0, 0, 1, 1, 1 for
        // 0 to 4 open; from 5 on every candidate still fits, so the table ends there. That bound
        // also stops the inner loop before it passes the last count.
        above.resize(static_cast<std::size_t>(needs.back().count));
        std::int32_t first = 0;
        for (std::int32_t open = 0; open < needs.back().count; ++open) {
            while (needs[first].count <= open) ++first;
            above[open] = first;
        }
    }

    formatCandidates_.assign(stock_.size(), CandidateSet(count));
    freshUsable_ = CandidateSet(count);
    for (std::size_t k = 0; k < count; ++k) {
        const auto candidate = static_cast<std::int32_t>(k);
        formatCandidates_[sheetIndex_[k]].insert(candidate);
        // Worked out once against the full demand and stock; each fill starts from a copy.
        if (maxUses(candidate, demand_, stock_) > 0) freshUsable_.insert(candidate);
    }
}

// The most sheets that neither overdraw the stock nor yield more than is open. With 5 sheets, 7
// open at 2 a sheet and 4 open at 3 a sheet, it is min(5, 3, 1) = 1.
std::int32_t PatternCombinationSearch::maxUses(std::int32_t k, const std::vector<std::int32_t>& demand,
                                               const std::vector<std::int32_t>& stock) const {
    std::int32_t uses = stock[sheetIndex_[k]];
    for (const Yield* y = yieldsBegin(k); y != yieldsEnd(k); ++y) {
        if (uses <= 0) return 0;
        uses = std::min(uses, demand[y->part] / y->count);
    }
    return std::max(uses, 0);
}

// Books count sheets of candidate k and strikes from usable whatever no longer fits, which keeps
// the rule that fillGreedily relies on. The caller removes k itself, as it may still fit.
void PatternCombinationSearch::applyPattern(std::int32_t k, std::int32_t count,
                                            std::vector<std::int32_t>& demand,
                                            std::vector<std::int32_t>& stock, CandidateSet& usable) const {
    const std::int32_t format = sheetIndex_[k];
    stock[format] -= count;
    if (stock[format] <= 0) usable.eraseAll(formatCandidates_[format]);
    for (const Yield* y = yieldsBegin(k); y != yieldsEnd(k); ++y) {
        const std::int32_t open = demand[y->part] -= count * y->count;
        // Each need's set holds those of the larger counts too: the first
        // count above what is open strikes out all that need more.
        const auto& above = firstNeedAbove_[y->part];
        // With counts 2 and 5, a drop from 7 to 3 open looks up index 1 and strikes out the
        // candidates yielding 5; with 1 open, index 0 strikes out both.
        if (open < static_cast<std::int32_t>(above.size()))
            usable.eraseAll(partNeeds_[y->part][open < 0 ? 0 : above[open]].candidates);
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

// Takes candidates in the order of order_, each as often as it fits. The scratch demand and stock
// must already reflect the entries present; what is left of the demand afterwards goes into the
// cost.
void PatternCombinationSearch::fillGreedily(PatternCombination& combination, CandidateSet& usable) {
    // usable holds exactly the candidates not yet in the combination that
    // maxUses would give more than 0 for: the others are passed over
    // without counting, and once it is empty the rest of the order would
    // add nothing.
    if (!usable.empty()) {
        for (const std::int32_t k : order_) {
            if (!usable.contains(k)) continue;
            const std::int32_t uses = maxUses(k, scratchDemand_, scratchStock_);
            usable.erase(k);
            applyPattern(k, uses, scratchDemand_, scratchStock_, usable);
            combination.entries.emplace_back(k, uses);
            if (usable.empty()) break;
        }
    }
    combination.computeCost(*this, scratchDemand_);
    combination.computeHash(sines_);
}

std::shared_ptr<PatternCombination> PatternCombinationSearch::randomCombination() {
    auto combination = std::make_shared<PatternCombination>();
    scratchDemand_ = demand_;
    scratchStock_ = stock_;
    scratchUsable_ = freshUsable_;
    shuffleOrder();
    fillGreedily(*combination, scratchUsable_);
    return combination;
}

void PatternCombinationSearch::seed() {
    const std::int32_t width = beamWidth();
    for (std::int32_t i = 0; i < width; ++i) beam_.push_back(randomCombination());
}

std::shared_ptr<PatternCombination> PatternCombinationSearch::derive(const PatternCombination& parent,
                                                                     double keep) {
    auto child = std::make_shared<PatternCombination>();
    deriveInto(parent, keep, *child);
    return child;
}

// Keeps each parent entry with probability keep, then fills up greedily. child is cleared first,
// so it must not be the parent itself.
void PatternCombinationSearch::deriveInto(const PatternCombination& parent, double keep,
                                          PatternCombination& child) {
    child.entries.clear();
    scratchDemand_ = demand_;
    scratchStock_ = stock_;
    scratchUsable_ = freshUsable_;
    // Compared with the low 12 bits of a draw, 0 to 4095: keep 0.25 gives 1024, a quarter of them,
    // and keep 0 inherits nothing.
    const std::int32_t threshold = static_cast<std::int32_t>(keep * 4096);
    for (const auto& [k, count] : parent.entries) {
        if ((nextRand() & 0xfff) < threshold) {
            // An inherited candidate is not added again.
            scratchUsable_.erase(k);
            // Needs no maxUses check: part of a combination that fits the demand and stock fits
            // them too.
            applyPattern(k, count, scratchDemand_, scratchStock_, scratchUsable_);
            child.entries.emplace_back(k, count);
        }
    }
    // Between shuffles, children are filled in the same order and differ only through the entries
    // they inherit.
    if (nextRand() % 17 == 0) shuffleOrder();
    fillGreedily(child, scratchUsable_);
}

void PatternCombinationSearch::step(double keep) {
    // Fixed before children are appended, so this step's children do not become parents in it.
    const std::size_t parents = beam_.size();
    const auto derivations = static_cast<std::size_t>(derivationFactor() * static_cast<double>(parents));
    // Relies on the beam being sorted by cost, as run and prune leave it.
    const double worst = beam_.back()->cost;
    std::unordered_set<std::int32_t> hashes;
    for (const auto& member : beam_) hashes.insert(member->hash);
    // Most children are dropped: one is made into until it is kept, so its
    // entries keep their room from one child to the next.
    auto child = std::make_shared<PatternCombination>();
    for (std::size_t i = 0; i < derivations; ++i) {
        if (monitor_.stopRequested.load()) return;
        deriveInto(*beam_[i % parents], keep, *child);
        // The hash stands for the combination: a child whose hash is already in the beam or was
        // kept in this step is dropped. The cost test comes first, so rejected costs leave no hash
        // behind.
        if (child->cost < worst && hashes.insert(child->hash).second) {
            beam_.push_back(std::move(child));
            child = std::make_shared<PatternCombination>();
        }
    }
}

// Sorting matters even when nothing is cut off: step reads the dearest member at the back, run the
// cheapest at the front.
void PatternCombinationSearch::prune() {
    tolerantSort(beam_.begin(), beam_.end(), cheaper);
    const auto width = static_cast<std::size_t>(beamWidth());
    if (beam_.size() > width) beam_.resize(width);
}

std::vector<PatternBatch> PatternCombinationSearch::run() {
    // Progress is reported as 1000 × keep at most, and the loop ends at keep 0.95, hence 950.
    tools::UniformProcess progress(monitor_, 0, 950);
    seed();
    tolerantSort(beam_.begin(), beam_.end(), cheaper);
    double keep = 0;
    do {
        step(keep);
        // Taken before prune cuts the newcomers off, so it tells how much the step still improved.
        const double ratio = static_cast<double>(beam_.size()) / beamWidth();
        prune();
        // The share of the search done never goes back.
        progress.setCurrent(std::max(progress.getCurrent(),
                                     static_cast<std::int32_t>(1000 * keep / std::max(ratio, 1.0))));
        if (monitor_.stopRequested.load()) break;
        // The fewer children kept, the faster keep rises. For a beam of 101, up to 1 new member
        // turns keep 0 into 0.2, 2 into 0.1, 3 to 5 into 0.05; with 6 or more it stays and the
        // step is repeated.
        if (ratio < 1.01) {
            keep = 1 - 0.8 * (1 - keep);
        } else if (ratio < 1.02) {
            keep = 1 - 0.9 * (1 - keep);
        } else if (ratio < 1.05) {
            keep = 1 - 0.95 * (1 - keep);
        }
    } while (keep < 0.95);

    std::vector<PatternBatch> batches;
    // After a stop this is still the cheapest combination found so far, because prune runs before
    // the stop is checked.
    for (const auto& [k, count] : beam_.front()->entries) batches.emplace_back(candidates_[k], count);
    return batches;
}

// Uses a new search for each call, since run adds its seeds to whatever the beam already holds.
std::vector<PatternBatch> choosePatternCombination(
    const std::vector<std::shared_ptr<SheetBatchScheme>>& freeSheets,
    const std::vector<std::shared_ptr<Pattern>>& candidates, const std::shared_ptr<Task>& task,
    tools::ProcessMonitor& monitor) {
    PatternCombinationSearch search(*task, candidates, freeSheets, monitor);
    return search.run();
}

}  // namespace qz::cutting
