// An FM chip at the board's clocks, driven through its ports and looked into through its state record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "emulator/board/title_driver_base.h"
#include "emulator/fmsound/ym3812b.h"

constexpr uint32_t CLOCK = 3'500'000;

// A place in the state record.
struct Field {
    // Counted from the start of the record, or from a base that the caller adds.
    size_t offset;
    size_t size = 4;
};
// Distance from a channel's first operator to its second. Two operators of 55 bytes are followed
// by 26 bytes of the channel itself, which makes 136, and the chip's own fields begin after nine
// channels, at 1224.
constexpr size_t CARRIER = 55;
constexpr size_t CHANNEL = 136;
constexpr size_t CHIP = 9 * CHANNEL;

// Keeps the raw bytes, so tests can also load values that the chip would never save. Access beyond
// the end throws because it goes through at.
struct Record : std::array<uint8_t, FMSOUND::ym3812b::STATE_SIZE> {
    uint32_t get(Field field) const {
        uint32_t value = 0;
        // Little-endian whatever the host: the first byte is the lowest.
        for (size_t i = 0; i < field.size; ++i) value |= uint32_t{at(field.offset + i)} << (8 * i);
        return value;
    }
    void set(Field field, uint32_t value) {
        for (size_t i = 0; i < field.size; ++i) at(field.offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
};

// Owns the chip and the driver that it calls. The driver is declared first, so it is constructed
// before the chip and destroyed after it.
struct Synth {
    explicit Synth(uint32_t processorClock = CLOCK) {
        chip.initializeChip(&driver, processorClock, CLOCK, 48000);
        chip.clearChipParameter();
    }

    void write(std::initializer_list<std::pair<int, int>> registersAndValues) {
        for (const auto& [address, value] : registersAndValues) {
            // The address must be selected before the value is written, as on the two ports of the
            // chip.
            chip.setRegAddress(static_cast<uint8_t>(address));
            chip.writeReg(static_cast<uint8_t>(value));
        }
    }

    // An operator at multiple 1 that reaches full level within one sample, holds it, and lets go fast.
    void makeOrgan(int offset) { write({{0x20 + offset, 0x21}, {0x60 + offset, 0xF0}, {0x80 + offset, 0x0F}}); }

    void tune(int channel, int number, int block, bool key = true) {
        // The ten-bit number is split over two registers. Number 0x180 in block 7 with the key
        // down writes 0x80 and then 0x20 | 0x1C | 1 = 0x3D.
        write({{0xA0 + channel, number & 0xFF}, {0xB0 + channel, key << 5 | block << 2 | number >> 8}});
    }

    std::vector<float> render(int count) {
        std::vector<float> samples(count);
        // The chip reports bytes, four for each float sample.
        EXPECT_EQ(chip.makeSoundData(samples.data(), count), 4 * count);
        return samples;
    }

    // Also moves the chip forward by `count` samples, as any rendering does.
    float peak(int count) {
        float highest = 0;
        for (const float sample : render(count)) highest = std::max(highest, std::abs(sample));
        return highest;
    }

    Record save() const {
        Record record{};
        chip.saveState(record.data(), FMSOUND::ym3812b::STATE_SIZE);
        return record;
    }
    uint32_t get(Field field) const { return save().get(field); }
    void poke(Field field, uint32_t value) {
        // Changes one field by saving, patching and reloading the complete record, so the new
        // value passes through loadState like any saved state.
        Record record = save();
        record.set(field, value);
        chip.loadState(record.data());
    }

    struct Driver : titleDriverBase {
        // Reports success and counts the calls, so a test can see how often the chip raised its
        // interrupt.
        bool z80interrupt() override { return ++interrupts > 0; }
        int interrupts = 0;
    } driver;
    FMSOUND::ym3812b chip;
};
