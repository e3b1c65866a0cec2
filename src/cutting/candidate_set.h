#pragma once
// A set of candidate numbers 0 to size − 1 as a bit set: the combination
// search keeps the candidates still usable in one and strikes out whole
// groups of them with one pass over a few words.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qz::cutting {

class CandidateSet {
public:
    CandidateSet() = default;
    explicit CandidateSet(std::size_t size) : words_((size + 63) / 64, 0) {}

    bool contains(std::int32_t k) const { return (words_[k >> 6] >> (k & 63)) & 1u; }
    void insert(std::int32_t k) { words_[k >> 6] |= std::uint64_t{1} << (k & 63); }
    void erase(std::int32_t k) { words_[k >> 6] &= ~(std::uint64_t{1} << (k & 63)); }
    // Removes every member of other, a set of the same size.
    void eraseAll(const CandidateSet& other) {
        for (std::size_t w = 0; w < words_.size(); ++w) words_[w] &= ~other.words_[w];
    }
    bool empty() const {
        for (const std::uint64_t word : words_)
            if (word) return false;
        return true;
    }

private:
    std::vector<std::uint64_t> words_;
};

}  // namespace qz::cutting
