/*
 * Appends each hooked address and its replaced word to two parallel arrays, and finds a word by
 * searching them from the oldest entry.
 */
#include "emulator/cpu68000/m68k_ex_code_class.h"

int m68kExCodeClass::entryCode(uint32_t address, uint16_t word) {
    if (count >= capacity) return -1;
    addresses[count] = address;
    replacedWords[count] = word;
    return count++;
}

uint16_t m68kExCodeClass::getOriginalCodeFromPC(uint32_t address) const {
    for (int index = 0; index < count; ++index) {
        if (addresses[index] == address) return replacedWords[index];
    }
    return NOP_OPCODE;
}
