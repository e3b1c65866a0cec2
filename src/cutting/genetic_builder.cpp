/*
 * Fills one sheet with blocks of parts by breeding random block sets and keeping those that score
 * best. Scoring goes through evaluate, which decodes a creature on the one shared pattern tree and
 * spends the quantities in open_, so the tree has to be empty and open_ reset before a decoding
 * starts. run fills the first half of creatures, then breeds into the second half and sorts both
 * together, which brings the survivors to the front. The best one is decoded a last time into the
 * pattern that is returned.
 */
#include "cutting/genetic_builder.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "cutting/cut_type.h"
#include "cutting/optimizer_settings.h"
#include "cutting/random.h"
#include "cutting/tolerance.h"
#include "cutting/tolerant_sort.h"
#include "tools/logger.h"
#include "tools/process_monitor.h"

namespace qz::cutting {

PatternBuilder2::PatternBuilder2(std::shared_ptr<Task> task,
                                 const std::shared_ptr<SheetScheme>& sheetScheme,
                                 tools::ProcessMonitor& monitor)
    : task(std::move(task)), pattern(std::make_shared<Pattern>(sheetScheme)), monitor(monitor) {
    batchCount = static_cast<std::int32_t>(this->task->parts.size());
    minPartArea = 0;
    for (std::int32_t j = 0; j < batchCount; ++j) {
        const auto& scheme = this->task->parts[j]->partScheme;
        quantities.push_back(this->task->parts[j]->quantity);
        parts_.push_back(scheme->part());
        rotatedParts_.push_back(scheme->isRotable() ? scheme->rotatedPart() : nullptr);
        const double area = scheme->getWidth() * scheme->getHeight();
        minPartArea = j == 0 ? area : std::min(minPartArea, area);
    }
    kerf = pattern->tool->sawThickness;
    cutSchemes = pattern->tool->operationSchemes();
    levelLimit_ = partLevelLimit(pattern->tool->maxCutLevel);
    trimmed_ = pattern->trimmedSheet();
    epsilon_ = lengthTolerance();
    // Never an empty population, whatever was stored in the settings record.
    halfPopulation = std::max<std::int32_t>(
        1, static_cast<std::int32_t>(100 * optimizerSettings().patternBuilder2Power + 100));
    creatures.reserve(2 * static_cast<std::size_t>(halfPopulation));
    for (std::int32_t i = 0; i < 2 * halfPopulation; ++i)
        creatures.push_back(std::make_shared<Creature>());
}

void PatternBuilder2::randomGene(Gene& g, bool firstBatch) {
    g.batch = firstBatch ? 0 : nextRand() % batchCount;
    const auto& rotated = rotatedParts_[g.batch];
    if (rotated) {
        g.part = nextRand() % 2 == 1 ? rotated : parts_[g.batch];
    } else {
        g.part = parts_[g.batch];  // no draw
    }
    g.cutScheme = cutSchemes[nextRand() % static_cast<std::int32_t>(cutSchemes.size())];
    // The count stays within the batch's quantity and what fits on the trimmed sheet, but m is at
    // least 1, so a block that cannot be placed may still be drawn; evaluate then turns it down.
    const std::int32_t m =
        std::max(1, std::min(quantities[g.batch], g.cutScheme->fitCount(*trimmed_, *g.part)));
    g.count = nextRand() % m + 1;
    nextRand();  // drawn and not used; it keeps the sequence of draws
    const Part& part = *g.part;
    // Saw cuts lie only between parts: three parts 100 wide with a kerf of 4 take 3 * 100 + 2 * 4
    // = 308. A vertical type adds this up in height, the others in width.
    if (ICutOperationType::byIndex(g.cutScheme->typeTag).isVertical()) {
        g.width = part.width;
        g.height = kerf * (g.count - 1) + part.height * g.count;
    } else {
        g.width = kerf * (g.count - 1) + part.width * g.count;
        g.height = part.height;
    }
    g.counts.assign(batchCount, 0);
    g.counts[g.batch] = g.count;
}

// Picks a gene for node, cuts it and recurses into both children. lbNode is decoded first and
// takes its parts from the same open, so rtNode gets only what remains.
double PatternBuilder2::evaluate(Creature& creature, PatternNode& node, std::vector<std::int32_t>& open) {
    const Sheet& sheet = *node.sheet;
    const double nodeArea = sheet.area();
    double best = trimmed_->area();
    const Gene* chosen = nullptr;
    const auto qualifies = [&](const Gene& g) {
        if (g.width - sheet.width > epsilon_ || g.height - sheet.height > epsilon_) return false;
        const double waste = nodeArea - g.width * g.height;
        if (waste > best) return false;
        for (std::int32_t j = 0; j < batchCount; ++j)
            if (open[j] < g.counts[j]) return false;
        if (ICutOperationType::byIndex(g.cutScheme->typeTag).partCutLevel(node.cutLevel, node.cutDirection) >
            levelLimit_)
            return false;
        if (!g.cutScheme->isFeasible(sheet, *g.part, g.count)) return false;
        chosen = &g;
        best = waste;
        return true;
    };
    // The creature's own gene opens the sheet whenever it can.
    const bool ownAtRoot = qualifies(creature.own) && &node == pattern->rootNode.get();
    // Below the root a fitting own gene merely sets the waste to match or beat, because qualifies
    // has already recorded it in chosen and best.
    if (!ownAtRoot) {
        for (const Gene& g : creature.genes) qualifies(g);
    }
    if (!chosen) {
        // Cubing favours one large remainder over several small ones: a piece of area 2 adds about
        // 8, two of area 1 about 2 together.
        const double empty = nodeArea + 0.000001;
        creature.leftover += empty * empty * empty;
        return 0;
    }
    // The whole block was checked against open, yet only the first cut's parts are spent, as this
    // is the one cut made here. The rest of a combined block is placed only if decoding the
    // children chooses genes for it.
    open[chosen->batch] -= chosen->count;
    node.applyOperation(chosen->cutScheme, chosen->part, chosen->count);
    const double placed = node.operation->part->area() * node.operation->quantity;
    const double below = evaluate(creature, *node.lbNode, open);
    return placed + below + evaluate(creature, *node.rtNode, open);
}

void PatternBuilder2::computeFitness(Creature& creature) {
    open_ = quantities;
    PatternNode& root = *pattern->rootNode;
    const double placed = evaluate(creature, root, open_);
    // With W 3000, u 2400 and minPartArea 10000 the bonus is 10000 * 600 / 3000 = 2000.
    const double W = pattern->sheet->width;
    const double u = root.maxWidthOffset();
    // A small bonus for a long free strip at the end of the sheet.
    creature.fitness = placed + (W > 0 ? minPartArea * (W - u) / W : 0);
    root.clear();
}

void PatternBuilder2::initCreature(Creature& creature) {
    randomGene(creature.own, true);
    creature.genes.resize(4 * static_cast<std::size_t>(batchCount));
    for (Gene& gene : creature.genes) randomGene(gene, false);
    computeFitness(creature);
}

// fromFirst must not be child itself, because child is overwritten before fromFirst is read.
// Batch, part and cut come from fromSecond, while size and counts cover both blocks.
void PatternBuilder2::combineGenes(Gene& child, const Gene& fromSecond, const Gene& fromFirst) {
    child = fromSecond;
    if (nextRand() % 2 == 1) {  // side by side
        child.width = kerf + fromFirst.width + fromSecond.width;
        child.height = std::max(fromFirst.height, fromSecond.height);
    } else {  // stacked
        child.width = std::max(fromFirst.width, fromSecond.width);
        child.height = kerf + fromFirst.height + fromSecond.height;
    }
    for (std::int32_t j = 0; j < batchCount; ++j) child.counts[j] = fromFirst.counts[j] + fromSecond.counts[j];
    if (exceeds(child.width, trimmed_->width) || exceeds(child.height, trimmed_->height))
        randomGene(child, false);
}

// Parents come from the first half and child lies in the second, so neither parent is overwritten.
void PatternBuilder2::breed(Creature& child) {
    const Creature& first = *creatures[nextRand() % halfPopulation];
    const Creature& second = *creatures[nextRand() % halfPopulation];
    child = first;
    if (nextRand() % 2 == 0) randomGene(child.own, true);
    const std::int32_t geneCount = static_cast<std::int32_t>(child.genes.size());
    const std::int32_t d = nextRand() % geneCount;
    const std::int32_t c = nextRand() % geneCount;
    // With 8 genes, d = 6 and c = 3, genes 6, 7 and 0 of the first parent are joined with genes 1,
    // 0 and 7 of the second. With c = 0 the set stays a plain copy.
    for (std::int32_t i = 0; i < c; ++i) {
        const std::int32_t g = (d + i) % geneCount;
        const std::int32_t h = (d + c - i) % geneCount;
        combineGenes(child.genes[g], second.genes[h], first.genes[g]);
    }
    computeFitness(child);
}

// Of fitness 10, 10.0008 and 10.0016 the third beats the first outright, while the second ties
// with both.
bool PatternBuilder2::comesBefore(const Creature& a, const Creature& b) {
    const double difference = a.fitness - b.fitness;
    if (difference > 0.001) return true;
    return std::abs(difference) <= 0.001 && a.leftover > b.leftover;
}

void PatternBuilder2::sortCreatures(std::size_t count) {
    tolerantSort(creatures.begin(), creatures.begin() + count,
                 [](const auto& a, const auto& b) { return comesBefore(*a, *b); });
}

std::wstring PatternBuilder2::ratioLine(double best, double last) {
    std::wostringstream line;
    line.imbue(std::locale::classic());
    line << best << L" - " << last;
    return line.str();
}

void PatternBuilder2::logRatios() const {
    const double area = trimmed_->area();
    tools::Logger::instance().log(
        ratioLine(creatures[0]->fitness / area, creatures[halfPopulation - 1]->fitness / area));
}

void PatternBuilder2::run() {
    const std::size_t P = static_cast<std::size_t>(halfPopulation);
    for (std::size_t i = 0; i < P; ++i) initCreature(*creatures[i]);

    sortCreatures(P);
    tools::Logger::instance().log(L"First...");
    logRatios();
    const double power = optimizerSettings().patternBuilder2Power;
    const std::int32_t fullPatience = static_cast<std::int32_t>(power) + 1;
    std::int32_t patience = fullPatience;
    std::int32_t generation = 0;
    generations = 0;
    const double sheetArea = pattern->sheet->area();
    for (;;) {
        for (std::size_t i = P; i < 2 * P; ++i) breed(*creatures[i]);
        ++generations;
        sortCreatures(2 * P);
        // Only generations in a row whose survivors lie this close use up patience; one wider
        // spread restores it. A power of 1.5 allows 2.
        if (std::abs(creatures[0]->fitness - creatures[P - 1]->fitness) < 0.0001 * sheetArea) {
            --patience;
        } else {
            patience = fullPatience;
        }
        logRatios();
        if (patience == 0) break;
        // The value before the increment is compared, so the loop ends after generation 258 at the
        // latest.
        if (generation++ > 256) break;
        // Tested after the sort, so a stop request still leaves a ranked first half to build from.
        if (monitor.stopRequested.load(std::memory_order_relaxed)) break;
    }
    // Scoring cleared the tree, so the best creature is decoded again, this time to stay, and then
    // improved in place.
    open_ = quantities;
    evaluate(*creatures[0], *pattern->rootNode, open_);
    while (pattern->improveOnce(pattern->rootNode)) {
    }
}

std::shared_ptr<Pattern> buildPatternGenetic(const std::shared_ptr<SheetScheme>& sheetScheme,
                                             const std::shared_ptr<Task>& task,
                                             tools::ProcessMonitor& monitor) {
    // Without batches or cut types no gene can be drawn: the uncut pattern.
    if (task->parts.empty()) return std::make_shared<Pattern>(sheetScheme);
    const auto tool = sheetScheme && sheetScheme->cutPolicy ? sheetScheme->cutPolicy->tool : nullptr;
    if (tool && tool->operationSchemes().empty()) return std::make_shared<Pattern>(sheetScheme);
    PatternBuilder2 builder(task, sheetScheme, monitor);
    builder.run();
    return builder.pattern;
}

}  // namespace qz::cutting
