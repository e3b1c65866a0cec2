/*
 * Compares tolerantSort with std::stable_sort where the order is strict, and checks that it still
 * ends with all items present where the comparator is inconsistent. Items carry their input
 * position, which shows both stability and lost or doubled items. The generators have fixed seeds,
 * so a failure can be repeated.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "cutting/tolerant_sort.h"

namespace qz::cutting {
namespace {

struct Item {
    double key;
    int index;  // place in the input, to see stability
};

std::vector<Item> randomItems(std::mt19937& random, int count, double range) {
    std::uniform_real_distribution<double> key(0, range);
    std::vector<Item> items;
    // Rounding down leaves few distinct keys: 1000 items over a range of 20 share about 20 values.
    // Without such ties the stability check would have nothing to test.
    for (int i = 0; i < count; ++i) items.push_back({std::floor(key(random)), i});
    return items;
}

// Works on a copy, so the caller's order stays as it is. Items lost or doubled by the sort show up
// as a gap or a repeated number.
std::vector<int> sortedIndices(std::vector<Item> items) {
    std::vector<int> indices;
    for (const auto& item : items) indices.push_back(item.index);
    std::sort(indices.begin(), indices.end());
    return indices;
}

TEST(TolerantSortTest, StrictOrderGivesTheStableSort) {
    std::mt19937 random(3);
    // For 0 the inner loop checks nothing; the sort just has to return.
    for (int count : {0, 1, 2, 15, 16, 17, 33, 100, 257, 1000}) {
        auto items = randomItems(random, count, 20);
        auto expected = items;
        const auto larger = [](const Item& a, const Item& b) { return a.key > b.key; };
        std::stable_sort(expected.begin(), expected.end(), larger);
        tolerantSort(items.begin(), items.end(), larger);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(items[i].key, expected[i].key) << count;
            ASSERT_EQ(items[i].index, expected[i].index) << count;
        }
    }
}

// Orders that are no strict weak order: the sort must stay in the range,
// end, and leave a permutation of the input.
TEST(TolerantSortTest, OrdersThatAreNoStrictWeakOrder) {
    std::mt19937 random(5);
    std::bernoulli_distribution coin;
    struct Case {
        const char* name;
        std::function<bool(const Item&, const Item&)> before;
    };
    // With a tolerance of 1.5, key 3 equals 2 and 2 equals 1, yet 3 goes before 1, so equality
    // doesn't carry over. The second order even puts an item before itself.
    const Case cases[] = {
        {"within 1.5 counts as equal", [](const Item& a, const Item& b) { return a.key - b.key > 1.5; }},
        {"always before", [](const Item&, const Item&) { return true; }},
        {"random answers", [&](const Item&, const Item&) { return coin(random); }},
    };
    for (const auto& c : cases) {
        for (int count : {2, 17, 400, 2000}) {
            auto items = randomItems(random, count, 10);
            const auto all = sortedIndices(items);
            tolerantSort(items.begin(), items.end(), c.before);
            EXPECT_EQ(sortedIndices(items), all) << c.name << " " << count;
        }
    }
}

TEST(TolerantSortTest, ToleranceDoesNotUndoClearDifferences) {
    // Keys far apart are ordered even though near ones count as equal.
    std::vector<Item> items = {{1.0, 0}, {5.0, 1}, {1.0005, 2}, {3.0, 3}, {0.9995, 4}};
    tolerantSort(items.begin(), items.end(),
                 [](const Item& a, const Item& b) { return a.key - b.key > 0.001; });
    EXPECT_EQ(items[0].key, 5.0);
    EXPECT_EQ(items[1].key, 3.0);
    // The three keys near 1 lie within about 0.001 of each other, so their order among themselves
    // is left open.
    for (int i = 2; i < 5; ++i) EXPECT_NEAR(items[i].key, 1.0, 0.001);
}

}  // namespace
}  // namespace qz::cutting
