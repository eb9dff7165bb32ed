// The main title's link between its signal processor and its main processor. Through three ports the signal processor
// reads and writes the other's memory while that is halted, and then lets it go on.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>
#include <span>

class SignalLink {
public:
    // `memory` is the main processor's ROM and RAM, as one space from address 0.
    uint16_t read(uint16_t port, std::span<const uint8_t> memory) const;
    // True when the main processor is to resume.
    [[nodiscard]] bool write(uint16_t port, uint16_t value, std::span<uint8_t> memory);

    uint16_t bioFlag() const { return bio; }

    // A state image does not keep the address.
    template <class Cursor>
    void fields(Cursor& at) {
        uint16_t pending = resumePending;
        at(bio, pending);
        resumePending = pending != 0;
    }

private:
    uint32_t address = 0;
    uint16_t bio = 0;
    bool resumePending = false;
};
