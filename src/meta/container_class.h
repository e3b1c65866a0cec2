#pragma once
// Descriptors of vectors, maps and the pairs that are a map's entries.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "meta/aggregate_class.h"
#include "meta/class.h"
#include "meta/described_instance.h"

namespace qz::meta {

// Read iterator over one container; addresses stay valid while the
// container is not changed and the iterator lives.
class IConstIterator {
public:
    virtual bool hasNext() const = 0;
    // The address of the current element; then moves on.
    virtual void* next() = 0;

protected:
    ~IConstIterator() = default;
};

class IContainerClass : public IClass {
public:
    virtual const IClass& getElementClass() const = 0;
    virtual std::shared_ptr<IConstIterator> newIterator(void* container) const = 0;
    // Adds a copy of the element; a map keeps the value already under its key.
    virtual void insert(void* container, const void* element) const = 0;
    virtual void clear(void* container) const = 0;

    void accept(IClassOperation& operation, void* object) const override;

protected:
    IContainerClass() : IClass(L"") {}
};

template <class Container, class Element>
class ContainerClass : public IContainerClass, public Class<Container> {
public:
    const std::type_info& getType() const override { return typeid(Container); }
    void* newInstance() const override { return new Container(); }
    void deleteInstance(void* object) const override { delete static_cast<Container*>(object); }
    const IClass& getElementClass() const override { return Element::instance(); }
    void clear(void* container) const override { static_cast<Container*>(container)->clear(); }
};

// E is the descriptor class of the element.
template <class E>
class VectorClass : public ContainerClass<std::vector<typename E::Type>, E> {
public:
    using Vector = std::vector<typename E::Type>;
    static VectorClass& instance() { return describedInstance<VectorClass>(); }

    void build() override {
        this->setTypeName(L"std::vector<" + E::instance().getTypeName() + L">");
    }
    std::wstring getName() const override { return E::instance().getName() + L"Vector"; }
    std::shared_ptr<IConstIterator> newIterator(void* container) const override {
        return std::make_shared<Iterator>(*static_cast<Vector*>(container));
    }
    void insert(void* container, const void* element) const override {
        static_cast<Vector*>(container)->push_back(*static_cast<const typename E::Type*>(element));
    }

private:
    class Iterator final : public IConstIterator {
    public:
        explicit Iterator(Vector& vector) : vector_(vector) {}
        bool hasNext() const override { return index_ < vector_.size(); }
        void* next() override { return &vector_[index_++]; }

    private:
        Vector& vector_;
        std::size_t index_ = 0;
    };
};

// The record of one pair: fields "first" and "second", no ancestor.
template <class A, class B>
class PairClass : public AggregateClass<std::pair<typename A::Type, typename B::Type>> {
public:
    using Pair = std::pair<typename A::Type, typename B::Type>;
    static PairClass& instance() { return describedInstance<PairClass>(); }
    PairClass() : AggregateClass<Pair>(L"", L"") {}

    void build() override {
        this->setTypeName(L"std::pair<" + A::instance().getTypeName() + L"," +
                          B::instance().getTypeName() + L">");
        this->template addField<A>(L"first", &Pair::first);
        this->template addField<B>(L"second", &Pair::second);
    }
    std::wstring getName() const override {
        return A::instance().getName() + L"And" + B::instance().getName() + L"Pair";
    }
    void* newInstance() const override { return new Pair(); }
};

// K and V are the descriptor classes of key and value; the element is the
// entry, a pair whose "first" is the key.
template <class K, class V>
class MapClass
    : public ContainerClass<std::map<typename K::Type, typename V::Type>, PairClass<K, V>> {
public:
    using Map = std::map<typename K::Type, typename V::Type>;
    using Entry = typename PairClass<K, V>::Pair;
    static MapClass& instance() { return describedInstance<MapClass>(); }

    void build() override {
        this->setTypeName(L"std::map<" + K::instance().getTypeName() + L"," +
                          V::instance().getTypeName() + L">");
    }
    std::wstring getName() const override { return V::instance().getName() + L"Map"; }
    std::shared_ptr<IConstIterator> newIterator(void* container) const override {
        return std::make_shared<Iterator>(*static_cast<const Map*>(container));
    }
    void insert(void* container, const void* element) const override {
        static_cast<Map*>(container)->insert(*static_cast<const Entry*>(element));
    }

private:
    // A map stores pair<const K, V>; the iterator hands out copies of the
    // entries as the pair record that the element class describes.
    class Iterator final : public IConstIterator {
    public:
        explicit Iterator(const Map& map) : entries_(map.begin(), map.end()) {}
        bool hasNext() const override { return index_ < entries_.size(); }
        void* next() override { return &entries_[index_++]; }

    private:
        std::vector<Entry> entries_;
        std::size_t index_ = 0;
    };
};

}  // namespace qz::meta
