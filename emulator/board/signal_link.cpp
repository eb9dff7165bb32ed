#include "emulator/board/signal_link.h"

#include <utility>

#include "emulator/board/byte_order.h"
#include "emulator/board/halvex_map.h"

using namespace halvex;

uint16_t SignalLink::read(uint16_t port, std::span<const uint8_t> memory) const {
    switch (port) {
        case LINK_DATA_PORT: return readValue<uint16_t>(memory, address);
        case LINK_CONTROL_PORT: return bio;
        default: return 0;
    }
}

bool SignalLink::write(uint16_t port, uint16_t value, std::span<uint8_t> memory) {
    switch (port) {
        case LINK_ADDRESS_PORT:
            // The top three bits choose a bank of 64 KB, the others a word in its first 16 KB.
            address = (value << 3 & 0x70000) | (value << 1 & 0x3FFE);
            return false;
        case LINK_DATA_PORT:
            // The program says that it has finished by clearing one of the first two words of work RAM.
            resumePending = value == 0 && (address == WORK_RAM.start || address == WORK_RAM.start + 2);
            writeValue(memory, address, value);
            return false;
        case LINK_CONTROL_PORT:
            if (value & 0x8000) bio = 0;
            if (value != 0) return false;
            bio = 1;
            return std::exchange(resumePending, false);
        default: return false;
    }
}
