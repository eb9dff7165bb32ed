#include "emulator/rom/archive_format.h"

#include <algorithm>
#include <array>

namespace archive {

namespace {

constexpr size_t LONGEST_KEY = 256;
constexpr size_t MIRROR_SIZE = 2048;

enum class Direction { ENCIPHER, DECIPHER };

// From the start offset once round the file, each block is XORed with the enciphered block before it, and the first
// with the key.
void chain(std::span<uint8_t> file, std::span<const uint8_t> key, size_t startOffset, Direction direction) {
    const size_t blockSize = std::min(key.size(), LONGEST_KEY);
    if (blockSize == 0) return;
    std::array<uint8_t, LONGEST_KEY> block{};
    std::copy_n(key.begin(), blockSize, block.begin());

    size_t column = 0;
    for (const auto stretch : {file.subspan(startOffset), file.first(startOffset)}) {
        for (uint8_t& byte : stretch) {
            const uint8_t before = byte;
            byte ^= block[column];
            block[column] = direction == Direction::ENCIPHER ? byte : before;
            if (++column == blockSize) column = 0;
        }
    }
}

// Its own inverse, as the half that it reads does not change.
void mirror(std::span<uint8_t> file) {
    if (file.size() < MIRROR_SIZE) return;
    for (size_t i = 0; i < MIRROR_SIZE / 2; ++i) file[i] ^= file[MIRROR_SIZE - 1 - i];
}

}  // namespace

void encipher(std::span<uint8_t> file, std::span<const uint8_t> key, size_t startOffset) {
    mirror(file);
    chain(file, key, startOffset, Direction::ENCIPHER);
}

void decipher(std::span<uint8_t> file, std::span<const uint8_t> key, size_t startOffset) {
    chain(file, key, startOffset, Direction::DECIPHER);
    mirror(file);
}

// The message bit is added, not XORed. With an odd generator that carries, so no table can do a byte at a time.
uint32_t checksum(std::span<const uint8_t> bytes, uint32_t generator) {
    uint32_t sum = 0;
    const auto feed = [&](uint32_t byte) {
        for (int bit = 7; bit >= 0; --bit) sum = ((sum << 1) ^ (generator & -(sum >> 31))) + ((byte >> bit) & 1);
    };
    for (const uint8_t byte : bytes) feed(byte);
    for (size_t i = 0; i < sizeof sum; ++i) feed(0);
    return sum;
}

}  // namespace archive
