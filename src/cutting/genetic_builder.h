#pragma once
// The genetic pattern builder, for long sheets. A creature is a set of
// genes, each a rectangular block of parts with the cut that starts it.
// Decoding a creature lays, at every free piece of the tree, the gene that
// fits with the least waste and decodes the two pieces its cut leaves.
// Creatures are bred by stacking blocks of two parents and by mutation,
// generation after generation, until the best ones stop improving.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cutting/pattern.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::cutting {

class PatternBuilder2 {
public:
    // A block of parts and the cut that makes it. A combined gene holds
    // several blocks in its size and counts but carries only one cut.
    struct Gene {
        double width = 0;
        double height = 0;
        std::vector<std::int32_t> counts;  // parts of each batch in the block
        std::int32_t batch = 0;            // the batch of the block's first cut
        std::shared_ptr<Part> part;        // that batch's part in the chosen orientation
        std::int32_t count = 0;            // parts in that cut
        std::shared_ptr<CutOperationScheme> cutScheme;
    };

    struct Creature {
        Gene own;  // tried first at every piece
        std::vector<Gene> genes;
        double fitness = 0;
        // Sum of the cubes of the pieces left empty, over the creature's ancestry.
        double leftover = 0;
    };

    // The task must have at least one batch and the machine one cut type.
    PatternBuilder2(std::shared_ptr<Task> task, const std::shared_ptr<SheetScheme>& sheetScheme,
                    tools::ProcessMonitor& monitor);
    PatternBuilder2(const PatternBuilder2&) = delete;
    PatternBuilder2& operator=(const PatternBuilder2&) = delete;

    void randomGene(Gene& gene, bool firstBatch);
    // Decodes creature into node's subtree, taking parts from open; the placed area.
    double evaluate(Creature& creature, PatternNode& node, std::vector<std::int32_t>& open);
    // Decodes creature on the sheet, scores it and empties the tree again.
    void computeFitness(Creature& creature);
    void initCreature(Creature& creature);
    void combineGenes(Gene& child, const Gene& fromSecond, const Gene& fromFirst);
    void breed(Creature& child);
    void run();

    // a is better than b: fitter by more than 0.001, or as fit within that
    // and with more left over. Not transitive: see tolerantSort.
    static bool comesBefore(const Creature& a, const Creature& b);
    // The progress line: both shares as a wide stream writes a double.
    static std::wstring ratioLine(double best, double last);
    // Sorts the first count creatures, best first.
    void sortCreatures(std::size_t count);

    std::shared_ptr<Task> task;  // never changed here
    std::int32_t batchCount = 0;
    std::vector<std::int32_t> quantities;
    std::shared_ptr<Pattern> pattern;
    double kerf = 0;
    std::vector<std::shared_ptr<CutOperationScheme>> cutSchemes;
    std::int32_t halfPopulation = 0;
    // The first halfPopulation are the survivors, the rest their children.
    std::vector<std::shared_ptr<Creature>> creatures;
    tools::ProcessMonitor& monitor;
    double minPartArea = 0;
    std::int32_t generations = 0;  // bred so far

private:
    void logRatios() const;

    std::shared_ptr<Sheet> trimmed_;
    std::vector<std::shared_ptr<Part>> parts_;         // per batch, unrotated
    std::vector<std::shared_ptr<Part>> rotatedParts_;  // per batch, empty unless rotable
    std::int64_t levelLimit_ = 0;
    double epsilon_ = 0;  // the length tolerance, asked once
    std::vector<std::int32_t> open_;  // scratch quantities of one decoding
};

// A new pattern for one sheet of a long format, made of the task's parts;
// the task is not changed. The tree is empty when no gene fits, when the
// task has no batches and when the machine allows no cut type.
std::shared_ptr<Pattern> buildPatternGenetic(const std::shared_ptr<SheetScheme>& sheetScheme,
                                             const std::shared_ptr<Task>& task,
                                             tools::ProcessMonitor& monitor);

}  // namespace qz::cutting
