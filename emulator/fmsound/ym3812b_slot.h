// One operator of the FM chip: a sine oscillator and its envelope. Whatever a register determines is worked out when
// the register is written, so that a sample costs only look-ups, shifts and adds.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>

#include "emulator/fmsound/ym3812b_tables.h"

namespace FMSOUND {

// What a channel's note means to its operators.
struct Pitch {
    uint32_t frequencyIncrement = 0;
    uint32_t keyCode = 0;
    int32_t keyScaleBase = 0;
};

// How fast one stage of an envelope moves: once in 2^shift ticks, by the amounts in one row of the increment table.
struct EnvelopeRate {
    static constexpr uint8_t ROW_LENGTH = 8;
    static constexpr uint8_t STANDSTILL_ROW = 14 * ROW_LENGTH;

    void set(uint8_t registerValue) { rate = registerValue == 0 ? 0 : 16 + 4 * registerValue; }
    void select(uint8_t rateKey);
    void selectForAttack(uint8_t rateKey);
    int32_t increment(uint32_t envelopeCounter) const;
    void constrain();

    int32_t rate = 0;
    uint8_t shift = 0;
    uint8_t row = STANDSTILL_ROW;
};

class ym3812b_slot {
public:
    // An operator sounds while either of these holds it.
    enum Key : uint32_t { NOTE_KEY = 1, RHYTHM_KEY = 2 };

    void clear();

    void setModeAndMultiple(uint8_t value, const Pitch& pitch);
    void setLevel(uint8_t value, const Pitch& pitch);
    void setAttackAndDecay(uint8_t value);
    void setSustainAndRelease(uint8_t value);
    void setWaveform(uint8_t value) { waveform = value & 3; }
    void setPitch(const Pitch& pitch);
    void setKey(Key key, bool down);

    void stepEnvelope(uint32_t envelopeCounter) {
        if ((envelopeCounter & restMask) == 0) [[unlikely]]
            moveEnvelope(envelopeCounter);
    }
    void stepPhase() { phase += phaseIncrement; }
    void stepPhaseAt(uint32_t frequencyIncrement) { phase += frequencyIncrement * multiplier; }

    bool hasVibrato() const { return vibratoEnable != 0; }
    bool isStandingStill() const { return phaseIncrement == 0; }
    uint32_t phaseCounter() const { return phase; }
    uint32_t phaseIndex() const { return phase >> 16; }
    int32_t attenuation(int32_t tremolo) const { return scaledLevel + volume + (tremoloEnable ? tremolo : 0); }

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(phase, phaseIncrement, attack.rate, decay.rate, release.rate);
        at(keyScaleRateShift, keyScaleLevelShift, rateKey, multiplier, unusedByte, sustained, state);
        at(totalLevel, scaledLevel, volume, sustainLevel);
        at(attack.shift, attack.row, decay.shift, decay.row, release.shift, release.row);
        at(keys, tremoloEnable, vibratoEnable);
    }
    // Brings fields that came from a record into the ranges that the chip itself keeps to.
    void constrain();

private:
    enum State : uint8_t { OFF, RELEASE, SUSTAIN, DECAY, ATTACK };
    static constexpr int32_t SILENT_VOLUME = 511;
    static constexpr uint8_t NO_KEY_SCALING = 31;

    void scaleLevel(const Pitch& pitch);
    void followPitch(const Pitch& pitch);
    void moveEnvelope(uint32_t envelopeCounter);
    const EnvelopeRate* currentRate() const;
    void updateRestMask();

    uint32_t phase = 0;
    uint32_t phaseIncrement = 0;
    // Kept, but every operator plays the sine wave.
    uint8_t waveform = 0;
    EnvelopeRate attack;
    EnvelopeRate decay;
    EnvelopeRate release;
    uint8_t keyScaleRateShift = 2;
    uint8_t keyScaleLevelShift = NO_KEY_SCALING;
    uint8_t rateKey = 0;
    // In halves.
    uint8_t multiplier = 1;
    uint8_t unusedByte = 0;
    uint8_t sustained = 0;
    uint8_t state = OFF;
    int32_t totalLevel = 0;
    int32_t scaledLevel = 0;
    // An attenuation like the levels: 0 is the loudest.
    int32_t volume = SILENT_VOLUME;
    int32_t sustainLevel = 0;
    uint32_t keys = 0;
    uint8_t tremoloEnable = 0;
    uint8_t vibratoEnable = 0;

    // The envelope cannot move on a tick whose count has any of these bits, which rules out most ticks in one test.
    uint32_t restMask = UINT32_MAX;
};

}  // namespace FMSOUND
