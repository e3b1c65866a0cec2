/*
 * Collects the rows of one save table by table, then writes them so that a row finds the rows it
 * links to already stored. The queueing calls only fill tables_ and send nothing; execute does all
 * the writing. It sorts the tables into groups, orders each group and the new rows of each table,
 * and first sends links that no order can satisfy as null. The full versions of those rows follow
 * in a second pass, and removals come last.
 */
#include "odbc_persistence/write_plan.h"

#include <algorithm>
#include <functional>
#include <set>

namespace qz::odbc_persistence {
namespace {

// Reads the key from the recordset itself, not from the snapshot, so a row must be queued while
// layout still holds its values. A first column with another type of holder throws std::bad_cast.
std::int32_t keyOf(const odbc::Recordset& layout) {
    return dynamic_cast<const odbc::LongDataHolder&>(*layout.getColumn(0)->holder).getValue();
}

}  // namespace

// The first layout given for a name shapes the writer; later ones under that name are not looked
// at here. The reference stays valid while other tables are added, because std::map does not move
// its elements.
WritePlan::Table& WritePlan::table(const std::wstring& name, const odbc::Recordset& layout) {
    Table& found = tables_[name];
    if (!found.writer) {
        found.writer = std::make_unique<TableWriter>(layout);
        seen_.push_back(name);
    }
    return found;
}

void WritePlan::insert(const std::wstring& name, const odbc::Recordset& layout, RowSnapshot row,
                       std::vector<Link> links) {
    ++planned_;
    Table& entry = table(name, layout);
    const std::int32_t key = keyOf(layout);
    entry.addedByKey[key] = entry.added.size();
    entry.added.push_back({std::move(row), key, std::move(links)});
}

void WritePlan::overwrite(const std::wstring& name, const odbc::Recordset& layout, RowSnapshot row,
                          std::vector<Link> links) {
    ++planned_;
    table(name, layout).changed.push_back({std::move(row), keyOf(layout), std::move(links)});
}

void WritePlan::remove(const std::wstring& name, const odbc::Recordset& layout, std::int32_t key) {
    ++planned_;
    table(name, layout).removed.push_back(key);
}

std::vector<std::vector<std::wstring>> WritePlan::groupsInOrder() const {
    // Tarjan's strongly connected components over "rows of A link to new rows
    // of B": a group is complete only after every group it links to.
    std::map<std::wstring, std::set<std::wstring>> edges;
    // Edges come from links to other tables that the plan knows. A link within one table is left
    // to addedInOrder, and a link to a table outside the plan has nothing to wait for.
    for (const auto& [name, entry] : tables_)
        for (const auto* rows : {&entry.added, &entry.changed})
            for (const Row& row : *rows)
                for (const Link& link : row.links)
                    if (link.table != name && tables_.count(link.table)) edges[name].insert(link.table);

    std::map<std::wstring, int> index, low;
    std::set<std::wstring> onStack;
    std::vector<std::wstring> stack;
    std::vector<std::vector<std::wstring>> groups;
    int next = 0;
    std::function<void(const std::wstring&)> connect = [&](const std::wstring& name) {
        index[name] = low[name] = next++;
        stack.push_back(name);
        onStack.insert(name);
        for (const std::wstring& target : edges[name]) {
            if (!index.count(target)) {
                connect(target);
                low[name] = std::min(low[name], low[target]);
            } else if (onStack.count(target)) {
                low[name] = std::min(low[name], index[target]);
            }
        }
        // A lower low means that name reaches a table still on the stack, so it stays there until
        // that table's group closes. With A linking to B, and B to A and C, visited from A: C
        // closes first as its own group, B gets low 0 and waits, and A then pops both, giving {C},
        // {A, B}.
        if (low[name] != index[name]) return;
        std::vector<std::wstring> group;
        std::wstring member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.push_back(member);
        } while (member != name);
        std::reverse(group.begin(), group.end());
        groups.push_back(std::move(group));
    };
    // Starting from seen_ lets the order of queueing decide where links leave a choice; walking
    // tables_ would follow the names instead.
    for (const std::wstring& name : seen_)
        if (!index.count(name)) connect(name);
    return groups;
}

std::vector<std::wstring> WritePlan::orderWithinGroup(const std::vector<std::wstring>& group) const {
    // Each time the table with the fewest links to the tables still to come:
    // those links are the ones written empty first.
    std::vector<std::wstring> remaining = group, ordered;
    while (!remaining.empty()) {
        // Counts single links, not linked tables. If five rows of A link to B and one row of B
        // links to A, B is taken first and one link is written empty; with A first it would be
        // five.
        const auto linksOut = [&](const std::wstring& name) {
            std::size_t count = 0;
            const Table& entry = tables_.at(name);
            for (const auto* rows : {&entry.added, &entry.changed})
                for (const Row& row : *rows)
                    for (const Link& link : row.links)
                        if (link.table != name &&
                            std::find(remaining.begin(), remaining.end(), link.table) != remaining.end())
                            ++count;
            return count;
        };
        auto best = remaining.begin();
        std::size_t fewest = linksOut(*best);
        for (auto it = remaining.begin() + 1; it != remaining.end(); ++it) {
            const std::size_t count = linksOut(*it);
            if (count < fewest) fewest = count, best = it;
        }
        ordered.push_back(*best);
        remaining.erase(best);
    }
    return ordered;
}

