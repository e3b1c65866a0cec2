/*
 * Turns the CSV files of one cutting instance into the task and the stock sheets that the
 * optimiser takes. Each file is read whole into rows keyed by column name, and millimetres become
 * metres as the values are used. The parameters come first, because each sheet's tool takes the
 * kerf and the stage count from them. The parts come before the bins, because a sheet without a
 * count gets one worked out from the parts' number and area.
 */
#include "instance.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/text.h"

namespace qz::bench {
namespace {

namespace fs = std::filesystem;

using Row = std::map<std::string, std::string>;

std::vector<std::string> splitLine(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    // An empty cell between commas is kept, so later cells stay under their headers: "a,,b" gives
    // three cells. A trailing comma adds none, and readCsv treats that missing cell like an empty
    // one.
    for (std::string cell; std::getline(stream, cell, ',');) {
        while (!cell.empty() && (cell.back() == '\r' || cell.back() == ' ')) cell.pop_back();
        cells.push_back(cell);
    }
    return cells;
}

std::vector<Row> readCsv(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::string line;
    std::getline(in, line);
    const auto header = splitLine(line);
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        if (line.empty() || line == "\r") continue;
        const auto cells = splitLine(line);
        Row row;
        // Empty cells are left out of the row, so number() gives its fallback for them and
        // row.at() throws.
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
            if (!cells[i].empty()) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

double number(const Row& row, const std::string& column, double fallback) {
    const auto cell = row.find(column);
    return cell == row.end() ? fallback : std::stod(cell->second);
}

constexpr double millimetre = 0.001;

}  // namespace

Instance loadInstance(const std::string& prefix) {
    Instance instance;
    const bool folder = fs::is_directory(prefix);
    const fs::path items = folder ? fs::path(prefix) / "items.csv" : fs::path(prefix + "_items.csv");
    const fs::path bins = folder ? fs::path(prefix) / "bins.csv" : fs::path(prefix + "_bins.csv");
    // A folder data/A1 is named A1; a prefix data/set/A1 is named set/A1.
    instance.name = folder ? fs::path(prefix).filename().string()
                           : fs::path(prefix).parent_path().filename().string() + "/" +
                                 fs::path(prefix).filename().string();
    // Without this file the kerf stays 0 and the stages stay 3.
    if (folder && fs::exists(fs::path(prefix) / "parameters.csv")) {
        for (const auto& row : readCsv(fs::path(prefix) / "parameters.csv")) {
            const std::string& name = row.at("NAME");
            if (name == "cut_thickness") instance.kerf = std::stod(row.at("VALUE")) * millimetre;
            if (name == "number_of_stages") instance.stages = std::stoi(row.at("VALUE"));
        }
    }

    instance.task = std::make_shared<cutting::Task>();
    double partsArea = 0;
    for (const auto& row : readCsv(items)) {
        // Only an ORIENTED of 1 makes a part oriented; an absent value counts as 0.
        const bool oriented = number(row, "ORIENTED", 0) == 1;
        auto scheme = cutting::makePartScheme(tools::toWide(row.at("ID")), L"", !oriented,
                                              number(row, "WIDTH", 0) * millimetre,
                                              number(row, "HEIGHT", 0) * millimetre);
        const int copies = static_cast<int>(number(row, "COPIES", 1));
        // Copies count too, as the area feeds the estimate of sheets below.
        partsArea += scheme->getWidth() * scheme->getHeight() * copies;
        instance.task->parts.push_back(std::make_shared<cutting::PartBatchScheme>(scheme, copies));
    }

    for (const auto& row : readCsv(bins)) {
        // The trims belong to the tool, so each row of bins needs a tool of its own.
        auto tool = cutting::Tool::create();
        tool->setName(L"bench");
        tool->setSawThickness(instance.kerf);
        tool->setMinCutWidth(0);
        tool->setMaxCutLength(0);
        // Parts of a cut at level L are freed by its (L + 2)th stage.
        tool->setMaxCutLevel(instance.stages - 2);
        tool->trimOperation->leftEdgeWidth = number(row, "LEFT_TRIM", 0) * millimetre;
        tool->trimOperation->rightEdgeWidth = number(row, "RIGHT_TRIM", 0) * millimetre;
        tool->trimOperation->topEdgeWidth = number(row, "TOP_TRIM", 0) * millimetre;
        tool->trimOperation->bottomEdgeWidth = number(row, "BOTTOM_TRIM", 0) * millimetre;
        auto policy = std::make_shared<cutting::SheetCutPolicy>();
        policy->tool = tool;
        auto format = cutting::makeSheetScheme(policy, tools::toWide(row.at("ID")),
                                               number(row, "WIDTH", 0) * millimetre,
                                               number(row, "HEIGHT", 0) * millimetre);
        // No count given: as many as needed, which is never more than one
        // sheet per part.
        const double sheetArea = format->getWidth() * format->getHeight();
        // A missing, zero or negative count is replaced. 40 pieces covering 21.5 square metres on
        // sheets of 5.8 give max(40, 4 + 1) = 40; one small piece gives max(1, 1 + 1) = 2.
        int copies = static_cast<int>(number(row, "COPIES", 0));
        if (copies <= 0) {
            int parts = 0;
            for (const auto& batch : instance.task->parts) parts += batch->quantity;
            copies = std::max(parts, static_cast<int>(std::ceil(partsArea / sheetArea)) + 1);
        }
        instance.sheets.push_back(std::make_shared<cutting::SheetBatchScheme>(format, copies));
    }
    return instance;
}

}  // namespace qz::bench
