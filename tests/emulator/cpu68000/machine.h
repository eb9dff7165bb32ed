// A main processor on a bus of 64 KiB that repeats through the address space and can record what it is asked.
#pragma once

#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "emulator/board/title_driver_base.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/cpu68000/m68k_ex_code_class.h"

namespace cpu68000 {

using Words = std::vector<uint16_t>;

// The areas must stay apart: vectors below 0xC0, code from here, handlers between 0x2020 and
// 0x22F0, and the stacks growing down from 0x6000 and 0x8000.
constexpr uint32_t START = 0x1000;
constexpr uint32_t SUPERVISOR_STACK = 0x8000;
constexpr uint32_t USER_STACK = 0x6000;

// The values are the bit positions in the status register, so tests can combine them with | and
// multiply them by a bool.
enum Flag : uint16_t { C = 1, V = 2, Z = 4, N = 8, X = 16, ALL_FLAGS = 31 };

// Where each exception vector of a Machine points.
constexpr uint32_t handlerAddress(unsigned vector) { return 0x2000 + vector * 0x10; }

// Serves as the bus of its own processor. Accesses by the processor arrive in the overridden
// methods and are noted, while tests that call fetch and store reach the same memory without
// leaving a trace.
class Machine : public titleDriverBase {
public:
    Machine() {
        cpu.setTitleDriver(this);
        EXPECT_TRUE(cpu.initJumpTable());
        // Vectors 0 and 1 stay zero because a reset takes the stack pointer and the program
        // counter from them. Vector 3, for example, sits at address 12 and points to 0x2030.
        for (unsigned vector = 2; vector < 48; ++vector) store(vector * 4, 4, handlerAddress(vector));
    }

    // Supervisor mode with interrupts masked, unless `sr` says otherwise.
    static Record initial(uint16_t sr = 0x2700) {
        Record record{.usp = USER_STACK, .ssp = SUPERVISOR_STACK, .pc = START, .sr = sr};
        // A7 is the active stack pointer, so it must match the one selected by the supervisor bit
        // 0x2000.
        record.adrsReg[7] = sr & 0x2000 ? SUPERVISOR_STACK : USER_STACK;
        return record;
    }

    // Puts the code at the program counter of the record, not at a fixed place. Empty code changes
    // only the registers and leaves memory alone.
    void load(const Words& code, Record record = initial()) {
        storeWords(record.pc, code);
        std::array<uint8_t, emu68000::RECORD_SIZE> bytes{};
        StateWriter{bytes.data()}(record);
        cpu.loadState(0, bytes.data(), bytes.size());
    }

    // Executes one instruction, even if it costs nothing, and returns its cycles.
    int step() {
        // A budget of 1 would run past an instruction that costs 0 cycles. The request raised by
        // its own bus accesses ends the run at the next boundary.
        onAccess = [this](uint32_t) { cpu.setSyncRequestFlag(); };
        const int cycles = cpu.execCode(1);
        // Also drops a callback that a test installed earlier, so one that is needed after a step
        // must be set again.
        onAccess = nullptr;
        return cycles;
    }

    Record state() {
        std::array<uint8_t, emu68000::RECORD_SIZE> bytes{};
        cpu.saveState(0, bytes.data(), bytes.size());
        Record record;
        StateReader{bytes.data()}(record);
        return record;
    }

    uint32_t fetch(uint32_t address, int bytes) const {
        uint32_t value = 0;
        // Big-endian, with every byte address wrapped on its own: four bytes from 0xFFFE come from
        // 0xFFFE, 0xFFFF, 0 and 1.
        for (int i = 0; i < bytes; ++i) value = value << 8 | memory[(address + i) & 0xFFFF];
        return value;
    }

    void store(uint32_t address, int bytes, uint32_t value) {
        // Goes from the last byte to the first, so the lowest eight bits end at the highest
        // address.
        for (int i = bytes - 1; i >= 0; --i, value >>= 8) memory[(address + i) & 0xFFFF] = value & 0xFF;
    }

    void storeWords(uint32_t address, const Words& words) {
        for (size_t i = 0; i < words.size(); ++i) store(address + 2 * i, 2, words[i]);
    }

    // The accesses made during `action`, as in "r2:1000 w1:3000=7f": direction, bytes, address and written value.
    std::string accessesOf(const std::function<void()>& action) {
        std::string accesses;
        trace = &accesses;
        action();
        trace = nullptr;
        return accesses;
    }

    void hook(uint32_t address) {
        // The original word has to be registered before the hook opcode overwrites it, since a
        // replay looks it up by address.
        hooks.entryCode(address, fetch(address, 2));
        store(address, 2, HOOK_OPCODE);
    }

    uint8_t getByte(uint32_t address) override { return read(address, 1); }
    uint16_t getWord(uint32_t address) override { return read(address, 2); }
    uint32_t getLongWord(uint32_t address) override { return read(address, 4); }
    void setByte(uint32_t address, uint8_t value) override { write(address, 1, value); }
    void setWord(uint32_t address, uint16_t value) override { write(address, 2, value); }
    void setLongWord(uint32_t address, uint32_t value) override { write(address, 4, value); }

    int exec68kExCode(uint32_t address, uint16_t code) override {
        hookCalls.emplace_back(address, code);
        // Replays the instruction that the hook replaced. Its cycles are collected here, and the
        // hook itself reports none.
        if (code == HOOK_OPCODE) replayedCycles += cpu.execOpCode(address, hooks.getOriginalCodeFromPC(address));
        return 0;
    }

    emu68000 cpu;
    std::function<void(uint32_t address)> onAccess;
    std::vector<std::pair<uint32_t, uint16_t>> hookCalls;
    int replayedCycles = 0;

private:
    uint32_t read(uint32_t address, int bytes) {
        // Noted before the memory is read, so a callback may still change what this very access
        // returns.
        noteAccess("r%d:%x", bytes, address);
        return fetch(address, bytes);
    }

    void write(uint32_t address, int bytes, uint32_t value) {
        noteAccess("w%d:%x=%x", bytes, address, value);
        store(address, bytes, value);
    }

    void noteAccess(const char* format, int bytes, uint32_t address, uint32_t value = 0) {
        // The callback runs whether or not a trace is being recorded.
        if (onAccess) onAccess(address);
        if (!trace) return;
        // The longest entry, "w4:ffffffff=ffffffff", takes 20 characters and the terminator.
        char text[32];
        std::snprintf(text, sizeof text, format, bytes, address, value);
        *trace += (trace->empty() ? "" : " ") + std::string{text};
    }

    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000);
    m68kExCodeClass hooks;
    std::string* trace = nullptr;
};

class MachineTest : public testing::Test, protected Machine {};

}  // namespace cpu68000
