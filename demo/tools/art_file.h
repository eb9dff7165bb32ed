// Reads the art files, whose format is described in demo/README.md.

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/tools/picture.h"

namespace demo {

struct Palette {
    std::string name;
    std::vector<uint32_t> colours;  // 0xRRGGBB, from pen 1 on
};

struct Drawing {
    std::string kind;
    std::string name;
    std::vector<Picture> frames;
};

struct Art {
    std::vector<Palette> palettes;
    std::vector<Drawing> drawings;
};

// Adds the file's contents to `art`. A mistake ends the program with the file's name and the line.
void readArtFile(const std::filesystem::path& path, Art& art);

}  // namespace demo