std::vector<std::size_t> WritePlan::addedInOrder(const Table& entry, const std::wstring& name,
                                                 std::vector<std::vector<std::size_t>>& cyclic) const {
    // Depth first over the links within the table; a link back to a row on
    // the way closes a cycle and waits for the end. A row that links to
    // itself is checked with its statement and waits for nothing.
    enum State { unvisited, onTheWay, done };
    std::vector<State> state(entry.added.size(), unvisited);
    std::vector<std::size_t> order;
    order.reserve(entry.added.size());
    std::function<void(std::size_t)> visit = [&](std::size_t row) {
        state[row] = onTheWay;
        const auto& links = entry.added[row].links;
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (links[i].table != name) continue;
            const auto target = entry.addedByKey.find(links[i].key);
            if (target == entry.addedByKey.end() || target->second == row) continue;
            if (state[target->second] == unvisited)
                visit(target->second);
            else if (state[target->second] == onTheWay)
                cyclic[row].push_back(i);
        }
        state[row] = done;
        // Added after its targets, so they precede it. For rows 0 to 1, 1 to 2 and 2 to 0, the
        // visit reaches 2 and finds 0 still on the way: that link goes into cyclic[2], and the
        // order is 2, 1, 0.
        order.push_back(row);
    };
    for (std::size_t row = 0; row < entry.added.size(); ++row)
        if (state[row] == unvisited) visit(row);
    return order;
}

void WritePlan::execute() {
    struct Later {
        std::wstring table;
        RowSnapshot row;
    };
    std::vector<Later> fillIns;
    for (const auto& group : groupsInOrder()) {
        const std::vector<std::wstring> ordered = orderWithinGroup(group);
        for (std::size_t position = 0; position < ordered.size(); ++position) {
            const std::wstring& name = ordered[position];
            Table& entry = tables_.at(name);
            // Links to tables of the group that come later close a cycle.
            const auto later = [&](const Link& link) {
                // The + 1 leaves out the table itself, whose own cycles addedInOrder has found;
                // tables of earlier groups are not in ordered at all.
                return std::find(ordered.begin() + static_cast<std::ptrdiff_t>(position) + 1, ordered.end(),
                                 link.table) != ordered.end();
            };
            // Gives the row's own values when all its links can be met now. Otherwise the full row
            // is queued for the second pass, a copy with the blocked columns nulled goes into
            // kept, and null tells the caller to take kept.back().
            const auto withoutCycles = [&](const Row& row, const std::vector<std::size_t>& cyclic,
                                           std::vector<RowSnapshot>& kept) -> const RowSnapshot* {
                std::vector<std::size_t> empty = cyclic;
                for (std::size_t i = 0; i < row.links.size(); ++i)
                    if (later(row.links[i])) empty.push_back(i);
                if (empty.empty()) return &row.values;
                fillIns.push_back({name, row.values});
                RowSnapshot first = row.values;
                for (const std::size_t i : empty) first.setNull(row.links[i].column);
                kept.push_back(std::move(first));
                return nullptr;  // taken from kept
            };

            std::vector<std::vector<std::size_t>> cyclic(entry.added.size());
            const std::vector<std::size_t> order = addedInOrder(entry, name, cyclic);
            // New rows go first, so an overwritten row may link to a new row of its own table and
            // needs no cyclic list.
            for (const auto* rows : {&entry.added, &entry.changed}) {
                const bool added = rows == &entry.added;
                std::vector<RowSnapshot> kept;
                // written points into kept, so kept must not reallocate; a row adds at most one
                // copy, and this capacity covers them all.
                kept.reserve(rows->size());
                std::vector<const RowSnapshot*> written;
                const std::vector<std::size_t> none;
                for (std::size_t i = 0; i < rows->size(); ++i) {
                    const std::size_t at = added ? order[i] : i;
                    const RowSnapshot* values = withoutCycles((*rows)[at], added ? cyclic[at] : none, kept);
                    written.push_back(values ? values : &kept.back());
                }
                if (added)
                    entry.writer->insert(written);
                else
                    entry.writer->overwrite(written);
            }
        }
    }
    // The second pass, for the links of cycles alone.
    std::map<std::wstring, std::vector<const RowSnapshot*>> byTable;
    // Pointers into fillIns are taken only now, when it no longer grows.
    for (const Later& fillIn : fillIns) byTable[fillIn.table].push_back(&fillIn.row);
    for (const auto& [name, rows] : byTable) tables_.at(name).writer->overwrite(rows);
    // Surplus collection rows: nothing links to a collection row.
    for (const std::wstring& name : seen_) {
        Table& entry = tables_.at(name);
        if (!entry.removed.empty()) entry.writer->remove(entry.removed);
    }
}

}  // namespace qz::odbc_persistence
