// The sound processor's seven tables, decoded from the opcodes' bit fields as the program is compiled.
#include <array>
#include <string_view>
#include <utility>

#include "emulator/z80/bit_instructions.h"
#include "emulator/z80/extended_instructions.h"
#include "emulator/z80/main_instructions.h"

namespace z80 {
namespace {

// One opcode byte and its fields. The decoders take it as a template argument, so its members must
// stay public and its methods constexpr.
struct Opcode {
    int byte;

    // A pattern gives the eight bits from the highest. Anything but 0 and 1 stands for a bit of a field.
    constexpr bool is(std::string_view pattern) const {
        // Bit 0 is the pattern's last character, hence 7 - bit. Only the opposite digit rejects:
        // 0x21, or 00100001, fits 00pp0001, while 0x29 fails it at bit 3.
        for (int bit = 0; bit < 8; ++bit) {
            const char wanted = pattern[7 - bit];
            if (wanted == (byte >> bit & 1 ? '0' : '1')) return false;
        }
        return true;
    }

    // Bits 3 to 5: by instruction a place, condition, operation, shift, bit number or restart
    // address. The casts rely on those enums being declared in the order of the field's values.
    constexpr int middle() const { return byte >> 3 & 7; }
    constexpr Place middlePlace() const { return Place(middle()); }
    constexpr Place lowPlace() const { return Place(byte & 7); }
    // Field value 2 gives `hl`, so one decoder serves HL, IX and IY, and 3 gives `last`. With IX
    // and AF, 0xE5 yields IX and 0xF5 yields AF.
    constexpr Pair pair(Pair hl = HL, Pair last = SP) const { return pairOf(byte >> 4 & 3, hl, last); }
};

// In every decoder the first pattern that matches holds.

template <Opcode op, Pair hl>
constexpr Handler decodeFirstQuarter() {
    if constexpr (op.is("00001000")) return exchangeAf;
    if constexpr (op.is("00010000")) return countDownAndJump;
    if constexpr (op.is("00011000")) return jumpRelative<ALWAYS>;
    // The field is 4 to 7 here, but only the conditions on Z and carry exist, so its top bit is
    // masked off: 0x38 has 7, which becomes 3, IF_C.
    if constexpr (op.is("001cc000")) return jumpRelative<Condition(op.middle() & 3)>;
    if constexpr (op.is("00pp0001")) return loadPairImmediate<op.pair(hl)>;
    if constexpr (op.is("00pp1001")) return addPair<hl, op.pair(hl)>;
    if constexpr (op.is("000p0010")) return storeAThrough<op.pair()>;
    if constexpr (op.is("000p1010")) return loadAThrough<op.pair()>;
    if constexpr (op.is("00100010")) return storePair<hl>;
    if constexpr (op.is("00101010")) return loadPair<hl>;
    if constexpr (op.is("00110010")) return storeA;
    if constexpr (op.is("00111010")) return loadA;
    if constexpr (op.is("00pp0011")) return stepPair<UP, op.pair(hl)>;
    if constexpr (op.is("00pp1011")) return stepPair<DOWN, op.pair(hl)>;
    if constexpr (op.is("00rrr100")) return stepOperand<UP, op.middlePlace(), hl>;
    if constexpr (op.is("00rrr101")) return stepOperand<DOWN, op.middlePlace(), hl>;
    if constexpr (op.is("00rrr110")) return loadImmediate<op.middlePlace(), hl>;
    if constexpr (op.is("000ss111")) return rotateA<Shift(op.middle())>;
    if constexpr (op.is("00100111")) return decimalAdjust;
    if constexpr (op.is("00101111")) return complementA;
    if constexpr (op.is("00110111")) return setCarry;
    if constexpr (op.is("00111111")) return complementCarry;
    return noOperation<4>;
}

template <Opcode op, Pair hl>
constexpr Handler decodeLastQuarter() {
    if constexpr (op.is("11ccc000")) return returnFromCall<Condition(op.middle())>;
    if constexpr (op.is("11pp0001")) return popPair<op.pair(hl, AF)>;
    if constexpr (op.is("11001001")) return returnFromCall<ALWAYS>;
    if constexpr (op.is("11011001")) return exchangeSets;
    if constexpr (op.is("11101001")) return jumpThrough<hl>;
    if constexpr (op.is("11111001")) return loadStackPointer<hl>;
    if constexpr (op.is("11ccc010")) return jump<Condition(op.middle())>;
    if constexpr (op.is("11000011")) return jump<ALWAYS>;
    if constexpr (op.is("11001011")) return dispatch<CB_TABLE>;
    if constexpr (op.is("11010011")) return output;
    if constexpr (op.is("11011011")) return input;
    if constexpr (op.is("11100011")) return exchangeStackTop<hl>;
    if constexpr (op.is("11101011")) return exchangeDeHl;
    if constexpr (op.is("11110011")) return disableInterrupts;
    if constexpr (op.is("11111011")) return enableInterrupts;
    if constexpr (op.is("11ccc100")) return call<Condition(op.middle())>;
    if constexpr (op.is("11pp0101")) return pushPair<op.pair(hl, AF)>;
    if constexpr (op.is("11001101")) return call<ALWAYS>;
    if constexpr (op.is("11011101")) return dispatch<DD_TABLE>;
    if constexpr (op.is("11101101")) return dispatch<ED_TABLE>;
    if constexpr (op.is("11111101")) return dispatch<FD_TABLE>;
    if constexpr (op.is("11ooo110")) return accumulateImmediate<Operation(op.middle())>;
    // What is left ends in 111. Eight times the field is the address: 0xFF has 7 and calls 0x38.
    return restart<8 * op.middle()>;
}

template <Opcode op, Pair hl>
constexpr Handler decodeMain() {
    if constexpr (op.is("00xxxxxx")) return decodeFirstQuarter<op, hl>();
    // Must come before the loads, whose pattern 01110110 fits too: it would copy the byte at HL
    // onto itself.
    if constexpr (op.is("01110110")) return halt;
    if constexpr (op.is("01rrrsss")) return load<op.middlePlace(), op.lowPlace(), hl>;
    if constexpr (op.is("10ooorrr")) return accumulateOperand<Operation(op.middle()), op.lowPlace(), hl>;
    return decodeLastQuarter<op, hl>();
}

// Whether an index prefix changes the instruction. HALT and EX DE,HL look as if it should, but it does not.
constexpr bool takesIndex(Opcode op) {
    if (op.is("01rrrsss")) return !op.is("01110110") && (involvesHl(op.middlePlace()) || involvesHl(op.lowPlace()));
    if (op.is("10ooorrr")) return involvesHl(op.lowPlace());
    if (op.is("00rrr10x") || op.is("00rrr110")) return involvesHl(op.middlePlace());
    // Here the pair itself is replaced. ADD is listed for all four sources, since its target
    // changes even when the source is BC. An instruction that uses `hl` in decodeMain but is
    // missed here would lose its prefix and work on plain HL.
    return op.is("00pp1001") || op.is("00100001") || op.is("0010x01x") || op.is("11100x01") || op.is("11100011") ||
           op.is("111x1001");
}

// Reuses the main decoder with IX or IY for HL. Where takesIndex refuses, dropPrefix puts PC back
// on the opcode: DD 78 spends 4 cycles on the prefix, then runs as a plain load of A from B. A
// second prefix is treated likewise, so the last one counts.
template <Opcode op, Pair index, TableId bitTable>
constexpr Handler decodeIndexed() {
    if constexpr (op.is("11001011")) return dispatchIndexedBits<bitTable>;
    if constexpr (takesIndex(op)) return decodeMain<op, index>();
    return dropPrefix;
}

template <Opcode op, Pair hl>
constexpr Handler decodeBits() {
    constexpr Place PLACE = op.lowPlace();
    // The plain CB table decodes every byte. Behind an index prefix only H, L and AT_HL are
    // decoded; another place, such as B in 0x00, does nothing for 8 cycles. These handlers must
    // not step over the displacement and operation, as dispatchIndexedBits does that after they
    // return.
    if constexpr (hl == HL || involvesHl(PLACE)) {
        if constexpr (op.is("00sssrrr")) return shiftOperand<Shift(op.middle()), PLACE, hl>;
        if constexpr (op.is("01bbbrrr")) return testBit<op.middle(), PLACE, hl>;
        if constexpr (op.is("10bbbrrr")) return changeBit<op.middle(), false, PLACE, hl>;
        if constexpr (op.is("11bbbrrr")) return changeBit<op.middle(), true, PLACE, hl>;
    }
    return noOperation<8>;
}

// Bits 0 and 1 choose the pass, bit 3 the direction and bit 4 repetition. 0xB8, or 10111000, is
// copyByte going DOWN and repeating.
template <Opcode op>
constexpr Handler decodeBlock() {
    constexpr std::array PASSES{copyByte, compareByte, inputByte, outputByte};
    return block<PASSES[op.byte & 3], (op.is("xxxx1xxx") ? DOWN : UP), op.is("xxx1xxxx")>;
}

template <Opcode op>
constexpr Handler decodeExtended() {
    // Place 6 would mean the byte at HL: ED 70 would write 0 there and ED 71 would send that byte
    // to a port. Both fall through to the no-operation instead.
    if constexpr (op.middlePlace() != AT_HL) {
        if constexpr (op.is("01rrr000")) return inputThroughC<op.middlePlace()>;
        if constexpr (op.is("01rrr001")) return outputThroughC<op.middlePlace()>;
    }
    if constexpr (op.is("01pp0010")) return sumPairWithCarry<DOWN, op.pair()>;
    if constexpr (op.is("01pp1010")) return sumPairWithCarry<UP, op.pair()>;
    if constexpr (op.is("01pp0011")) return storePair<op.pair()>;
    if constexpr (op.is("01pp1011")) return loadPair<op.pair()>;
    if constexpr (op.is("01xxx100")) return negateA;
    if constexpr (op.is("01xx0101")) return returnFromNmi;
    if constexpr (op.is("01xx1101")) return returnFromInterrupt;
    if constexpr (op.is("01x0x110")) return setInterruptMode<0>;
    if constexpr (op.is("01x10110")) return setInterruptMode<1>;
    if constexpr (op.is("01x11110")) return setInterruptMode<2>;
    if constexpr (op.is("01000111")) return loadSpecialFromA<&Z80Registers::i>;
    if constexpr (op.is("01001111")) return loadSpecialFromA<&Z80Registers::r>;
    if constexpr (op.is("01010111")) return loadAFromSpecial<&Z80Registers::i>;
    if constexpr (op.is("01011111")) return loadAFromSpecial<&Z80Registers::r>;
    if constexpr (op.is("01100111")) return rotateDigits<RR>;
    if constexpr (op.is("01101111")) return rotateDigits<RL>;
    if constexpr (op.is("101rd0oo")) return decodeBlock<op>();
    return noOperation<8>;
}

// The pack runs from 0 to 255 in order, so a handler's index is its opcode. A TableId without a
// line here would be left with null handlers. Pair and bit table must agree: IX goes with
// DD_CB_TABLE, IY with FD_CB_TABLE.
template <int... bytes>
constexpr std::array<Table, TABLE_COUNT> makeTables(std::integer_sequence<int, bytes...>) {
    std::array<Table, TABLE_COUNT> tables{};
    tables[MAIN_TABLE] = {decodeMain<Opcode{bytes}, HL>()...};
    tables[CB_TABLE] = {decodeBits<Opcode{bytes}, HL>()...};
    tables[DD_TABLE] = {decodeIndexed<Opcode{bytes}, IX, DD_CB_TABLE>()...};
    tables[DD_CB_TABLE] = {decodeBits<Opcode{bytes}, IX>()...};
    tables[ED_TABLE] = {decodeExtended<Opcode{bytes}>()...};
    tables[FD_TABLE] = {decodeIndexed<Opcode{bytes}, IY, FD_CB_TABLE>()...};
    tables[FD_CB_TABLE] = {decodeBits<Opcode{bytes}, IY>()...};
    return tables;
}

}  // namespace

// Built during compilation, so startup code cannot find it empty. The extern declaration in
// machine.h gives this const array its external linkage.
constinit const std::array<Table, TABLE_COUNT> TABLES = makeTables(std::make_integer_sequence<int, 256>{});

}  // namespace z80
