// Cursors over a state image: packed, little-endian fields.
//
// A record lists its fields once, and saving, loading and measuring all walk that list:
//
//     template <class Cursor> constexpr void fields(Cursor& at) { at(pc, status, stack); }
//
// A field is an integer, a float, an array or span of fields, or another record. The cursors do not check bounds:
// the board compares the size of the whole image before it hands a position to any chip.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <type_traits>

// Takes fields apart into the unsigned integers that `Cursor::scalar` deals with.
template <class Cursor>
class StateCursor {
public:
    template <class... Fields>
    constexpr void operator()(Fields&&... fields) {
        (walk(fields), ...);
    }

private:
    template <class Field>
    constexpr void walk(Field& field) {
        auto& cursor = static_cast<Cursor&>(*this);
        if constexpr (std::integral<Field>) {
            walkAs<std::make_unsigned_t<Field>>(field);
        } else if constexpr (std::same_as<Field, float>) {
            walkAs<uint32_t>(field);
        } else if constexpr (std::ranges::range<Field>) {
            for (auto& element : field) walk(element);
        } else {
            field.fields(cursor);
        }
    }

    template <class Bits, class Field>
    constexpr void walkAs(Field& field) {
        auto bits = std::bit_cast<Bits>(field);
        static_cast<Cursor&>(*this).scalar(bits);
        field = std::bit_cast<Field>(bits);
    }
};

class StateWriter : public StateCursor<StateWriter> {
public:
    explicit constexpr StateWriter(uint8_t* start) : position(start) {}

    template <class Bits>
    constexpr void scalar(Bits bits) {
        for (size_t i = 0; i < sizeof bits; ++i) *position++ = static_cast<uint8_t>(bits >> (8 * i));
    }

    uint8_t* position;
};

class StateReader : public StateCursor<StateReader> {
public:
    explicit constexpr StateReader(const uint8_t* start) : position(start) {}

    template <class Bits>
    constexpr void scalar(Bits& bits) {
        bits = 0;
        for (size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<Bits>(Bits{*position++} << (8 * i));
    }

    const uint8_t* position;
};

class StateSizer : public StateCursor<StateSizer> {
public:
    template <class Bits>
    constexpr void scalar(Bits bits) {
        size += sizeof bits;
    }

    size_t size = 0;
};

// The bytes that a record of fixed size takes in an image.
template <class Record>
constexpr size_t recordSize() {
    StateSizer sizer;
    sizer(Record{});
    return sizer.size;
}
