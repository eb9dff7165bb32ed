/*
 * Pins down the saved state of the FM chip and checks that it can be restored. The first tests
 * write registers, render a few samples and compare single fields at fixed offsets in the record.
 * Later ones reload saved states and require identical sound, or load arbitrary bytes and require
 * bounded sound and envelope progress. Operator fields are relative to an operator, channel fields
 * to a channel and the rest to the chip's part, so each check adds the matching base to an offset.
 */
#include <random>

#include "tests/emulator/fmsound/fm_test.h"

namespace {

void expectFields(const Record& record, size_t base, std::initializer_list<std::pair<Field, uint32_t>> expected) {
    for (const auto& [field, value] : expected)
        EXPECT_EQ(record.get({base + field.offset, field.size}), value) << "offset " << base << " + " << field.offset;
}

void playAtRandom(Synth& synth, std::mt19937& random, int steps) {
    for (int step = 0; step < steps; ++step) {
        // Both numbers come from a braced list, which is evaluated from left to right, so a seed
        // always gives the same address and value.
        synth.write({{random() % 256, random() % 256}});
        synth.chip.soundTimer(static_cast<int32_t>(random() % 24));
        synth.render(static_cast<int>(random() % 8));
    }
}

TEST(FmState, ChannelFieldsLieAtTheirOffsets) {
    Synth synth;
    // Operator registers end in C because the second operator of channel 4 has offset 12, while
    // 0xC4 addresses the channel itself.
    synth.write({{0x08, 0x40}, {0x2C, 0xA3}, {0x4C, 0x45}, {0x6C, 0x92}, {0x8C, 0x76}, {0xC4, 0x07}});
    synth.tune(4, 0x180, 7);
    // Two samples move the phase on by two steps. The low digit of 0xA3 selects multiple 3, which
    // gives a step of 6 * INCREMENT, so the field at offset 0 must hold twice the one at offset 4.
    synth.render(2);
    // Number 384 in block 7: increment 384 * 4096 * 1.0000023, key code 15, key-scale base 180.
    constexpr uint32_t INCREMENT = 1'572'867;
    expectFields(synth.save(), 4 * CHANNEL + CARRIER,
                 {{{0}, 2 * 6 * INCREMENT},
                  {{4}, 6 * INCREMENT},
                  {{8}, 52},
                  {{12}, 24},
                  {{16}, 40},
                  {{20, 1}, 2},
                  {{21, 1}, 1},
                  {{22, 1}, 3},
                  {{23, 1}, 6},
                  {{25, 1}, 1},
                  {{26, 1}, 4},
                  {{27}, 20},
                  {{31}, 110},
                  {{35}, 511},
                  {{39}, 112},
                  {{43, 1}, 3},
                  {{44, 1}, 24},
                  {{45, 1}, 10},
                  {{46, 1}, 24},
                  {{47, 1}, 6},
                  {{48, 1}, 24},
                  {{49}, 1},
                  {{53, 1}, 1},
                  {{54, 1}, 0}});
    expectFields(synth.save(), 4 * CHANNEL,
                 {{{110, 1}, 10},
                  {{111}, 1},
                  {{115, 1}, 1},
                  {{116}, 0x180},
                  {{120}, 7},
                  {{124}, INCREMENT},
                  {{128}, 15},
                  {{132}, 0}});

    // Clearing stops and silences the operators but leaves their keys and the note.
    synth.chip.clearChipParameter();
    expectFields(synth.save(), 4 * CHANNEL + CARRIER, {{{0}, 0}, {{4}, 0}, {{35}, 511}, {{49}, 1}, {{53, 1}, 0}});
    expectFields(synth.save(), 4 * CHANNEL, {{{110, 1}, 0}, {{115, 1}, 0}, {{116}, 0x180}});
}

TEST(FmState, ChipFieldsLieAtTheirOffsetsAndClearingSparesPeriodsStepsAndNoise) {
    Synth synth;
    synth.write({{0x01, 0x20}, {0x02, 0xFE}, {0x03, 0xF0}, {0x04, 0x03}, {0x08, 0x80}, {0xBD, 0x65}});
    // Register 2 holds 0xFE and register 3 holds 0xF0, which give periods of 576 and 18,432. Of
    // the 600 clocks the first timer uses 576 and keeps 24, while the second has not run out and
    // still shows 600.
    synth.chip.soundTimer(600);
    synth.render(3);
    expectFields(synth.save(), CHIP,
                 {{{0, 1}, 0xBD},   {{1, 1}, 0x40},  {{2}, 3},         {{6}, 0xFE},     {{14}, 576},     {{18}, 0xF0},
                  {{26}, 18'432},   {{44}, 24},      {{48}, 600},      {{52, 1}, 0x80}, {{53, 1}, 0x25}, {{54, 1}, 1},
                  {{55, 1}, 0},     {{56, 1}, 1},    {{57}, 3},        {{61}, 0},       {{65}, 65'536},  {{69}, 65'536},
                  {{73}, 0x700121}, {{77}, 0},       {{81}, 65'536},   {{85, 1}, 1},    {{86}, 0},       {{90}, 8},
                  {{94}, 3 << 18},  {{98}, 1 << 18}, {{102}, 3 << 14}, {{106}, 1 << 14}});

    // The expected image is that of a fresh chip with the values that clearing must spare put back
    // in, so every other field has to return to its initial value.
    Record cleared = Synth{}.save();
    cleared.set({CHIP + 14}, 576);
    cleared.set({CHIP + 26}, 18'432);
    cleared.set({CHIP + 73}, 0x700121);
    cleared.set({CHIP + 85, 1}, 1);
    // Sets bits that clearing has to remove. No sample is rendered afterwards, so the noise value
    // is still the one from the three samples above.
    synth.write({{0xBD, 0xE0}});
    synth.chip.clearChipParameter();
    const Record record = synth.save();
    // Compares the chip's own part only; the channels before it are covered by the test above.
    EXPECT_TRUE(std::equal(record.begin() + CHIP, record.end(), cleared.begin() + CHIP));
}

TEST(FmState, RegistersReachTheirOwnOperatorOrChannelAndNoOther) {
    // Offset of the first operator of each channel. The second lies 3 higher, so channel 4 uses 9
    // and 12 and must hold levels of 36 and 48.
    constexpr std::array MODULATOR_OFFSETS{0, 1, 2, 8, 9, 10, 16, 17, 18};
    Synth synth;
    // Each register receives its own offset as the value, so a write that lands in the wrong place
    // is recognisable. Offsets without an operator or channel are written too and must not disturb
    // the others.
    for (int offset = 0; offset < 32; ++offset) synth.write({{0x40 + offset, offset}, {0xC0 + offset, offset}});
    for (int offset = 0; offset < 16; ++offset) synth.write({{0xA0 + offset, offset}});
    // 0xBD is left out because it is a real register. If one of these writes reached a channel,
    // 0xFF would change the upper bits of its number.
    for (const int nowhere : {0xB9, 0xBA, 0xBB, 0xBC, 0xBE, 0xBF}) synth.write({{nowhere, 0xFF}});
    for (uint32_t channel = 0; channel < 9; ++channel) {
        const uint32_t offset = MODULATOR_OFFSETS[channel];
        expectFields(
            synth.save(), channel * CHANNEL,
            {{{27}, 4 * offset}, {{CARRIER + 27}, 4 * (offset + 3)}, {{115, 1}, channel % 2}, {{116}, channel}});
    }
}

TEST(FmState, ReportsItsSizeAndWhereItEnds) {
    Synth synth;
    Record record{};
    uint8_t* written = nullptr;
    const uint8_t* read = nullptr;
    // 9 * 136 bytes of channels and 110 of the chip make 1334. The full size is written even
    // though 0 is passed.
    EXPECT_EQ(synth.chip.saveState(record.data(), 0, &written), 1334);
    EXPECT_EQ(synth.chip.loadState(record.data(), &read), 0);
    EXPECT_EQ(written, record.data() + 1334);
    EXPECT_EQ(read, written);
}

TEST(FmState, WhateverTheChipSavesLoadsUnchangedAndPlaysOnAlike) {
    std::mt19937 random{1};
    Synth synth;
    for (int round = 0; round < 100; ++round) {
        playAtRandom(synth, random, 200);
        // Every fourth round saves a chip that has just been cleared, so that state is covered as
        // well.
        if (round % 4 == 3) synth.chip.clearChipParameter();
        // The modulators' history is not in the record. Without feedback it is gone after one sample.
        for (int channel = 0; channel < 9; ++channel) synth.write({{0xC0 + channel, random() % 2}});
        // The values 0 and 1 written above switch feedback off, and these samples let the old
        // history run out before the state is saved.
        synth.render(20);

        Synth copy;
        copy.chip.loadState(synth.save().data());
        ASSERT_EQ(copy.save(), synth.save());
        // This sample may differ, because the copy lacks the modulators' last output, so it is
        // discarded on both sides.
        synth.render(1);
        copy.render(1);
        // Exact equality of the samples; a tolerance would hide a field that was restored slightly
        // wrong.
        ASSERT_EQ(copy.render(300), synth.render(300));
        ASSERT_EQ(copy.save(), synth.save());
    }
}

TEST(FmState, AnyBytesLoadIntoAChipThatKeepsToItsRangeAndItsPace) {
    constexpr float LOUDEST = 22 * 4096;
    std::mt19937 random{2};
    for (int round = 0; round < 300; ++round) {
        Record record{};
        // Runs of extreme bytes make the extreme words that plain random ones all but never do.
        const std::array<uint8_t, 4> extremes{0x00, 0xFF, 0x7F, 0x80};
        for (auto& byte : record) byte = round % 2 ? extremes[random() % 4] : random() % 256;
        // The first four rounds replace the mixture with a record made of a single byte value.
        if (round < 4) record.fill(extremes[round]);

        Synth synth;
        synth.chip.loadState(record.data());
        // The longest possible interval, applied to whatever timer periods and counts the bytes
        // happened to give, must still come to an end.
        synth.chip.soundTimer(INT32_MAX);
        ASSERT_LE(synth.peak(100), LOUDEST);
        // The unsigned difference stays right when the counter wraps: from 0xFFFFFFFF to 99 is 100
        // ticks. The limit allows two ticks for each of the 100 samples.
        ASSERT_LE(synth.get({CHIP + 57}) - record.get({CHIP + 57}), 200) << "envelope ticks";
        // Goes on from the odd state with random writes, where the only remaining check is the
        // byte count in render.
        playAtRandom(synth, random, 100);
    }
}

}  // namespace
