/*
 * Checks how descriptors convert, store and hand over single values, containers and pointers.
 * Objects are passed by untyped address, so each test has to give a descriptor the address of
 * exactly the type it describes. Most checks concern the edges: text that cannot be read, odd byte
 * counts, repeated keys, and bases that do not start at the object's address.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "recording_operation.h"
#include "tools/errors.h"

namespace qz::meta::testing {
namespace {

TEST(PrimitiveClassTest, TextsInTheClassicForm) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    // Numbers are written with six significant digits and an exponent of at least three digits, so
    // 1234.5678 becomes 1234.57 and 0.00001 becomes 1e-005.
    const Case cases[] = {
        {2.75, L"2.75"}, {1234.5678, L"1234.57"}, {0.0001, L"0.0001"}, {0.00001, L"1e-005"},
        {1234567, L"1.23457e+006"}, {0.5, L"0.5"}, {3.0, L"3"}, {-1e-300, L"-1e-300"},
    };
    for (const auto& c : cases) EXPECT_EQ(DoubleClass::instance().toString(&c.value), c.text);

    float single = 0.1f;
    EXPECT_EQ(FloatClass::instance().toString(&single), L"0.1");
    std::int32_t number = -42;
    EXPECT_EQ(IntClass::instance().toString(&number), L"-42");
}

TEST(PrimitiveClassTest, NumbersAreReadLeniently) {
    struct Case {
        const wchar_t* text;
        std::int32_t expected;
    };
    const Case ints[] = {
        {L"12abc", 12}, {L" 7", 7}, {L"+5", 5}, {L"-3x", -3}, {L"abc", 99}, {L"", 99}, {L"-", 99},
    };
    for (const auto& c : ints) {
        // 99 is a marker: text without a leading number must leave it in place, while "12abc"
        // gives 12 and the rest is ignored.
        std::int32_t value = 99;
        IntClass::instance().fromString(&value, c.text);
        EXPECT_EQ(value, c.expected) << tools::toNarrow(c.text);
    }

    double value = 0;
    const auto& doubles = DoubleClass::instance();
    doubles.fromString(&value, L"1e-005");
    EXPECT_EQ(value, 0.00001);
    const double written = 1234.5678;
    doubles.fromString(&value, doubles.toString(&written));
    EXPECT_EQ(value, 1234.57);  // what was written, not the value first held
    // The exponent has no digits, so reading stops after 2.5. The "nan" that follows is not
    // accepted as a number and leaves that value alone.
    doubles.fromString(&value, L"2.5e");
    EXPECT_EQ(value, 2.5);
    doubles.fromString(&value, L"nan");
    EXPECT_EQ(value, 2.5);
}

TEST(PrimitiveClassTest, BoolIsStrict) {
    bool value = false;
    BoolClass::instance().fromString(&value, L"true");
    EXPECT_TRUE(value);
    // Unlike the integers above, a leading blank is refused here, and so are capitals and "1". The
    // value is true beforehand and must still be true after the three failures.
    for (const wchar_t* text : {L"True", L" true", L"1"}) {
        try {
            BoolClass::instance().fromString(&value, text);
            ADD_FAILURE() << tools::toNarrow(text);
        } catch (const invalid_string_presentation& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Неверное строковое представление [" + tools::toNarrow(text) + "], [", 0), 0u);
        }
    }
    EXPECT_TRUE(value);
}

TEST(PrimitiveClassTest, BytesAreLittleEndian) {
    unsigned char bytes[8];
    std::int32_t number = 0x0A0B0C0D;
    IntClass::instance().toBytes(&number, bytes);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4), (std::vector<unsigned char>{0x0D, 0x0C, 0x0B, 0x0A}));
    double value = 1.0;
    DoubleClass::instance().toBytes(&value, bytes);
    // 1.0 is 0x3FF0000000000000 as a 64-bit IEEE number, so with the lowest byte first its top
    // bytes 3F and F0 come last.
    EXPECT_EQ(bytes[7], 0x3F);
    EXPECT_EQ(bytes[6], 0xF0);
    double back = 0;
    DoubleClass::instance().fromBytes(&back, bytes);
    EXPECT_EQ(back, 1.0);
    EXPECT_EQ(IntClass::instance().getSize(), 4u);
    EXPECT_EQ(DoubleClass::instance().getSize(), 8u);
    EXPECT_EQ(FloatClass::instance().getSize(), 4u);
    EXPECT_EQ(BoolClass::instance().getSize(), 1u);
}

TEST(StringClassTest, SizesCountUtf16Bytes) {
    const auto& strings = StringClass::instance();
    std::wstring text = L"abc";
    EXPECT_EQ(strings.getSize(&text), 6u);
    // The length 6 is given explicitly, because a string built from the literal alone would end at
    // the first zero byte.
    EXPECT_EQ(strings.getData(&text), std::string("a\0b\0c\0", 6));
    // This character lies above U+FFFF and needs two UTF-16 units, hence 4 bytes for a single
    // wchar_t.
    std::wstring emoji(1, wchar_t(0x1F600));
    EXPECT_EQ(strings.getSize(&emoji), 4u);

    const char bytes[] = {'x', 0, 0x16, 0x04, 'z', 0, 'q'};  // "xЖz" and an odd byte
    // Bytes 0x16 0x04 form the unit 0x0416, "Ж". The seventh byte has no partner and is dropped.
    strings.setData(&text, bytes, 7);
    EXPECT_EQ(text, L"xЖz");
}

TEST(ContainerClassTest, IteratorsAndInsertion) {
    const auto& panels = VectorClass<SizedClass>::instance();
    std::vector<Sized> empty;
    EXPECT_FALSE(panels.newIterator(&empty)->hasNext());
    Sized one{1, 2};
    panels.insert(&empty, &one);
    panels.insert(&empty, &one);
    EXPECT_EQ(empty.size(), 2u);
    auto it = panels.newIterator(&empty);
    // The iterator points at the elements inside the vector, not at copies, so changes made
    // through it would reach the container.
    EXPECT_EQ(it->next(), &empty[0]);
    EXPECT_EQ(it->next(), &empty[1]);
    EXPECT_FALSE(it->hasNext());

    const auto& map = StringMapClass::instance();
    std::map<std::wstring, std::wstring> settings;
    std::pair<std::wstring, std::wstring> entry{L"key", L"first"};
    map.insert(&settings, &entry);
    entry.second = L"second";
    // Inserting an existing key keeps the old value, as std::map::insert does; "second" is lost
    // without an error.
    map.insert(&settings, &entry);
    EXPECT_EQ(settings.at(L"key"), L"first");
    settings[L"a"] = L"b";
    RecordingOperation walk;
    map.accept(walk, &settings);
    const std::vector<std::wstring> expected = {
        L"Container:StringMap", L"Record:StringAndStringPair", L"String:a", L"String:b",
        L"Record:StringAndStringPair", L"String:key", L"String:first"};
    EXPECT_EQ(walk.seen, expected);
    map.clear(&settings);
    EXPECT_TRUE(settings.empty());
}

struct Tracked : Material {
    // Keeps a reference to the caller's flag, so the flag has to outlive the object.
    explicit Tracked(bool& destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { destroyed_ = true; }
    bool& destroyed_;
};

TEST(PointerClassTest, SharedAndWeakPointers) {
    const auto& shared = SPClass<MaterialClass>::instance();
    const auto& weak = WPClass<MaterialClass>::instance();
    EXPECT_EQ(&shared.getPointeeClass(), &MaterialClass::instance());

    std::shared_ptr<Material> material;
    EXPECT_EQ(shared.get(&material), nullptr);
    bool destroyed = false;
    {
        // Made untyped, deleted through the declared type: completely.
        auto owner = shared.makePointer(new Tracked(destroyed));
        shared.set(&material, owner);
    }
    EXPECT_FALSE(destroyed);
    std::weak_ptr<Material> observer;
    weak.set(&observer, shared.get(&material));
    EXPECT_EQ(weak.get(&observer).get(), static_cast<void*>(material.get()));
    // The block's owner is gone and the weak pointer does not count, so this releases the last
    // reference.
    material.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(weak.get(&observer), nullptr);
}

// A record reached through a base that does not start the object.
struct Mixed : Named, Material {};

TEST(PointerClassTest, BaseThatIsNotAtTheObjectsStartIsRefused) {
    auto mixed = std::make_shared<Mixed>();
    std::shared_ptr<Material> base = mixed;
    // Material follows Named inside Mixed, so its address differs from the start of the object. An
    // untyped pointer could not carry that offset, and get() asserts instead of returning a wrong
    // address.
    EXPECT_THROW(SPClass<MaterialClass>::instance().get(&base), tools::assertion_failed);

    // Declared before the pointer, so it still exists when the Tracked destructor writes to it at
    // the end of the test.
    bool destroyed = false;
    std::shared_ptr<Material> single = std::make_shared<Tracked>(destroyed);
    EXPECT_EQ(SPClass<MaterialClass>::instance().get(&single).get(),
              static_cast<void*>(static_cast<Tracked*>(single.get())));
}

}  // namespace
}  // namespace qz::meta::testing
