// Computes the rows of the opcode template. An instruction family states its bit pattern once, with the sizes and
// addressing modes that it allows, and gets one row and one handler for each combination.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "emulator/cpu68000/emu68000.h"
#include "emulator/cpu68000/timing.h"

namespace cpu68000 {

// A list of template arguments.
template <auto... values>
struct Choices {
    template <auto... more>
    constexpr auto operator+(Choices<more...>) const {
        return Choices<values..., more...>{};
    }

    // The function gets each value as a constant that it can use as a template argument.
    template <class Function>
    void forEach(Function function) const {
        (function(std::integral_constant<decltype(values), values>{}), ...);
    }
};

// The enumerators from `first` to `last`.
template <auto first, auto last>
constexpr auto between() {
    return []<int... offsets>(std::integer_sequence<int, offsets...>) {
        return Choices<static_cast<decltype(first)>(static_cast<int>(first) + offsets)...>{};
    }
    (std::make_integer_sequence<int, static_cast<int>(last) - static_cast<int>(first) + 1>{});
}

constexpr auto ALL_SIZES = between<Size::BYTE, Size::LONG>();
constexpr auto WORD_AND_LONG = between<Size::WORD, Size::LONG>();

// The classes of addressing modes, by their names in the processor's manual.
constexpr auto ALL_MODES = between<Mode::DATA_REGISTER, Mode::IMMEDIATE>();
constexpr auto ALTERABLE = between<Mode::DATA_REGISTER, Mode::ABSOLUTE_LONG>();
constexpr auto MEMORY_ALTERABLE = between<Mode::INDIRECT, Mode::ABSOLUTE_LONG>();
constexpr auto DATA_ALTERABLE = Choices<Mode::DATA_REGISTER>{} + MEMORY_ALTERABLE;
constexpr auto PC_RELATIVE = between<Mode::PC_DISPLACED, Mode::PC_INDEXED>();
constexpr auto DATA_MODES = DATA_ALTERABLE + PC_RELATIVE + Choices<Mode::IMMEDIATE>{};
constexpr auto CONTROL_ALTERABLE = Choices<Mode::INDIRECT>{} + between<Mode::DISPLACED, Mode::ABSOLUTE_LONG>();
constexpr auto CONTROL_MODES = CONTROL_ALTERABLE + PC_RELATIVE;

// The sixteen bits of an opcode, highest first, as in "1101 xxx0 ssee eeee":
//   x  bits 9-11, which take every value      s  the size; a single bit tells long from word
//   y  low bits, which take every value       e  the effective address
// Any other letter is a field that must be filled in through `with`.
class Pattern {
public:
    Pattern(const char* bits) : text(bits), fixedBits(maskOf('1')) {}

    template <class Value>
    Pattern with(char field, Value value) const {
        return filled(field, static_cast<unsigned>(value));
    }

    uint16_t maskOf(char field) const;
    uint16_t base() const { return fixedBits; }

private:
    Pattern filled(char field, unsigned value) const;

    std::string_view text;
    uint16_t fixedBits;
};

struct Encoding {
    Pattern pattern;
    Timing timing;
    FlagClass flagClass = FlagClass::NONE;
};

// A family is a function from the constants of a form to the address of its handler.
class OpcodeRows {
public:
    void add(const Encoding& encoding, emu68000::Handler handler, Size size = Size::WORD,
             Mode mode = Mode::DATA_REGISTER);

    template <Size... sizes, class Family>
    void addSizes(const Encoding& encoding, Choices<sizes...> choices, Family family) {
        choices.forEach([&](auto size) { add(encoding, family(size), size); });
    }

    template <Mode... modes, class Family>
    void addModes(const Encoding& encoding, Choices<modes...> choices, Family family) {
        choices.forEach([&](auto mode) { add(encoding, family(mode), Size::WORD, mode); });
    }

    template <class Sizes, class Modes, class Family>
    void addForms(const Encoding& encoding, Sizes sizes, Modes modes, Family family) {
        sizes.forEach([&]<class S>(S size) {
            modes.forEach([&]<class M>(M mode) {
                // No instruction can take a byte of an address register.
                if constexpr (S::value != Size::BYTE || M::value != Mode::ADDRESS_REGISTER) {
                    add(encoding, family(size, mode), size, mode);
                }
            });
        });
    }

    // Hands over the rows, with the terminator behind them.
    std::vector<emu68000::OPCODETABLE> finish() &&;

private:
    std::vector<emu68000::OPCODETABLE> rows;
};

}  // namespace cpu68000
