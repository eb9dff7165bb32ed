// Writes the mixer's sound to a WAV file as it comes. Main thread only, like the driver that pulls the sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace desktop {

class WavFile {
public:
    explicit WavFile(const std::filesystem::path& path);

    void append(std::span<const int16_t> samples);
    // Puts the length into the header. Returns whether everything was written.
    bool finish();

private:
    void writeHeader();

    std::ofstream file;
    uint32_t dataBytes = 0;
};

}  // namespace desktop
