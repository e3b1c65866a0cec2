/*
 * Checks the registries that find an object by class name and integer key: one that keeps its
 * objects alive, one that only watches them, and a union that asks a first registry and then a
 * second. Failure texts are compared word for word, so a reworded message breaks the first test.
 */
#include "persistence/value_registry.h"

#include <functional>

#include <gtest/gtest.h>

namespace qz::persistence {
namespace {

const std::wstring orderClass = L"class qz::pvn::Order";

// Returns "no error" when the action goes through, which matches no expected message. rfind cuts
// at the last ", [" and leaves earlier brackets alone; if there is none, it gives npos and substr
// keeps the whole text.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        const std::string text = e.what();
        return text.substr(0, text.rfind(", ["));  // without the location
    }
    return "no error";
}

TEST(ValueRegistryTest, FailuresName) {
    auto strong = std::make_shared<ControlledValueRegistry>();
    auto weak = std::make_shared<WeakControlledValueRegistry>();
    auto kept = std::make_shared<int>(1);
    strong->add(orderClass, 5, kept);
    {
        // The only owner goes at the end of this block, so entry 5 is known but expired and gets a
        // different message from key 6, which was not added.
        auto gone = std::make_shared<int>(2);
        weak->add(orderClass, 5, gone);
    }
    // Without a second registry, a key the first one lacks ends in the union's own message, not in
    // the first's.
    const UnionValueRegistry noSecond(strong, nullptr);

    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { strong->find(L"class qz::pvn::Item", 5); },
         "Класс [class qz::pvn::Item] не зарегистрирован"},
        {[&] { strong->find(orderClass, 6); },
         "Объект класса [class qz::pvn::Order] с первичным ключом [6] не зарегистрирован"},
        {[&] { strong->add(orderClass, 5, std::make_shared<int>(3)); },
         "Объект класса [class qz::pvn::Order] с первичным ключом [5] уже зарегистрирован"},
        {[&] { weak->find(L"class qz::pvn::Item", 5); },
         "Класс [class qz::pvn::Item] не зарегистрирован"},
        {[&] { weak->find(orderClass, 6); },
         "Объект класса [class qz::pvn::Order] с первичным ключом [6] не зарегистрирован"},
        {[&] { weak->find(orderClass, 5); },
         "Объект класса [class qz::pvn::Order] с первичным ключом [5] был удален"},
        {[&] { noSecond.find(orderClass, 6); }, "Объединение пусто"},
    };
    for (const auto& [action, message] : cases) EXPECT_EQ(failureOf(action), message);
    // The failed add kept the first object.
    EXPECT_EQ(strong->find(orderClass, 5), kept);
}

TEST(ValueRegistryTest, WeakRegistryAcceptsANewObjectForAnExpiredEntry) {
    WeakControlledValueRegistry registry;
    auto first = std::make_shared<int>(1);
    registry.add(orderClass, 1, first);
    EXPECT_TRUE(registry.contains(orderClass, 1));
    // Refused even for the same object while it is alive; once its owner is reset, the key can be
    // taken again.
    EXPECT_THROW(registry.add(orderClass, 1, first), std::invalid_argument);
    first.reset();
    EXPECT_FALSE(registry.contains(orderClass, 1));
    auto second = std::make_shared<int>(2);
    registry.add(orderClass, 1, second);
    EXPECT_EQ(registry.find(orderClass, 1), second);
}

TEST(ValueRegistryTest, UnionPrefersTheFirst) {
    auto first = std::make_shared<ControlledValueRegistry>();
    auto second = std::make_shared<ControlledValueRegistry>();
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
    first->add(orderClass, 1, a);
    second->add(orderClass, 1, b);
    second->add(orderClass, 2, c);

    const UnionValueRegistry both(first, second);
    EXPECT_EQ(both.find(orderClass, 1), a);
    EXPECT_EQ(both.find(orderClass, 2), c);
    EXPECT_FALSE(both.contains(orderClass, 3));

    const UnionValueRegistry onlySecond(nullptr, second);
    EXPECT_EQ(onlySecond.find(orderClass, 1), b);
    EXPECT_TRUE(onlySecond.contains(orderClass, 2));
    const UnionValueRegistry none(nullptr, nullptr);
    EXPECT_FALSE(none.contains(orderClass, 1));
    EXPECT_THROW(none.find(orderClass, 1), std::runtime_error);
}

}  // namespace
}  // namespace qz::persistence
