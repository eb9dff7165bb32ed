/*
 * Gives the build tools their file access, and turns a file that cannot be opened or written into
 * a message and a failing exit status.
 */
#include "demo/tools/images.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace demo {

std::filesystem::path imagePath(const std::filesystem::path& folder, int entry) {
    return folder / (std::to_string(entry) + ".rom");
}

void fail(const std::string& message) {
    std::cerr << message << '\n';
    std::exit(EXIT_FAILURE);
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) fail("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Writes are buffered, so an error may show only at the flush; a failed open is caught here
    // too.
    if (!file.flush()) fail("cannot write " + path.string());
}

}  // namespace demo
