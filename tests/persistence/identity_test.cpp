/*
 * Checks how objects get their identifying numbers: from a sequence per class, from a replaceable
 * process-wide generator, and through IdManager, which also numbers values that carry no key.
 * Small record types and their class descriptors serve as subjects, with and without the
 * key-bearing base. Since the generator is shared state, the fixture resets it around each test,
 * which is why the expected keys can be literal numbers.
 */
#include <sys/mman.h>

#include <gtest/gtest.h>

#include "meta/container_class.h"
#include "meta/string_class.h"
#include "persistence/id_manager.h"
#include "persistence/id_support.h"

namespace qz::persistence {
namespace {

struct Order : IdSupport {
    std::wstring code;
};
struct Part : IdSupport {};
struct Line {  // a value record without a key
    std::int32_t quantity = 0;
};

class OrderClass : public meta::AggregateClass<Order> {
public:
    static OrderClass& instance() { return meta::describedInstance<OrderClass>(); }
    OrderClass() : AggregateClass(L"class qz::persistence::testing::Order", L"Order") {}
    void* newInstance() const override { return new Order(); }
    void build() override {
        // Declaring the base here is what lets identify reach the record's own key from the
        // descriptor.
        addAncestor<IdSupportClass>();
        addField<meta::StringClass>(L"code", &Order::code);
    }
};

class PartClass : public meta::AggregateClass<Part> {
public:
    static PartClass& instance() { return meta::describedInstance<PartClass>(); }
    PartClass() : AggregateClass(L"class qz::persistence::testing::Part", L"Part") {}
    void* newInstance() const override { return new Part(); }
    void build() override { addAncestor<IdSupportClass>(); }
};

// Has no IdSupportClass ancestor, so identify finds no key in a Line and must number it in another
// way.
class LineClass : public meta::AggregateClass<Line> {
public:
    static LineClass& instance() { return meta::describedInstance<LineClass>(); }
    LineClass() : AggregateClass(L"class qz::persistence::testing::Line", L"Line") {}
    void* newInstance() const override { return new Line(); }
    void build() override { addField<meta::IntClass>(L"quantity", &Line::quantity); }
};

// Counts calls, and hands out keys from 100 on.
class CountingGenerator : public IIdGenerator {
public:
    // Holds a reference to the caller's counter, which must outlive the generator.
    explicit CountingGenerator(int& calls) : calls_(calls) {}
    // The class name is ignored, so all classes share one sequence; the first call returns 100 and
    // leaves the counter at 1.
    std::int32_t nextId(const std::wstring&) override { return 100 + calls_++; }

private:
    int& calls_;
};

class IdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrderClass::instance();
        PartClass::instance();
        setCurrentIdGenerator(nullptr);  // a fresh in-memory generator
    }
    // Keeps a generator installed by one test from handing keys to the next.
    void TearDown() override { setCurrentIdGenerator(nullptr); }
};

// Keys are drawn at the first getId, not at construction, so the order of the asking decides the
// numbers.
TEST_F(IdentityTest, EachClassHasItsOwnSequence) {
    Order first, second;
    Part part;
    EXPECT_EQ(first.getId(), 1);
    EXPECT_EQ(second.getId(), 2);
    EXPECT_EQ(part.getId(), 1);
    EXPECT_EQ(first.getId(), 1);  // asked again: no new number
    EXPECT_EQ(Order().getId(), 3);

    // A key set by hand neither draws from the sequence nor moves it: after 3 the next new order
    // gets 4, not 8.
    Order stored;
    stored.setId(7);
    EXPECT_EQ(stored.getId(), 7);
    EXPECT_EQ(Order().getId(), 4);
}

TEST_F(IdentityTest, InstalledGeneratorTakesOver) {
    Order before;
    EXPECT_EQ(before.getId(), 1);
    int calls = 0;
    setCurrentIdGenerator(std::make_unique<CountingGenerator>(calls));
    Order after;
    EXPECT_EQ(after.getId(), 100);
    // A key once given survives the change of generator and costs no call, so the count stays at
    // 1.
    EXPECT_EQ(before.getId(), 1);
    EXPECT_EQ(calls, 1);
    setCurrentIdGenerator(nullptr);
    EXPECT_EQ(Order().getId(), 1);  // a new in-memory generator starts again
}

TEST_F(IdentityTest, IdentifyNumbersRecordsThroughTheirBases) {
    Order order;
    EXPECT_EQ(IdManager::instance().identify(OrderClass::instance(), &order), 1);
    // The number was stored in the record itself, not just returned.
    EXPECT_EQ(order.peekId(), 1);
    EXPECT_EQ(IdManager::instance().identify(OrderClass::instance(), &order), 1);

    // A value that is no record keeps a number of its own.
    std::wstring text;
    const auto number = IdManager::instance().identify(meta::StringClass::instance(), &text);
    // Negative numbers can't collide with the positive keys that the sequences hand out.
    EXPECT_LT(number, 0);
    EXPECT_EQ(IdManager::instance().identify(meta::StringClass::instance(), &text), number);
}

// A number made from the low half of an address would be the same for both records here.
TEST_F(IdentityTest, KeylessRecordsAliveTogetherNeverShareANumber) {
    // Two records exactly 4 GiB apart: their addresses agree in the low 32 bits.
    constexpr std::size_t fourGiB = std::size_t{1} << 32;
    // The extra 4096 bytes make room for the second record past the 4 GiB mark. MAP_NORESERVE asks
    // for the range without setting swap space aside, and only the pages written to take up
    // memory.
    void* area = mmap(nullptr, fourGiB + 4096, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    auto* low = new (area) Line();
    auto* high = new (static_cast<char*>(area) + fourGiB) Line();

    const auto& lines = LineClass::instance();
    const auto lowNumber = IdManager::instance().identify(lines, low);
    const auto highNumber = IdManager::instance().identify(lines, high);
    EXPECT_NE(lowNumber, highNumber);
    // Asked again once both are numbered, to show that the second record didn't displace the
    // first.
    EXPECT_EQ(IdManager::instance().identify(lines, low), lowNumber);
    EXPECT_EQ(IdManager::instance().identify(lines, high), highNumber);
    munmap(area, fourGiB + 4096);
}

}  // namespace
}  // namespace qz::persistence
