// MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, LINK and UNLK.

#include <bit>
#include <utility>

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Size;
using enum Mode;

namespace {

// By source mode. A destination is decremented while the source is read, so -(An) costs no more than (An) there.
template <Mode destination>
constexpr Timing MOVE_TO = Timing::plusAddressing(Cycles{4} +
                                                  ADDRESSING.in(destination == PREDECREMENT ? INDIRECT : destination));

// By mode number; 0 where there is no such form. The chip's PEA is two cycles faster.
constexpr Timing LEA{{0, 0, 4, 0, 0, 8, 12, 8, 12, 8, 12, 0}};
constexpr Timing PEA{{0, 0, 14, 0, 0, 18, 22, 18, 22, 18, 22, 0}};
constexpr Timing MOVEM_STORE{{0, 0, 8, 0, 8, 12, 14, 12, 16, 0, 0, 0}};
constexpr Timing MOVEM_LOAD{{0, 0, 12, 12, 0, 16, 18, 16, 20, 16, 18, 0}};
constexpr Cycles MOVEM_PER_REGISTER{4, 8};

constexpr Timing MOVEP{Cycles{16, 24}};
constexpr int MOVEQ = 4;
constexpr int EXG = 6;
constexpr int LINK = 16;
constexpr int UNLK = 12;

// Calls the function with the number of each set bit of a MOVEM register list, lowest first.
template <class Function>
void forEachListed(uint16_t list, Function function) {
    for (; list; list &= list - 1) function(std::countr_zero(list));
}

// MOVE has a size field of its own, and its destination has the register bits above the mode bits.
Pattern movePattern(Size size, Mode destination) {
    const int sizeField = size == BYTE ? 1 : size == WORD ? 3 : 2;
    if (destination < ABSOLUTE_WORD) return Pattern{"00zz xxxm mmee eeee"}.with('z', sizeField).with('m', destination);
    return Pattern{"00zz 00l1 11ee eeee"}.with('z', sizeField).with('l', destination == ABSOLUTE_LONG);
}

}  // namespace

template <Size size, Mode source, Mode destination>
void emu68000::move() {
    const uint32_t value = readOperand<size, source>(regY());
    writeOperand<size, destination>(regX(), value);
    logicResult<size>(value);
    runCycles += MOVE_TO<destination>.of(size, source);
}

template <Size size, Mode mode>
void emu68000::movea() {
    adrsReg(regX()) = signExtend<size>(readOperand<size, mode>(regY()));
    runCycles += MOVE_TO<ADDRESS_REGISTER>.of(size, mode);
}

void emu68000::moveq() {
    dataReg(regX()) = logicResult<LONG>(signExtend<BYTE>(opCode));
    runCycles += MOVEQ;
}

template <Size size, Mode mode>
void emu68000::movem_reg_ea() {
    const uint16_t list = getWordPp();
    if constexpr (mode == PREDECREMENT) {
        storeRegistersDownwards<size>(list);
    } else {
        // Only the first address is reduced: the transfer may run past the top of the address space.
        uint32_t address = takeAddress<mode>(regY()) & ADDRESS_MASK;
        forEachListed(list, [&](int number) {
            if constexpr (size == WORD) setWord(address, registers[number]);
            if constexpr (size == LONG) setLongWord(address, registers[number]);
            address += bytesIn(size);
        });
    }
    runCycles += MOVEM_STORE.of(mode) + std::popcount(list) * MOVEM_PER_REGISTER.at(size);
}

// The list is reversed here, with A7 in bit 0. An changes last, so a listed An is stored as it was.
template <Size size>
void emu68000::storeRegistersDownwards(uint16_t list) {
    uint32_t address = adrsReg(regY());
    forEachListed(list, [&](int bit) {
        const uint32_t value = registers[15 - bit];
        writeMemory<WORD>(address -= 2, value);
        if constexpr (size == LONG) writeMemory<WORD>(address -= 2, value >> 16);
    });
    adrsReg(regY()) = address;
}

template <Size size, Mode mode>
void emu68000::movem_ea_reg() {
    const uint16_t list = getWordPp();
    if constexpr (mode == POSTINCREMENT) {
        loadRegistersUpwards<size>(list);
    } else {
        uint32_t address = takeAddress<mode>(regY()) & ADDRESS_MASK;
        forEachListed(list, [&](int number) {
            registers[number] = signExtend<size>(size == WORD ? getWord(address) : getLongWord(address));
            address += bytesIn(size);
        });
    }
    runCycles += MOVEM_LOAD.of(mode) + std::popcount(list) * MOVEM_PER_REGISTER.at(size);
}

// A listed An has a slot, which is stepped over without being read.
template <Size size>
void emu68000::loadRegistersUpwards(uint16_t list) {
    uint32_t& address = adrsReg(regY());
    forEachListed(list, [&](int number) {
        if (&registers[number] != &address) registers[number] = signExtend<size>(readMemory<size>(address));
        address += bytesIn(size);
    });
}

