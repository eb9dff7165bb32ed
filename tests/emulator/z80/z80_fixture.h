// A sound processor on 64 KB of RAM, with a bus that notes what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/z80/z80.h"

constexpr uint8_t FLAG_S = 0x80, FLAG_Z = 0x40, FLAG_H = 0x10, FLAG_PV = 0x04, FLAG_N = 0x02, FLAG_C = 0x01;

using Bytes = std::vector<uint8_t>;

inline void PrintTo(const Z80Registers& r, std::ostream* out) {
    *out << std::hex << "af " << r.af << " bc " << r.bc << " de " << r.de << " hl " << r.hl << " alternates " << r.altAf
         << ' ' << r.altBc << ' ' << r.altDe << ' ' << r.altHl << " pc " << r.pc << " sp " << r.sp << " ix " << r.ix
         << " iy " << r.iy << " i " << +r.i << " r " << r.r << " halted " << r.halted << " iff " << +r.iff1 << +r.iff2
         << " mode " << +r.interruptMode << " pending " << +r.interruptPending << std::dec;
}

class Z80Bus : public titleDriverBase {
public:
    static constexpr uint8_t PORT_VALUE = 0x5A;

    uint8_t getByteZ80(uint32_t address) override {
        note("r%04X", address);
        return memory.at(address);
    }
    uint16_t getWordZ80(uint32_t address) override {
        note("R%04X", address);
        return memory.at(address) | memory[(address + 1) & 0xFFFF] << 8;
    }
    void setByteZ80(uint32_t address, uint8_t value) override {
        note("w%04X=%02X", address, value);
        memory.at(address) = value;
    }
    void setWordZ80(uint32_t address, uint16_t value) override {
        note("W%04X=%04X", address, value);
        memory.at(address) = value & 0xFF;
        memory[(address + 1) & 0xFFFF] = value >> 8;
    }
    uint8_t z80in(uint16_t port) override {
        note("in%02X", port);
        return PORT_VALUE;
    }
    void z80out(uint16_t port, uint8_t value) override { note("out%02X=%02X", port, value); }

    Bytes memory = Bytes(Z80_ADDRESS_SPACE);
    // For example "r8000 W8002=1234 out01=12". Small letters are bytes and capitals are words.
    std::string accesses;

private:
    void note(const char* format, unsigned where, unsigned value = 0) {
        std::array<char, 16> text;
        std::snprintf(text.data(), text.size(), format, where, value);
        if (!accesses.empty()) accesses += ' ';
        accesses += text.data();
    }
};

class Z80Test : public testing::Test {
protected:
    Z80Test() {
        Z80_setTitleDriver(static_cast<titleDriverBase*>(&bus));
        Z80_Build(bus.memory.data());
        Z80_Halt = 0;
    }

    void start(const Bytes& code, const Z80Registers& registers = {}) {
        reg = registers;
        std::copy(code.begin(), code.end(), bus.memory.begin() + reg.pc);
        bus.accesses.clear();
    }

    // Returns the cycles of the first instruction of `code`.
    int step(const Bytes& code, const Z80Registers& registers = {}) {
        start(code, registers);
        return Z80_ONE();
    }

    Z80Registers registersWithoutR() const {
        Z80Registers registers = reg;
        registers.r = 0;
        return registers;
    }

    Z80Bus bus;
    Z80Registers& reg = *getZ80_Reg();
};

constexpr uint16_t pair(int high, int low) { return (high & 0xFF) << 8 | (low & 0xFF); }
