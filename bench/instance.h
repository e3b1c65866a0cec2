#pragma once
// A cutting instance in the shared CSV form: parts, stock sheets with their
// trims, and the machine parameters. Numbers in the files are millimetres.
#include <memory>
#include <string>
#include <vector>

#include "cutting/cutting_classes.h"

namespace qz::bench {

struct Instance {
    std::string name;
    std::shared_ptr<cutting::Task> task;
    std::vector<std::shared_ptr<cutting::SheetBatchScheme>> sheets;
    double kerf = 0;     // metres
    int stages = 3;
};

// Reads <prefix>_items.csv and <prefix>_bins.csv, or items.csv, bins.csv and
// parameters.csv when prefix is a folder. Throws std::runtime_error on a bad file.
Instance loadInstance(const std::string& prefix);

}  // namespace qz::bench
