/*
 * Turns a textual bit pattern, a size and a mode into one template row. The fields are located by
 * their letters, the size and mode are merged into the fixed bits, and the bits that stay open are
 * recorded as a span and a register shift. The terminator is added last, when the rows are handed
 * over.
 */
#include "emulator/cpu68000/opcode_rows.h"

#include <bit>

namespace cpu68000 {

using Row = emu68000::OPCODETABLE;

uint16_t Pattern::maskOf(char field) const {
    uint16_t mask = 0;
    for (char letter : text) {
        if (letter != ' ') mask = static_cast<uint16_t>(mask << 1 | (letter == field));
    }
    return mask;
}

Pattern Pattern::filled(char field, unsigned value) const {
    Pattern pattern = *this;
    // A pattern without the field is returned unchanged. The letters stay in the text, so maskOf
    // still finds a field that has been filled.
    if (const uint16_t mask = maskOf(field)) pattern.fixedBits |= value << std::countr_zero(mask);
    return pattern;
}

void OpcodeRows::add(const Encoding& encoding, emu68000::Handler handler, Size size, Mode mode) {
    // The modes without a register share the mode bits 111 and are told apart by the register bits.
    constexpr int SHARED_MODE = static_cast<int>(Mode::ABSOLUTE_WORD);
    const int modeNumber = static_cast<int>(mode);
    const bool hasRegister = modeNumber < SHARED_MODE;
    const int addressField = hasRegister ? modeNumber << 3 : SHARED_MODE << 3 | (modeNumber - SHARED_MODE);
    const int sizeField =
        std::has_single_bit(encoding.pattern.maskOf('s')) ? size == Size::LONG : static_cast<int>(size);

    const Pattern pattern = encoding.pattern.with('s', sizeField).with('e', addressField);
    // With a register mode the low three bits run through the registers. Otherwise the y bits
    // count, so eight of them give 255.
    const int freeBits = pattern.maskOf('e') && hasRegister ? 7 : pattern.maskOf('y');
    rows.push_back({
        .handler = handler,
        .base = pattern.base(),
        .regShift = static_cast<uint16_t>(pattern.maskOf('x') ? 9 : 0),
        .span = static_cast<int16_t>(freeBits ? Row::SPAN_PRESENT + freeBits : 0),
        .baseCycles = static_cast<uint8_t>(encoding.timing.of(size, mode)),
        .flagClass = encoding.flagClass,
    });
}

std::vector<Row> OpcodeRows::finish() && {
    rows.push_back({nullptr, Row::TERMINATOR, 0, -1, 0, FlagClass::NONE});
    return std::move(rows);
}

}  // namespace cpu68000
