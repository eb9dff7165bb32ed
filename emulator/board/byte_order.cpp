/*
 * Reads and writes values that reach past the end of memory, byte by byte, touching only the bytes
 * that exist.
 */
#include "emulator/board/byte_order.h"

namespace {

uint32_t shiftOfByte(size_t index, uint32_t size, std::endian order) {
    return 8 * (order == std::endian::big ? size - 1 - index : index);
}

}  // namespace

uint32_t readAtEnd(std::span<const uint8_t> memory, uint32_t offset, uint32_t size, std::endian order) {
    uint32_t value = 0;
    // Stops at the end of memory and not after `size` bytes, so the access must reach that end. A
    // big-endian long word with two bytes left gets just its high half.
    for (size_t at = offset; at < memory.size(); ++at)
        value |= uint32_t{memory[at]} << shiftOfByte(at - offset, size, order);
    return value;
}

void writeAtEnd(std::span<uint8_t> memory, uint32_t offset, uint32_t size, std::endian order, uint32_t value) {
    for (size_t at = offset; at < memory.size(); ++at)
        memory[at] = static_cast<uint8_t>(value >> shiftOfByte(at - offset, size, order));
}
