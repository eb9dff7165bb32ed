// Where the main processor's ROM and RAM lie among its addresses. An access belongs to the window that holds its first
// byte; bytes past that window's end read 0 and are not written.
#pragma once

#include <cstdint>

#include "emulator/board/address_range.h"
#include "emulator/board/byte_order.h"

struct MainWindows {
    template <class Value>
    Value read(uint32_t address) const {
        const MemoryWindow& window = nearest(address);
        return readValue<Value>(window.bytes, address - window.start);
    }

    template <class Value>
    void writeRam(uint32_t address, Value value) const {
        writeValue(ram.bytes, address - ram.start, value);
    }

    // For loading and patching, to which the ROM gives way.
    template <class Value>
    void writeAnywhere(uint32_t address, Value value) const {
        const MemoryWindow& window = nearest(address);
        writeValue(window.bytes, address - window.start, value);
    }

    MemoryWindow rom1, rom2, ram;

private:
    // An address outside every window is left to fall outside the RAM.
    const MemoryWindow& nearest(uint32_t address) const {
        return rom1.contains(address) ? rom1 : rom2.contains(address) ? rom2 : ram;
    }
};
