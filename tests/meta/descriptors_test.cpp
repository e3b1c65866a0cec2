/*
 * Checks how class descriptors are built, registered and walked. A descriptor's instance() leads
 * to a single shared object whose build() lists ancestors, fields and properties; the registry
 * then finds it by type name or by C++ type. The tests compare descriptors by address, because
 * identity is what proves that two routes lead to the same one. The registry is shared by the
 * whole process, so descriptors requested in one test stay registered for the next.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "meta/class_registry.h"
#include "recording_operation.h"
#include "tools/text.h"

namespace qz::meta::testing {
namespace {

using Seen = std::vector<std::wstring>;

TEST(RecordDescriptorTest, WalkVisitsAncestorsInOrderThenFieldsByName) {
    Panel panel;
    panel.id = 7;
    panel.Name = L"Фасад";
    panel.width = 0.5;
    panel.height = 0.25;
    panel.code = L"F-1";
    panel.count = 2;
    RecordingOperation walk;
    PanelClass::instance().accept(walk, &panel);
    // Capital letters sort before small ones, which puts "Name" ahead of "id". The last entry is
    // the area, 0.5 * 0.25 = 0.125. The empty note member does not appear, because its field was
    // dropped as a second "code".
    const Seen expected = {
        L"Record:Panel",
        L"Record:Named", L"String:Фасад", L"Int:7",        // "Name" before "id"
        L"Record:Sized", L"Double:0.25", L"Double:0.5",    // "height" before "width"
        L"String:F-1", L"Int:2",                           // the first "code" stays
        L"Double:0.125",                                   // the property, computed now
    };
    EXPECT_EQ(walk.seen, expected);

    // Properties present the record as it is at the time of the walk.
    panel.width = 1;
    RecordingOperation again;
    again.withProperties = true;
    PanelClass::instance().accept(again, &panel);
    // Properties come after the fields, so back() is the area, now 1 * 0.25.
    EXPECT_EQ(again.seen.back(), L"Double:0.25");
}

TEST(RecordDescriptorTest, DescribesItsMembers) {
    const auto& panel = PanelClass::instance();
    EXPECT_EQ(panel.getName(), L"Panel");
    EXPECT_EQ(panel.getTypeName(), L"class qz::meta::testing::Panel");
    ASSERT_EQ(panel.getAncestors().size(), 2u);
    EXPECT_EQ(&panel.getAncestors()[0]->getClass(), &NamedClass::instance());
    EXPECT_EQ(&panel.getAncestors()[1]->getClass(), &SizedClass::instance());
    // Three fields are added in build(), but the repeated "code" is dropped. Inherited fields are
    // not counted here; they belong to the ancestors' descriptors.
    EXPECT_EQ(panel.getFields().size(), 2u);
    EXPECT_EQ(&panel.getFields().at(L"count")->getClass(), &IntClass::instance());
    EXPECT_EQ(panel.getProperties().size(), 1u);

    // The second base lies inside the object, not at its start.
    Panel object;
    // The cast has to shift the address past the Named part. Using the object's own address as a
    // Sized would read the wrong members.
    EXPECT_EQ(panel.getAncestors()[1]->cast(&object), static_cast<Sized*>(&object));
    Named* asBase = &object;
    // Named has a virtual destructor, so the real type is found even through a base pointer. Sized
    // has no virtual functions, so typeid can report only the declared type.
    EXPECT_EQ(&panel.getObjectType(&object), &typeid(Panel));
    EXPECT_EQ(&NamedClass::instance().getObjectType(asBase), &typeid(Panel));
    EXPECT_EQ(&SizedClass::instance().getObjectType(static_cast<Sized*>(&object)), &typeid(Sized));
}

TEST(RecordDescriptorTest, SelfReferenceGivesOneDescriptor) {
    // Building this descriptor asks for pointer descriptors that refer back to it. Both routes,
    // through the child list and through the parent, have to end at the same object rather than
    // start another build.
    const auto& rubric = RubricClass::instance();
    const auto& rubrics = dynamic_cast<const IContainerClass&>(rubric.getFields().at(L"rubrics")->getClass());
    const auto& element = dynamic_cast<const IXPClass&>(rubrics.getElementClass());
    EXPECT_EQ(&element.getPointeeClass(), &rubric);
    const auto& parent = dynamic_cast<const IXPClass&>(rubric.getFields().at(L"parent")->getClass());
    EXPECT_EQ(&parent.getPointeeClass(), &rubric);
    EXPECT_EQ(&ClassRegistry::instance().findClass(L"class qz::meta::testing::Rubric"), &rubric);
}

TEST(RecordDescriptorTest, ComposedNames) {
    // Names are put together from the parts: pointers add "Reference" and vectors add "Vector". A
    // map is named after its value type alone, while its element pair names both key and value.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {VectorClass<SPClass<RubricClass>>::instance().getName(), L"RubricReferenceVector"},
        {TaskMapClass::instance().getName(), L"OrderTaskReferenceMap"},
        {TaskMapClass::instance().getElementClass().getName(),
         L"MaterialReferenceAndOrderTaskReferencePair"},
        {StringMapClass::instance().getName(), L"StringMap"},
        {StringMapClass::instance().getElementClass().getName(), L"StringAndStringPair"},
        {WPClass<OrderTaskClass>::instance().getName(), L"OrderTaskReference"},
        {VectorClass<PanelClass>::instance().getName(), L"PanelVector"},
        {IntClass::instance().getName(), L"Int"},
        {BoolClass::instance().getName(), L"Bool"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(name, expected);

    // Composed type names are unique and never look like a record's.
    EXPECT_EQ(VectorClass<SPClass<RubricClass>>::instance().getTypeName(),
              L"std::vector<std::shared_ptr<class qz::meta::testing::Rubric>>");
    // Shared and weak pointers both add "Reference" to the short name, so the type name is what
    // keeps them apart.
    EXPECT_NE(SPClass<RubricClass>::instance().getTypeName(),
              WPClass<RubricClass>::instance().getTypeName());
}

// A record that is asked for by two threads at once, and is slow to build.
struct Slow {
    std::int32_t value = 0;
};
// Counts entries into build(); atomic because a faulty double build would increment it from two
// threads.
std::atomic<int> slowBuilds{0};

class SlowClass : public AggregateClass<Slow> {
public:
    static SlowClass& instance() { return describedInstance<SlowClass>(); }
    SlowClass() : AggregateClass(L"class qz::meta::testing::Slow", L"Slow") {}
    void* newInstance() const override { return new Slow(); }
    void build() override {
        ++slowBuilds;
        // The pause comes before the field is added, so a thread that got the descriptor too early
        // would see zero fields instead of one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        addField<IntClass>(L"value", &Slow::value);
    }
};

TEST(ClassRegistryTest, DescriptorIsBuiltOnceWhenTwoThreadsAskFirst) {
    // Holds both threads in a spin loop until they are running, so that their first requests fall
    // close together.
    std::atomic<bool> go{false};
    // Each thread writes its own slot, and the slots are compared after both joins, so they need
    // no lock.
    const SlowClass* seen[2] = {};
    auto ask = [&](int i) {
        while (!go) std::this_thread::yield();
        seen[i] = &SlowClass::instance();
        EXPECT_EQ(seen[i]->getFields().size(), 1u);  // never half built
    };
    std::thread a(ask, 0), b(ask, 1);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(slowBuilds.load(), 1);
    EXPECT_EQ(&SlowClass::instance(), seen[0]);
}

struct NeverAsked {};

class NeverAskedClass : public AggregateClass<NeverAsked> {
public:
    // The lookup test expects this name to be unknown at first, so nothing else in the process may
    // call this before it.
    static NeverAskedClass& instance() { return describedInstance<NeverAskedClass>(); }
    NeverAskedClass() : AggregateClass(L"class qz::meta::testing::NeverAsked", L"NeverAsked") {}
    void* newInstance() const override { return new NeverAsked(); }
};

// Claims the type name of another record.
class ImpostorClass : public AggregateClass<Sized> {
public:
    // There is no instance() here: the test creates the object itself and passes it straight to
    // registerClass().
    ImpostorClass() : AggregateClass(L"class qz::meta::testing::Sized", L"Impostor") {}
    void* newInstance() const override { return new Sized(); }
};

// Returns the message of an invalid_argument, or "no error" when the action succeeds. An exception
// of another type passes through and fails the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no error";
}

TEST(ClassRegistryTest, FindsRegisteredNamesOnlyAndRefusesDuplicates) {
    auto& registry = ClassRegistry::instance();
    const std::wstring name = L"class qz::meta::testing::NeverAsked";
    // rfind() with position 0 matches only at the start of the message, so the text after the last
    // bracket is left unchecked.
    EXPECT_EQ(errorOf([&] { registry.findClass(name); })
                  .rfind("Класс [class qz::meta::testing::NeverAsked] не зарегистрирован, [", 0),
              0u);
    EXPECT_NE(errorOf([&] { registry.findClassByType(typeid(NeverAsked)); }), "no error");
    auto& descriptor = NeverAskedClass::instance();
    EXPECT_EQ(&registry.findClass(name), &descriptor);
    EXPECT_EQ(&registry.findClassByType(typeid(NeverAsked)), &descriptor);

    // Requests the genuine descriptor first, so that the impostor is the duplicate whatever order
    // the tests run in.
    const auto& sized = SizedClass::instance();
    EXPECT_EQ(errorOf([&] { registry.registerClass(std::make_shared<ImpostorClass>()); })
                  .rfind("Класс [class qz::meta::testing::Sized] уже зарегистрирован, [", 0),
              0u);
    // A refused registration must leave both indexes alone, so name and type still lead to the
    // first descriptor.
    EXPECT_EQ(&registry.findClass(L"class qz::meta::testing::Sized"), &sized);
    EXPECT_EQ(&registry.findClassByType(typeid(Sized)), &sized);
}

}  // namespace
}  // namespace qz::meta::testing
