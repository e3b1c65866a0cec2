/*
 * Walks two object graphs in lockstep along one descriptor and collects a line of text for each
 * mismatch. Every visit receives a Pair holding the addresses of the same spot on both sides, and
 * hands a new Pair to the descriptor of each nested value. The current path and the record of
 * objects already matched live in the visitor, so one GraphComparison serves one comparison. A
 * mismatch doesn't stop the walk; later fields are still compared.
 */
#include "graph_compare.h"

#include <algorithm>
#include <map>

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "persistence/id_manager.h"

namespace qz::odbc_persistence::testing {
namespace {

// The visitor interface carries a single void*, so both addresses travel behind it. Every accept
// call here must pass a Pair, since each visit casts back to one without a check.
struct Pair {
    void* left;
    void* right;
};

class GraphComparison final : public meta::IClassOperation {
public:
    std::vector<std::wstring> differences;

    void visitPrimitive(const meta::IPrimitiveClass& descriptor, void* object) override {
        const Pair& pair = *static_cast<Pair*>(object);
        // Sixteen bytes is the most a primitive may write here; getSize() says how many of them
        // count.
        unsigned char left[16] = {}, right[16] = {};
        descriptor.toBytes(pair.left, left);
        descriptor.toBytes(pair.right, right);
        if (!std::equal(left, left + descriptor.getSize(), right))
            differ(descriptor.toString(pair.left), descriptor.toString(pair.right));
    }

    void visitString(const meta::IStringClass& descriptor, void* object) override {
        const Pair& pair = *static_cast<Pair*>(object);
        const std::wstring left = descriptor.toString(pair.left);
        const std::wstring right = descriptor.toString(pair.right);
        if (left != right) differ(left, right);
    }

    void visitPointer(const meta::IXPClass& descriptor, void* object) override {
        const Pair& pair = *static_cast<Pair*>(object);
        const auto left = descriptor.get(pair.left);
        const auto right = descriptor.get(pair.right);
        if (!left || !right) {
            if (left || right) differ(left ? L"object" : L"empty", right ? L"object" : L"empty");
            return;
        }
        const auto seenLeft = leftToRight.find(left.get());
        const auto seenRight = rightToLeft.find(right.get());
        // Pairing must be one to one, hence two maps. Left A, A against right B, C fails at the
        // second reference because A is already tied to B; left A, D against right B, B fails
        // because B is taken while D is new.
        if (seenLeft != leftToRight.end() || seenRight != rightToLeft.end()) {
            if (seenLeft == leftToRight.end() || seenLeft->second != right.get())
                differ(L"shared differently", L"");
            return;
        }
        // Recorded before descending, so that a cycle such as an order that is its own parent ends
        // at the check above.
        leftToRight[left.get()] = right.get();
        rightToLeft[right.get()] = left.get();
        const meta::IClass& pointee = descriptor.getPointeeClass();
        const auto& ids = persistence::IdManager::instance();
        const auto leftKey = ids.identify(pointee, left.get());
        const auto rightKey = ids.identify(pointee, right.get());
        if (leftKey != rightKey) differ(std::to_wstring(leftKey), std::to_wstring(rightKey));
        Pair inner{left.get(), right.get()};
        pointee.accept(*this, &inner);
    }

    void visitContainer(const meta::IContainerClass& descriptor, void* object) override {
        const Pair& pair = *static_cast<Pair*>(object);
        const auto left = descriptor.newIterator(pair.left);
        const auto right = descriptor.newIterator(pair.right);
        for (int index = 0;; ++index) {
            if (!left->hasNext() || !right->hasNext()) {
                // With 3 elements against 5 the first three are compared, then "size | 3 and more"
                // is reported, whichever side is longer.
                if (left->hasNext() || right->hasNext())
                    differ(L"size", std::to_wstring(index) + L" and more");
                return;
            }
            place.push_back(L"[" + std::to_wstring(index) + L"]");
            Pair inner{left->next(), right->next()};
            descriptor.getElementClass().accept(*this, &inner);
            place.pop_back();
        }
    }

    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override {
        const Pair& pair = *static_cast<Pair*>(object);
        // Inherited fields add no step to the path, so they are reported as if declared in the
        // class itself.
        for (const auto& ancestor : descriptor.getAncestors()) {
            Pair inner{ancestor->cast(pair.left), ancestor->cast(pair.right)};
            ancestor->getClass().accept(*this, &inner);
        }
        for (const auto& [name, field] : descriptor.getFields()) {
            if (name == L"id") continue;
            place.push_back(L"." + name);
            Pair inner{field->getAddress(pair.left), field->getAddress(pair.right)};
            field->getClass().accept(*this, &inner);
            place.pop_back();
        }
    }

private:
    void differ(const std::wstring& left, const std::wstring& right) {
        std::wstring at;
        for (const auto& step : place) at += step;
        differences.push_back(at + L": " + left + L" | " + right);
    }

    // Each push is matched by a pop after the nested visit, which leaves the path right for the
    // next sibling.
    std::vector<std::wstring> place;
    std::map<const void*, const void*> leftToRight;
    std::map<const void*, const void*> rightToLeft;
};

}  // namespace

std::vector<std::wstring> compareGraphs(const meta::IClass& descriptor, void* left, void* right) {
    GraphComparison comparison;
    Pair pair{left, right};
    descriptor.accept(comparison, &pair);
    return comparison.differences;
}

}  // namespace qz::odbc_persistence::testing
