// A signal processor with a program, its data RAM and ports that note what they are given.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "emulator/board/state_cursor.h"
#include "emulator/board/title_driver_base.h"
#include "emulator/tms32010/emu_tms32010.h"

namespace EMUTMS32010 {

using Words = std::vector<uint16_t>;
using Record = std::array<uint8_t, emuTMS32010::RECORD_SIZE>;

constexpr uint16_t NOP = 0x7F80, EINT = 0x7F82, RET = 0x7F8D, SLEEP = 0xA0FF;

// Googletest finds this by argument-dependent lookup, so it must share the namespace of Registers.
inline void PrintTo(const Registers& r, std::ostream* out) {
    *out << std::hex << "pc " << r.pc << " st " << r.st << " before " << r.accBefore << " acc " << r.acc << " alu "
         << r.alu << " p " << r.p << " t " << r.t << " ar " << r.ar[0] << ' ' << r.ar[1] << " stack";
    for (uint16_t level : r.stack) *out << ' ' << level;
    *out << " address " << r.lastDataAddress << " arp " << r.arp << " request " << r.interruptRequest << std::dec;
}

class SignalBus : public titleDriverBase {
public:
    // Offsets count bytes, hence the halving. A fetch past the program reads 0, which is an ADD.
    uint16_t getWord32010(uint32_t offset) override { return offset / 2 < program.size() ? program[offset / 2] : 0; }
    // at() throws on an address past the RAM, so a stray access fails the test.
    uint16_t getWordRam32010(uint32_t offset) override { return data.at(offset / 2); }
    void setWordRam32010(uint32_t offset, uint16_t value) override { data.at(offset / 2) = value; }
    // A call fails the running test, so TBLW has to finish without writing here.
    void setWord32010(uint32_t, uint16_t) override { ADD_FAILURE() << "program memory is read-only"; }
    uint16_t tms32010in(uint16_t port) override { return 0x9000 + port; }
    void tms32010out(uint16_t port, uint16_t value) override { lastOutput = {port, value}; }
    uint16_t tms32010bioIn() override { return bio; }

    Words program;
    std::array<uint16_t, emuTMS32010::DATA_WORDS> data{};
    std::pair<int, int> lastOutput;
    uint16_t bio = 0;
};

class SignalProcessorTest : public testing::Test {
protected:
    SignalProcessorTest() { cpu.setupModule(static_cast<titleDriverBase*>(&bus)); }

    // The core shows its registers by const reference, so they go in through a state record. The
    // reset comes first because it would overwrite them. Data RAM is left as it is.
    void start(Words program, Registers registers = {}) {
        bus.program = std::move(program);
        cpu.hwReset(14'000'000);
        Record record;
        StateWriter{record.data()}(registers);
        cpu.loadState(record.data(), record.size(), nullptr);
    }

    // Returns the cycles of the first instruction of `program`.
    int step(Words program, const Registers& registers = {}) {
        start(std::move(program), registers);
        return cpu.execCode(1);
    }

    SignalBus bus;
    emuTMS32010 cpu;
    // Declared after cpu, which must exist when this is bound; it then follows the core through
    // resets and loads.
    const Registers& reg = cpu.registers();
};

}  // namespace EMUTMS32010
