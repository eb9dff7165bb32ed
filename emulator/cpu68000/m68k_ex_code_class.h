// The opcode words that a title driver has overwritten with hooks, kept so that each can still be executed when the
// main processor reaches it. Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>

// An encoding that the 68000 does not use. The processor answers it by calling the driver's exec68kExCode.
constexpr uint16_t HOOK_OPCODE = 0x0008;
constexpr uint16_t NOP_OPCODE = 0x4E71;

class m68kExCodeClass {
public:
    static constexpr int CAPACITY = 256;

    // Returns the new entry's index, or -1 when the store is full.
    int entryCode(uint32_t address, uint16_t word);

    // The word first entered for the address, or NOP when there is none.
    uint16_t getOriginalCodeFromPC(uint32_t address) const;

private:
    int capacity = CAPACITY;
    int count = 0;
    // Entry i is the hooked address addresses[i] and the word that it held before.
    std::array<uint32_t, CAPACITY> addresses{};
    std::array<uint16_t, CAPACITY> replacedWords{};
};
