// A hash that is the same at every launch and in every build, unlike std::hash, for what is written down and compared
// later: FNV-1a over 64 bits. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

class StableHash {
public:
    void add(std::span<const uint8_t> bytes) {
        for (const uint8_t byte : bytes) hash = (hash ^ byte) * PRIME;
    }
    void add(std::string_view text) {
        for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * PRIME;
    }
    // Its eight bytes, lowest first.
    void add(uint64_t number) {
        for (int shift = 0; shift < 64; shift += 8) hash = (hash ^ static_cast<uint8_t>(number >> shift)) * PRIME;
    }
    uint64_t value() const { return hash; }

private:
    static constexpr uint64_t PRIME = 0x100000001B3;
    uint64_t hash = 0xCBF29CE484222325;
};

}  // namespace engine
