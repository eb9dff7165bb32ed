/*
 * Plays notes and drums on the emulated sound chip and compares the samples, or fields of its
 * saved state, with figures worked out from the register values. Tests of the sound set up an
 * operator with makeOrgan, adjust registers, and start the note with tune or with a drum key in
 * register 0xBD. Rendering is what moves phase, envelope, tremolo and noise on, so the number of
 * samples rendered before a check is part of the expected result.
 */
#include <numbers>
#include <set>

#include "tests/emulator/fmsound/fm_test.h"

namespace {

constexpr int SECOND = CLOCK / 72;
constexpr double FULL_SCALE = 4096;
// With number 512 in block 4 a wave takes 128 samples, and the attack of an organ is instant.
constexpr int WAVE = 128;

constexpr Field CARRIER_PHASE{CARRIER};
constexpr Field CARRIER_STATE{CARRIER + 26, 1};
constexpr Field CARRIER_VOLUME{CARRIER + 35};
enum State : uint32_t { OFF, RELEASE, SUSTAIN, DECAY, ATTACK };

double decibelsDown(double level) { return -20 * std::log10(level / FULL_SCALE); }

// The middle of the sine table's cell for a phase index.
double sineAt(int index) { return FULL_SCALE * std::sin((index + 0.5) * std::numbers::pi / 512); }

TEST(FmVoice, PlaysTheFrequencyOfItsNumberBlockAndMultiple) {
    struct Note {
        int number, block, multiple;
        double factor;
    };
    for (const Note note : {Note{593, 4, 1, 1},
                            {593, 4, 0, 0.5},
                            {1023, 7, 2, 2},
                            {300, 2, 7, 7},
                            {700, 3, 11, 10},
                            {700, 3, 13, 12},
                            {700, 0, 14, 15},
                            {700, 0, 15, 15}}) {
        Synth synth;
        synth.makeOrgan(3);
        synth.write({{0x23, 0x20 | note.multiple}});
        synth.tune(0, note.number, note.block);
        const auto samples = synth.render(SECOND);
        int waves = 0;
        // A wave is counted where the samples rise through zero. Number 593 in block 4 advances
        // 593 / 65,536 of a wave per sample, and a wave cut off at either end explains the
        // tolerance of one.
        for (int i = 1; i < SECOND; ++i) waves += samples[i - 1] < 0 && samples[i] >= 0;
        EXPECT_NEAR(waves, note.factor * note.number * SECOND / (1 << (20 - note.block)), 1) << note.number;
    }
}

TEST(FmVoice, EveryWaveformIsTheSine) {
    for (int waveform = 0; waveform < 4; ++waveform) {
        Synth synth;
        synth.makeOrgan(3);
        synth.write({{0x01, 0x20}, {0xE3, waveform}});
        synth.tune(0, 512, 4);
        const auto samples = synth.render(WAVE);
        for (int i = 1; i < WAVE; ++i) EXPECT_NEAR(samples[i], sineAt(8 * i), 18) << "sample " << i;
    }
}

TEST(FmVoice, LevelStepsByThreeQuartersOfADecibelAndFallsWithPitchWhenScaled) {
    // Number 512 in block 4 has a key-scale base of 96, which is 18 dB.
    for (const auto& [value, down] : {std::pair{0x00, 0.0},
                                      {0x01, 0.75},
                                      {0x02, 1.5},
                                      {0x08, 6.0},
                                      {0x25, 27.75},
                                      {0x40, 9.0},
                                      {0x80, 4.5},
                                      {0xC0, 18.0},
                                      {0xC4, 21.0}}) {
        Synth synth;
        synth.makeOrgan(3);
        synth.write({{0x43, value}});
        synth.tune(0, 512, 4);
        // The upper two bits do not rise in order: 0x40 takes half of the 18 dB and 0x80 a
        // quarter. 0xC4 adds both parts of the register, 18 dB of scaling and 4 * 0.75 dB of
        // level.
        EXPECT_NEAR(decibelsDown(synth.peak(WAVE)), down, 0.2) << "register value " << value;
    }
}

TEST(FmVoice, FallsSilentAtAnAttenuationOf384) {
    // 383 steps of 0.1875 dB leave about 1.05 of 4096. Step 384 would still leave 1.03, so the 0
    // shows a cut-off and not rounding.
    for (const auto& [volume, peak] : {std::pair{383, 1}, {384, 0}}) {
        Synth synth;
        synth.makeOrgan(3);
        synth.tune(0, 512, 4);
        synth.render(2);
        synth.poke(CARRIER_VOLUME, volume);
        EXPECT_EQ(synth.peak(WAVE), peak);
    }
}

TEST(FmVoice, EnvelopePassesThroughItsStates) {
    Synth synth;
    const auto samplesUntil = [&](State state) {
        int samples = 0;
        for (; synth.get(CARRIER_STATE) != state && samples < 2000; ++samples) synth.render(1);
        return samples;
    };
    // In block 0 the rate key is 0: rate 13 moves one step every sample, and rate 11 one step in four samples.
    synth.write({{0x23, 0x21}, {0x63, 0xDB}, {0x83, 0x2D}});
    // Attack and release run at rate 13 and the decay at rate 11. The sustain level of 2 stands
    // for 32 volume steps, which is 6 dB.
    synth.tune(0, 100, 0);
    EXPECT_EQ(synth.get(CARRIER_STATE), ATTACK);
    synth.render(1);
    EXPECT_EQ(synth.get(CARRIER_VOLUME), 511 - 64);
    EXPECT_LT(samplesUntil(DECAY), 50);
    EXPECT_EQ(synth.get(CARRIER_VOLUME), 0);
    // The tolerance allows for where in its four samples the envelope stands when the decay
    // begins.
    EXPECT_NEAR(samplesUntil(SUSTAIN), 32 * 4, 3);
    synth.render(500);
    EXPECT_EQ(synth.get(CARRIER_VOLUME), 32);

    // Without the sustain bit the release rate applies while the key is still down.
    synth.write({{0x23, 0x01}});
    synth.render(100);
    EXPECT_EQ(synth.get(CARRIER_STATE), SUSTAIN);
    EXPECT_EQ(synth.get(CARRIER_VOLUME), 132);

    synth.tune(0, 100, 0, false);
    EXPECT_EQ(synth.get(CARRIER_STATE), RELEASE);
    EXPECT_EQ(samplesUntil(OFF), 511 - 132);
}

// Bit 0x10 of register 0x20 lets the whole key code count, which makes the effective rate 4 * rate
// + key code. Rate 1 with key code 7 gives 11: 11 / 4 is 2, hence shift 12 - 2 = 10, and the
// remainder 3 picks row 3 * 8 = 24. From 48 on the shift stays 0 and the row grows instead, so 59
// gives (59 - 48) * 8 = 88. It ends at 96, or at 104 for an attack of 62 or more. Rate 0 ignores
// the key code and has row 112 to itself.
TEST(FmVoice, RatesSelectTheirShiftAndRowByPitch) {
    struct Case {
        int rate, keyCode;
        uint32_t shift, attackRow, decayRow;
    };
    for (const Case c : {Case{0, 15, 0, 112, 112},
                         {1, 0, 11, 0, 0},
                         {1, 7, 10, 24, 24},
                         {11, 1, 1, 8, 8},
                         {12, 3, 0, 24, 24},
                         {13, 0, 0, 32, 32},
                         {14, 3, 0, 88, 88},
                         {15, 1, 0, 96, 96},
                         {15, 2, 0, 104, 96},
                         {15, 15, 0, 104, 96}}) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", key code " << c.keyCode);
        Synth synth;
        synth.write({{0x20, 0x10}, {0x60, c.rate * 0x11}});
        // The key code is twice the block plus the top bit of the number.
        synth.tune(0, c.keyCode % 2 * 512, c.keyCode / 2);
        EXPECT_EQ(synth.get({43, 1}), c.shift);
        EXPECT_EQ(synth.get({44, 1}), c.attackRow);
        EXPECT_EQ(synth.get({46, 1}), c.decayRow);
    }
}

