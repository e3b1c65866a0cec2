#pragma once
// Damaged copies of a valid file for the tests that feed readers broken
// input: truncated at every few bytes, then with a few bytes changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>

namespace qz::testing {

// Runs attempt on copies of valid truncated every 1 to truncationStep bytes
// and on rounds copies with one to three bytes changed; returns how many
// copies were tried.
template <class Attempt>
int damagedCopies(const std::string& valid, int rounds, std::uint32_t seed, Attempt attempt,
                  std::uint32_t truncationStep = 16) {
    std::mt19937 random(seed);
    int tried = 0;
    for (std::size_t length = 0; length < valid.size();
         length += 1 + random() % truncationStep, ++tried)
        attempt(valid.substr(0, length));
    for (int round = 0; round < rounds; ++round, ++tried) {
        std::string damaged = valid;
        for (int i = 0; i <= round % 3; ++i)
            damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        attempt(damaged);
    }
    return tried;
}

// The formats a model is stored in; the damaged copies of each are a case
// of their own, so that they run beside each other.
enum class StoredFormat { staticStream, dynamicStream, xml };

inline const auto everyStoredFormat =
    ::testing::Values(StoredFormat::staticStream, StoredFormat::dynamicStream, StoredFormat::xml);

inline const char* nameOf(StoredFormat format) {
    switch (format) {
    case StoredFormat::staticStream: return "BinaryStreamStaticTyping";
    case StoredFormat::dynamicStream: return "BinaryStreamDynamicTyping";
    case StoredFormat::xml: return "Xml";
    }
    return "";
}

// The case's name and what gtest prints of its parameter.
inline std::string storedFormatName(const ::testing::TestParamInfo<StoredFormat>& info) { return nameOf(info.param); }
inline void PrintTo(StoredFormat format, std::ostream* out) { *out << nameOf(format); }

}  // namespace qz::testing
