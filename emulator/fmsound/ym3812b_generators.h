// The FM chip's free-running generators, which all channels share: the envelope clock, noise, tremolo and vibrato.
// Each adds a fixed-point step once a sample. Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>

namespace FMSOUND {

class Generators {
public:
    void initialize(double frequencyBase);
    void clear();

    // Calls `onTick` with the envelope counter for each tick that falls into this sample: as a rule, exactly one.
    template <class OnTick>
    void stepEnvelopeClock(OnTick onTick) {
        envelopeTimer += envelopeStep;
        while (envelopeTimer >= envelopeOverflow) {
            envelopeTimer -= envelopeOverflow;
            onTick(++envelopeCounter);
        }
    }

    void stepNoise() {
        for (noisePhase += noiseStep; noisePhase >= TICK; noisePhase -= TICK)
            noiseRegister = (noiseRegister >> 1) ^ (noiseRegister & 1) * NOISE_TAPS;
        noiseBit = noiseRegister & 1;
    }

    void stepTremolo(bool deep) {
        tremoloCounter += tremoloStep;
        if (tremoloCounter >= TREMOLO_CYCLE) tremoloCounter -= TREMOLO_CYCLE;
        tremoloValue = TREMOLO_WAVE[tremoloCounter >> POSITION_SHIFT] >> (deep ? 0 : 2);
    }

    void stepVibrato(bool deep) {
        vibratoCounter += vibratoStep;
        lfoPosition = ((vibratoCounter >> POSITION_SHIFT) & 7) + (deep ? 8 : 0);
    }

    bool noise() const { return noiseBit != 0; }
    int32_t tremolo() const { return tremoloValue; }
    uint32_t vibratoPosition() const { return lfoPosition; }

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(envelopeCounter, envelopeTimer, envelopeStep, envelopeOverflow);
        at(noiseRegister, noisePhase, noiseStep, noiseBit);
        at(tremoloValue, lfoPosition, tremoloCounter, tremoloStep, vibratoCounter, vibratoStep);
    }
    // Brings fields that came from a record into the ranges that the chip itself keeps to.
    void constrain();

private:
    static constexpr uint32_t TICK = 1 << 16;
    static constexpr uint32_t NOISE_TAPS = 0x400181;
    static constexpr uint32_t POSITION_SHIFT = 24;
    static constexpr uint32_t TREMOLO_POSITIONS = 210;
    static constexpr uint32_t TREMOLO_CYCLE = TREMOLO_POSITIONS << POSITION_SHIFT;
    static const std::array<uint8_t, TREMOLO_POSITIONS> TREMOLO_WAVE;

    uint32_t envelopeCounter = 0;
    uint32_t envelopeTimer = 0;
    uint32_t envelopeStep = 0;
    uint32_t envelopeOverflow = TICK;
    uint32_t noiseRegister = 1;
    uint32_t noisePhase = 0;
    uint32_t noiseStep = 0;
    uint8_t noiseBit = 0;
    int32_t tremoloValue = 0;
    uint32_t lfoPosition = 0;
    uint32_t tremoloCounter = 0;
    uint32_t tremoloStep = 0;
    uint32_t vibratoCounter = 0;
    uint32_t vibratoStep = 0;
};

}  // namespace FMSOUND