TEST(FmVoice, ModulatorBendsTheCarrierOrSoundsBesideItOneSampleLate) {
    const auto play = [](int feedbackAndConnection, bool withCarrier) {
        Synth synth;
        synth.makeOrgan(0);
        if (withCarrier) synth.makeOrgan(3);
        // Level 0x10 is 12 dB down, a quarter of full scale, so the modulator's peak of about 1024
        // bends the carrier by a whole wave of 1024 cells.
        synth.write({{0x20, 0x31}, {0x23, 0x31}, {0x40, 0x10}, {0xC0, feedbackAndConnection}});
        synth.tune(0, 512, 4);
        return synth.render(WAVE);
    };
    const auto modulator = play(0x01, false);
    const auto added = play(0x01, true);
    const auto modulated = play(0x00, true);
    const auto fedBack = play(0x0F, false);
    // Feedback looks back at two earlier samples, so the comparison cannot begin before 2.
    for (int i = 2; i < WAVE; ++i) {
        EXPECT_NEAR(modulator[i], sineAt(8 * (i - 1)) / 4, 6);
        EXPECT_NEAR(added[i], sineAt(8 * i) + modulator[i], 18);
        EXPECT_NEAR(modulated[i], sineAt(8 * i + static_cast<int>(modulator[i])), 18);
        const int feedback = static_cast<int>(fedBack[i - 1] + fedBack[i - 2]) >> 2;
        EXPECT_NEAR(fedBack[i], sineAt(8 * (i - 1) + feedback) / 4, 6);
    }
}

