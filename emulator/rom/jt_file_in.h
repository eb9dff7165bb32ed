// A whole file in memory, found through the engine's search paths. One thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace KELEMUPROCESS {

class JtFileIn {
public:
    // Fails, holding nothing, for a file that is missing, unreadable, empty or longer than 64 MiB.
    bool readFile(const std::string& path);
    void release();

    std::span<const uint8_t> getBytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

}  // namespace KELEMUPROCESS
