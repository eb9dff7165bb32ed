// Deciphers, unpacks and checks a ROM archive in memory, and owns its entries. Any bytes are safe to hand it.
// One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "emulator/rom/archive_format.h"

// An archive and the settings that it was made with. It owns nothing.
struct ARCDATAINFO {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    const uint8_t* key = nullptr;
    int32_t keyLength = 0;
    int32_t startOffset = 0;
    uint32_t generator = 0;
};

class arcFileClass {
public:
    // Replaces the entries. After a failure they are those that came before the first bad one.
    bool importArcFile(const ARCDATAINFO& info);
    void release();

    // With the generator of the last import.
    uint32_t calculateCrc32(const uint8_t* bytes, int32_t length) const;

    const std::vector<std::vector<uint8_t>>& getEntries() const { return entries; }
    // Why the last import was refused, when the archive reads but is larger than a board holds; otherwise empty, as
    // for bytes that do not read with the settings given.
    const std::string& getRefusal() const { return refusal; }

private:
    bool unpack(std::span<const uint8_t> stream, std::span<uint8_t> output);

    std::array<uint8_t, archive::lzss::RING_SIZE> ring{};
    uint32_t generator = 0;
    std::vector<std::vector<uint8_t>> entries;
    std::string refusal;
};