TEST(FmVoice, TremoloDipsByItsDepthHalfWayThroughItsCycle) {
    constexpr int CYCLE = 210 * 64;
    for (const auto& [depth, down] : {std::pair{0x00, 6 * 0.1875}, {0x80, 26 * 0.1875}}) {
        Synth synth;
        synth.makeOrgan(3);
        synth.write({{0x23, 0xA1}, {0xBD, depth}});
        synth.tune(0, 512, 4);
        for (int cycle = 0; cycle < 2; ++cycle) {
            EXPECT_NEAR(decibelsDown(synth.peak(107 * 64)), 0, 0.1);
            // These 192 samples at the bottom of the dip hold more than one wave of 128, so their
            // peak shows the full depth. The render below completes the cycle, and the second
            // round meets the dip at the same place.
            EXPECT_NEAR(decibelsDown(synth.peak(3 * 64)), down, 0.1);
            synth.render(CYCLE - 110 * 64);
        }
    }
}

// Vibrato goes through eight steps of 1024 samples, and the last sample of each is measured. At
// full depth the bend is number >> 7, with half of that in the steps beside it. For 1021 these are
// 7 and 3: 1028 and 1024 are held at 1023, and downwards it reaches 1018 and 1014. Number 127
// gives 0 and does not bend.
TEST(FmVoice, VibratoBendsTheFrequencyNumberButNotBeyondTheHighest) {
    struct Case {
        int number, depth;
        std::array<uint32_t, 8> bent;
    };
    for (const Case& c : {Case{600, 0x00, {602, 601, 600, 599, 598, 599, 600, 601}},
                          {600, 0x40, {604, 602, 600, 598, 596, 598, 600, 602}},
                          {1021, 0x40, {1023, 1023, 1021, 1018, 1014, 1018, 1021, 1023}},
                          {127, 0x40, {127, 127, 127, 127, 127, 127, 127, 127}}}) {
        Synth synth;
        synth.write({{0x23, 0x40}, {0xBD, c.depth}});
        synth.tune(0, c.number, 7);
        for (const uint32_t number : c.bent) {
            synth.render(1023);
            const uint32_t before = synth.get(CARRIER_PHASE);
            synth.render(1);
            // In block 7 with multiple 0, which halves the frequency, the phase moves by 4096 for
            // each unit of the number.
            EXPECT_EQ((synth.get(CARRIER_PHASE) - before) / 4096, number);
        }
    }
}

