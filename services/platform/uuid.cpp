/*
 * Builds a UUID from the wall clock alone. The time fills the first three fields, and numbers
 * stepped from the clock fill the sequence and the node. All fields are then printed at fixed
 * widths, which lets a caller cut one out by its position.
 */
#include "services/platform/uuid.h"

#include <cstdint>
#include <cstdio>

#include "platform/engine/system/time_source.h"

namespace {

// UUID time counts tenths of a microsecond from 1582-10-15.
constexpr uint64_t TICKS_PER_MICROSECOND = 10;
constexpr uint64_t TICKS_BEFORE_1970 = 0x01B21DD213814000;

constexpr unsigned VERSION_1 = 0x1000;
// Joined to a value masked with 0x3F, this leaves the top two bits as binary 10, so the byte lies
// between 0x80 and 0xBF.
constexpr unsigned VARIANT = 0x80;
// Marks a node that is not a network card's address.
constexpr unsigned MULTICAST = 0x01;

uint64_t microsecondsNow() { return engine::wallTime().time_since_epoch().count(); }

constexpr uint64_t nextRandom(uint64_t state) { return state * 214013 + 2531011; }

// Moves the wanted bits down, then masks them: `bits(0x12345678, 16, 0xFF)` is 0x34.
constexpr unsigned bits(uint64_t value, int shift, unsigned mask) { return (value >> shift) & mask; }

}  // namespace

int M_Create_UUID(char* buffer) {
    const uint64_t time = microsecondsNow() * TICKS_PER_MICROSECOND + TICKS_BEFORE_1970;
    // The remainder is the microsecond within the second, and the quotient used for the sequence
    // is the whole seconds. Each node number is stepped from the one before and supplies two
    // bytes.
    const uint64_t node1 = nextRandom(microsecondsNow() % std::micro::den);
    const uint64_t node2 = nextRandom(node1);
    const uint64_t node3 = nextRandom(node2);
    const uint64_t sequence = nextRandom(microsecondsNow() / std::micro::den);

    // The precisions keep leading zeros: 32 digits and 4 hyphens make exactly `UUID_LENGTH`
    // characters.
    std::snprintf(buffer, UUID_LENGTH + 1, "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                  bits(time, 0, 0xFFFFFFFF), bits(time, 32, 0xFFFF), bits(time, 48, 0xFFFF) | VERSION_1,  //
                  bits(sequence, 24, 0x3F) | VARIANT, bits(sequence, 16, 0xFF),                           //
                  bits(node1, 16, 0xFF) | MULTICAST, bits(node1, 24, 0x7F),                               //
                  bits(node2, 16, 0xFF), bits(node2, 24, 0x7F),                                           //
                  bits(node3, 16, 0xFF), bits(node3, 24, 0x7F));
    return 1;
}