template <Size size>
void emu68000::movep_ay_dx() {
    const uint32_t address = takeAddress<DISPLACED>(regY());
    uint32_t value = 0;
    for (int byte = 0; byte < bytesIn(size); ++byte) value = value << 8 | getByte(address + 2 * byte);
    writeOperand<size, DATA_REGISTER>(regX(), value);
    runCycles += MOVEP.of(size);
}

// The lowest byte goes first, to the highest address.
template <Size size>
void emu68000::movep_dx_ay() {
    const uint32_t address = takeAddress<DISPLACED>(regY());
    uint32_t value = dataReg(regX());
    for (int byte = bytesIn(size) - 1; byte >= 0; --byte, value >>= 8) writeMemory<BYTE>(address + 2 * byte, value);
    runCycles += MOVEP.of(size);
}

template <Mode mode>
void emu68000::lea() {
    adrsReg(regX()) = takeAddress<mode>(regY());
    runCycles += LEA.of(mode);
}

template <Mode mode>
void emu68000::pea() {
    push<LONG>(takeAddress<mode>(regY()));
    runCycles += PEA.of(mode);
}

void emu68000::exg_dn_dn() {
    std::swap(dataReg(regX()), dataReg(regY()));
    runCycles += EXG;
}

void emu68000::exg_an_an() {
    std::swap(adrsReg(regX()), adrsReg(regY()));
    runCycles += EXG;
}

void emu68000::exg_dn_an() {
    std::swap(dataReg(regX()), adrsReg(regY()));
    runCycles += EXG;
}

void emu68000::link() {
    const int32_t displacement = signExtend<WORD>(getWordPp());
    // Not a push: LINK A7 stores the stack pointer as it is after the decrement.
    stackPointer() -= 4;
    writeMemory<LONG>(stackPointer(), adrsReg(regY()));
    adrsReg(regY()) = stackPointer();
    stackPointer() += displacement;
    runCycles += LINK;
}

void emu68000::unlk() {
    stackPointer() = adrsReg(regY());
    adrsReg(regY()) = pop<LONG>();
    runCycles += UNLK;
}

void emu68000::addMovementRows(OpcodeRows& rows) {
    ALL_SIZES.forEach([&]<class S>(S size) {
        DATA_ALTERABLE.forEach([&]<class D>(D destination) {
            rows.addForms({movePattern(size, destination), MOVE_TO<D::value>, FlagClass::LOGIC}, Choices<S::value>{},
                          ALL_MODES, [](auto s, auto m) { return &emu68000::move<s, m, D::value>; });
        });
    });
    WORD_AND_LONG.forEach([&]<class S>(S size) {
        rows.addForms({movePattern(size, ADDRESS_REGISTER), MOVE_TO<ADDRESS_REGISTER>}, Choices<S::value>{}, ALL_MODES,
                      [](auto s, auto m) { return &emu68000::movea<s, m>; });
    });
    rows.add({"0111 xxx0 yyyy yyyy", MOVEQ, FlagClass::LOGIC}, &emu68000::moveq);

    rows.addForms({"0100 1000 1see eeee", MOVEM_STORE}, WORD_AND_LONG, CONTROL_ALTERABLE + Choices<PREDECREMENT>{},
                  [](auto s, auto m) { return &emu68000::movem_reg_ea<s, m>; });
    rows.addForms({"0100 1100 1see eeee", MOVEM_LOAD}, WORD_AND_LONG, CONTROL_MODES + Choices<POSTINCREMENT>{},
                  [](auto s, auto m) { return &emu68000::movem_ea_reg<s, m>; });
    rows.addSizes({"0000 xxx1 0s00 1yyy", MOVEP}, WORD_AND_LONG, [](auto s) { return &emu68000::movep_ay_dx<s>; });
    rows.addSizes({"0000 xxx1 1s00 1yyy", MOVEP}, WORD_AND_LONG, [](auto s) { return &emu68000::movep_dx_ay<s>; });

    rows.addModes({"0100 xxx1 11ee eeee", LEA}, CONTROL_MODES, [](auto m) { return &emu68000::lea<m>; });
    rows.addModes({"0100 1000 01ee eeee", PEA}, CONTROL_MODES, [](auto m) { return &emu68000::pea<m>; });
    rows.add({"1100 xxx1 0100 0yyy", EXG}, &emu68000::exg_dn_dn);
    rows.add({"1100 xxx1 0100 1yyy", EXG}, &emu68000::exg_an_an);
    rows.add({"1100 xxx1 1000 1yyy", EXG}, &emu68000::exg_dn_an);
    rows.add({"0100 1110 0101 0yyy", LINK}, &emu68000::link);
    rows.add({"0100 1110 0101 1yyy", UNLK}, &emu68000::unlk);
}