TEST(FmRhythm, EachDrumSoundsAloneAtDoubleLevelAndOnlyInRhythmMode) {
    struct Drum {
        int key, offset;
        // The points of the sine wave that it jumps between; none if it plays the whole wave.
        std::vector<int> phases;
    };
    for (const Drum& drum : {Drum{0x10, 19, {}},
                             {0x04, 18, {}},
                             {0x01, 17, {0x2D0, 0x234, 0x034, 0x0D0}},
                             {0x08, 20, {0x300, 0x200, 0x000, 0x100}},
                             {0x02, 21, {0x300, 0x100}}}) {
        SCOPED_TRACE(drum.key);
        Synth synth;
        synth.makeOrgan(drum.offset);
        for (int channel = 6; channel < 9; ++channel) synth.tune(channel, 500 + 7 * channel, 4, false);
        synth.write({{0xBD, 0x1F}});
        EXPECT_EQ(synth.peak(WAVE), 0);
        synth.write({{0xBD, 0x3F ^ drum.key}});
        EXPECT_EQ(synth.peak(WAVE), 0);

        synth.write({{0xBD, 0x20 | drum.key}});
        synth.render(WAVE);
        const auto samples = synth.render(4000);
        // The set sorts the levels, so the phases above are listed from the lowest sine to the
        // highest. 0x200 and 0x000 count as two levels because they lie half a cell from zero on
        // either side, about -25 and 25 when doubled.
        const std::set<float> levels(samples.begin(), samples.end());
        if (drum.phases.empty()) {
            EXPECT_NEAR(*levels.rbegin(), 2 * FULL_SCALE, 36);
        } else {
            ASSERT_EQ(levels.size(), drum.phases.size());
            auto level = levels.begin();
            for (const int phase : drum.phases) EXPECT_NEAR(*level++, 2 * sineAt(phase), 36);
        }

        synth.write({{0xBD, 0x20}});
        synth.render(200);
        EXPECT_EQ(synth.peak(WAVE), 0);
    }
}

TEST(FmRhythm, HiHatStaysOnTheNegativeHalfWaveWhileTheCymbalHasNoPitch) {
    Synth synth;
    synth.makeOrgan(17);
    synth.tune(7, 549, 4, false);
    synth.write({{0xBD, 0x21}});
    synth.render(WAVE);
    // Of the hi-hat's four points only 0x2D0 and 0x234 lie beyond 0x200, in the negative half.
    EXPECT_LT(std::ranges::max(synth.render(1000)), 0);
}

TEST(FmRhythm, BassDrumLeavesOutAnAddedModulator) {
    Synth synth;
    synth.makeOrgan(16);
    synth.write({{0xC6, 0x01}});
    synth.tune(6, 512, 4);
    EXPECT_GT(synth.peak(WAVE), 4000);
    synth.write({{0xBD, 0x30}});
    EXPECT_EQ(synth.peak(WAVE), 0);
}

TEST(FmRhythm, ASecondKeyNeitherRestartsNorReleasesANote) {
    constexpr Field PHASE{6 * CHANNEL};
    constexpr Field STATE{6 * CHANNEL + 26, 1};
    Synth synth;
    synth.makeOrgan(16);
    synth.tune(6, 512, 4);
    // Fifty samples take the phase away from 0, where a restart would put it.
    synth.render(50);
    const uint32_t phase = synth.get(PHASE);
    synth.write({{0xBD, 0x30}});
    EXPECT_EQ(synth.get(PHASE), phase);
    synth.tune(6, 512, 4, false);
    EXPECT_EQ(synth.get(STATE), SUSTAIN);
    // The drum key stays set and only the rhythm bit goes, which is enough to release the note
    // once the channel's own key is up.
    synth.write({{0xBD, 0x10}});
    EXPECT_EQ(synth.get(STATE), RELEASE);
    synth.tune(6, 512, 4);
    EXPECT_EQ(synth.get(PHASE), 0);
}

TEST(FmRhythm, NoiseShiftsOnceASample) {
    Synth synth;
    // Each value is the one before it XORed with 0x800302 and shifted right by one: 0x400181
    // becomes 0xC00283 and then 0x600141.
    for (const uint32_t noise : {0x400181, 0x600141, 0x700121}) {
        synth.render(1);
        EXPECT_EQ(synth.get({CHIP + 73}), noise);
    }
}

}  // namespace
