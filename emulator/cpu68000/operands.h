// How the handlers reach the bus, their extension words and their operands. Only the processor's own source files
// include this. An operand's value is passed in the low bits of 32, with zeros above it when it is read.
#pragma once

#include "emulator/board/title_driver_base.h"
#include "emulator/cpu68000/emu68000.h"

namespace cpu68000 {

// Applied to the addresses of words and longs. Those of bytes, and pc, reach the board with all 32 bits.
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;

// How far (An)+ and -(An) move a register. The stack pointer stays even.
template <Size size>
constexpr int stepOf(int reg) {
    return size == Size::BYTE && reg == 7 ? 2 : bytesIn(size);
}

// The length of the extension words that the address of an operand in memory needs.
constexpr int addressExtensionBytes(Mode mode) {
    if (mode < Mode::DISPLACED) return 0;
    return mode == Mode::ABSOLUTE_LONG ? 4 : 2;
}

}  // namespace cpu68000

inline uint8_t emu68000::getByte(uint32_t address) { return titleDriver->getByte(address); }
inline uint16_t emu68000::getWord(uint32_t address) { return titleDriver->getWord(address); }
inline uint32_t emu68000::getLongWord(uint32_t address) { return titleDriver->getLongWord(address); }
inline void emu68000::setByte(uint32_t address, uint8_t value) { titleDriver->setByte(address, value); }
inline void emu68000::setWord(uint32_t address, uint16_t value) { titleDriver->setWord(address, value); }
inline void emu68000::setLongWord(uint32_t address, uint32_t value) { titleDriver->setLongWord(address, value); }

// The Cd reads leave pc where it is; the Pp reads step past what they read.
inline uint16_t emu68000::getWordCd() { return getWord(pc); }
inline uint32_t emu68000::getLongWordCd() { return getLongWord(pc); }

inline uint16_t emu68000::getWordPp() {
    const uint16_t word = getWordCd();
    pc += 2;
    return word;
}

inline uint32_t emu68000::getLongWordPp() {
    const uint32_t longWord = getLongWordCd();
    pc += 4;
    return longWord;
}

template <emu68000::Size size>
inline uint32_t emu68000::readMemory(uint32_t address) {
    if constexpr (size == Size::BYTE) return getByte(address);
    if constexpr (size == Size::WORD) return getWord(address & cpu68000::ADDRESS_MASK);
    if constexpr (size == Size::LONG) return getLongWord(address & cpu68000::ADDRESS_MASK);
}

template <emu68000::Size size>
inline void emu68000::writeMemory(uint32_t address, uint32_t value) {
    if constexpr (size == Size::BYTE) setByte(address, static_cast<uint8_t>(value));
    if constexpr (size == Size::WORD) setWord(address & cpu68000::ADDRESS_MASK, static_cast<uint16_t>(value));
    if constexpr (size == Size::LONG) setLongWord(address & cpu68000::ADDRESS_MASK, value);
}

template <emu68000::Size size>
inline uint32_t emu68000::readImmediate() {
    if constexpr (size == Size::LONG) {
        return getLongWordPp();
    } else {
        return cpu68000::truncate<size>(getWordPp());
    }
}

inline uint32_t emu68000::indexedAddress(uint32_t base, uint16_t indexWord) const {
    constexpr uint16_t LONG_INDEX = 0x0800;
    uint32_t index = registers[indexWord >> 12];
    if (!(indexWord & LONG_INDEX)) index = cpu68000::signExtend<Size::WORD>(index);
    return base + index + cpu68000::signExtend<Size::BYTE>(indexWord);
}

// The address of a control mode, with its extension words left in place.
template <emu68000::Mode mode>
inline uint32_t emu68000::peekAddress(int reg) {
    using cpu68000::signExtend;
    if constexpr (mode == Mode::INDIRECT) return adrsReg(reg);
    if constexpr (mode == Mode::DISPLACED) return adrsReg(reg) + signExtend<Size::WORD>(getWordCd());
    if constexpr (mode == Mode::INDEXED) return indexedAddress(adrsReg(reg), getWordCd());
    if constexpr (mode == Mode::ABSOLUTE_WORD) return signExtend<Size::WORD>(getWordCd());
    if constexpr (mode == Mode::ABSOLUTE_LONG) return getLongWordCd();
    if constexpr (mode == Mode::PC_DISPLACED) return pc + signExtend<Size::WORD>(getWordCd());
    if constexpr (mode == Mode::PC_INDEXED) return indexedAddress(pc, getWordCd());
}

