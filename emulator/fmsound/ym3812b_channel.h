// One voice of the FM chip: a note, and two operators of which the first modulates the second or sounds beside it.
// Used only on the thread that runs the emulator.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "emulator/fmsound/ym3812b_slot.h"
#include "emulator/fmsound/ym3812b_tables.h"

namespace FMSOUND {

class ym3812b_channel {
public:
    static constexpr uint32_t VIBRATO_POSITIONS = 16;

    void clear();

    void setFrequencyLow(uint8_t value, const WaveTables& tables, bool noteSelect);
    void setKeyAndFrequencyHigh(uint8_t value, const WaveTables& tables, bool noteSelect);
    void setFeedbackAndConnection(uint8_t value);
    const Pitch& currentPitch() const { return pitch; }

    // Each of these two makes a sample, and so moves the modulator's history on.
    int32_t output(const WaveTables& tables, int32_t tremolo) {
        const int32_t sample = carrierOutput(tables, tremolo);
        return additive ? sample + history[0] : sample;
    }
    int32_t carrierOutput(const WaveTables& tables, int32_t tremolo) {
        const auto feedback = feedbackShift ? static_cast<uint32_t>(history[0] + history[1]) << feedbackShift : 0;
        history[0] = history[1];
        history[1] = tables.wave(modulator.phaseIndex() + (feedback >> 16), modulator.attenuation(tremolo));
        return tables.wave(carrier.phaseIndex() + (additive ? 0 : history[0]), carrier.attenuation(tremolo));
    }

    void step(const WaveTables& tables, uint32_t envelopeCounter, uint32_t vibratoPosition) {
        modulator.stepEnvelope(envelopeCounter);
        carrier.stepEnvelope(envelopeCounter);
        stepPhase(modulator, tables, vibratoPosition);
        stepPhase(carrier, tables, vibratoPosition);
    }

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(modulator, carrier, feedbackShift, keyOn, additive, frequencyNumber, block);
        at(pitch.frequencyIncrement, pitch.keyCode, unusedWord);
    }
    // Brings fields that came from a record into the ranges that the chip itself keeps to.
    void constrain();

    ym3812b_slot modulator;
    ym3812b_slot carrier;

private:
    // By the top three bits of the frequency number: eight positions of shallow vibrato, then eight of deep.
    static constexpr int8_t VIBRATO_OFFSETS[8][VIBRATO_POSITIONS]{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0},
        {1, 0, 0, 0, -1, 0, 0, 0, 2, 1, 0, -1, -2, -1, 0, 1},   {1, 0, 0, 0, -1, 0, 0, 0, 3, 1, 0, -1, -3, -1, 0, 1},
        {2, 1, 0, -1, -2, -1, 0, 1, 4, 2, 0, -2, -4, -2, 0, 2}, {2, 1, 0, -1, -2, -1, 0, 1, 5, 2, 0, -2, -5, -2, 0, 2},
        {3, 1, 0, -1, -3, -1, 0, 1, 6, 3, 0, -3, -6, -3, 0, 3}, {3, 1, 0, -1, -3, -1, 0, 1, 7, 3, 0, -3, -7, -3, 0, 3},
    };

    void stepPhase(ym3812b_slot& slot, const WaveTables& tables, uint32_t vibratoPosition) const {
        const int32_t offset = slot.hasVibrato() ? VIBRATO_OFFSETS[frequencyNumber >> 7][vibratoPosition] : 0;
        if (offset == 0) return slot.stepPhase();
        // Only the top needs a limit: the lowest numbers have no vibrato.
        const uint32_t bent = std::min(frequencyNumber + offset, WaveTables::HIGHEST_FREQUENCY_NUMBER);
        slot.stepPhaseAt(tables.frequencyIncrement(bent, block));
    }

    void retune(const WaveTables& tables, bool noteSelect);

    uint8_t feedbackShift = 0;
    uint32_t keyOn = 0;
    uint8_t additive = 0;
    uint32_t frequencyNumber = 0;
    uint32_t block = 0;
    Pitch pitch;
    uint32_t unusedWord = 0;
    // The modulator's last two outputs, the older first.
    std::array<int32_t, 2> history{};
};

}  // namespace FMSOUND
