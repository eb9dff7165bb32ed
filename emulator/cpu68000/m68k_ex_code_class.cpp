#include "emulator/cpu68000/m68k_ex_code_class.h"

#include <span>

int m68kExCodeClass::entryCode(uint32_t address, uint16_t word) {
    if (count == CAPACITY) return -1;
    entries[count] = {address, word};
    return count++;
}

uint16_t m68kExCodeClass::getOriginalCodeFromPC(uint32_t address) const {
    for (const Entry& entry : std::span{entries}.first(count)) {
        if (entry.address == address) return entry.replacedWord;
    }
    return NOP_OPCODE;
}