template <emu68000::Mode mode>
inline uint32_t emu68000::takeAddress(int reg) {
    const uint32_t address = peekAddress<mode>(reg);
    pc += cpu68000::addressExtensionBytes(mode);
    return address;
}

inline uint8_t emu68000::f_bsMode6(int reg) { return readMemory<Size::BYTE>(takeAddress<Mode::INDEXED>(reg)); }
inline uint16_t emu68000::f_wsMode6(int reg) { return readMemory<Size::WORD>(takeAddress<Mode::INDEXED>(reg)); }
inline uint32_t emu68000::f_lsMode6(int reg) { return readMemory<Size::LONG>(takeAddress<Mode::INDEXED>(reg)); }
inline uint8_t emu68000::f_bsMode10() { return readMemory<Size::BYTE>(takeAddress<Mode::PC_INDEXED>(0)); }
inline uint16_t emu68000::f_wsMode10() { return readMemory<Size::WORD>(takeAddress<Mode::PC_INDEXED>(0)); }
inline uint32_t emu68000::f_lsMode10() { return readMemory<Size::LONG>(takeAddress<Mode::PC_INDEXED>(0)); }

// Reads a source, with all the side effects of its mode.
template <emu68000::Size size, emu68000::Mode mode>
inline uint32_t emu68000::readOperand(int reg) {
    if constexpr (mode == Mode::DATA_REGISTER) {
        return cpu68000::truncate<size>(dataReg(reg));
    } else if constexpr (mode == Mode::ADDRESS_REGISTER) {
        return cpu68000::truncate<size>(adrsReg(reg));
    } else if constexpr (mode == Mode::POSTINCREMENT) {
        const uint32_t value = readMemory<size>(adrsReg(reg));
        adrsReg(reg) += cpu68000::stepOf<size>(reg);
        return value;
    } else if constexpr (mode == Mode::PREDECREMENT) {
        return readMemory<size>(adrsReg(reg) -= cpu68000::stepOf<size>(reg));
    } else if constexpr (mode == Mode::INDEXED) {
        return size == Size::BYTE ? f_bsMode6(reg) : size == Size::WORD ? f_wsMode6(reg) : f_lsMode6(reg);
    } else if constexpr (mode == Mode::PC_INDEXED) {
        return size == Size::BYTE ? f_bsMode10() : size == Size::WORD ? f_wsMode10() : f_lsMode10();
    } else if constexpr (mode == Mode::IMMEDIATE) {
        return readImmediate<size>();
    } else {
        return readMemory<size>(takeAddress<mode>(reg));
    }
}

// The read half of a read-modify-write: stepping the register and pc is left to the writeOperand that follows.
template <emu68000::Size size, emu68000::Mode mode>
inline uint32_t emu68000::peekOperand(int reg) {
    if constexpr (mode == Mode::DATA_REGISTER) {
        return readOperand<size, mode>(reg);
    } else if constexpr (mode == Mode::POSTINCREMENT) {
        return readMemory<size>(adrsReg(reg));
    } else if constexpr (mode == Mode::PREDECREMENT) {
        return readMemory<size>(adrsReg(reg) - cpu68000::stepOf<size>(reg));
    } else {
        return readMemory<size>(peekAddress<mode>(reg));
    }
}

template <emu68000::Size size, emu68000::Mode mode>
inline void emu68000::writeOperand(int reg, uint32_t value) {
    if constexpr (mode == Mode::DATA_REGISTER) {
        constexpr uint32_t WRITTEN = cpu68000::truncate<size>(0xFFFFFFFF);
        dataReg(reg) = (dataReg(reg) & ~WRITTEN) | (value & WRITTEN);
    } else if constexpr (mode == Mode::POSTINCREMENT) {
        writeMemory<size>(adrsReg(reg), value);
        adrsReg(reg) += cpu68000::stepOf<size>(reg);
    } else if constexpr (mode == Mode::PREDECREMENT) {
        writeMemory<size>(adrsReg(reg) -= cpu68000::stepOf<size>(reg), value);
    } else {
        writeMemory<size>(takeAddress<mode>(reg), value);
    }
}

template <emu68000::Size size>
inline void emu68000::push(uint32_t value) {
    writeOperand<size, Mode::PREDECREMENT>(7, value);
}

template <emu68000::Size size>
inline uint32_t emu68000::pop() {
    return readOperand<size, Mode::POSTINCREMENT>(7);
}
