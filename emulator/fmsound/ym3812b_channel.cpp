/*
 * Turns register values into a voice's note and hands that note to both operators. The two
 * frequency setters store their bits and then call `retune`, which derives the whole pitch afresh.
 * Note select comes in as an argument, so a change of it has no effect here until the next retune.
 */
#include "emulator/fmsound/ym3812b_channel.h"

#include <algorithm>

namespace FMSOUND {

namespace {

// By block and by the top four bits of the frequency number.
constexpr uint8_t KEY_SCALE_LEVELS[8][16]{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 12, 16, 20, 24, 28, 32},
    {0, 0, 0, 0, 0, 12, 20, 28, 32, 40, 44, 48, 52, 56, 60, 64},
    {0, 0, 0, 20, 32, 44, 52, 60, 64, 72, 76, 80, 84, 88, 92, 96},
    {0, 0, 32, 52, 64, 76, 84, 92, 96, 104, 108, 112, 116, 120, 124, 128},
    {0, 32, 64, 84, 96, 108, 116, 124, 128, 136, 140, 144, 148, 152, 156, 160},
    {0, 64, 96, 116, 128, 140, 148, 156, 160, 168, 172, 176, 180, 184, 188, 192},
    {0, 96, 128, 148, 160, 172, 180, 188, 192, 200, 204, 208, 212, 216, 220, 224},
};

constexpr uint8_t FEEDBACK_SHIFT_BASE = 7;
constexpr uint8_t HIGHEST_FEEDBACK_SHIFT = FEEDBACK_SHIFT_BASE + 7;
constexpr uint32_t HIGHEST_KEY_CODE = 15;

}  // namespace

void ym3812b_channel::clear() {
    modulator.clear();
    carrier.clear();
    feedbackShift = additive = 0;
    unusedWord = 0;
}

void ym3812b_channel::setFrequencyLow(uint8_t value, const WaveTables& tables, bool noteSelect) {
    frequencyNumber = (frequencyNumber & 0x300) | value;
    retune(tables, noteSelect);
}

void ym3812b_channel::setKeyAndFrequencyHigh(uint8_t value, const WaveTables& tables, bool noteSelect) {
    frequencyNumber = (value & 3) << 8 | (frequencyNumber & 0xFF);
    block = (value >> 2) & 7;
    keyOn = (value & 0x20) != 0;
    retune(tables, noteSelect);
    modulator.setKey(ym3812b_slot::NOTE_KEY, keyOn);
    carrier.setKey(ym3812b_slot::NOTE_KEY, keyOn);
}

void ym3812b_channel::setFeedbackAndConnection(uint8_t value) {
    const uint8_t feedback = (value >> 1) & 7;
    // Shift 0 stands for no feedback, and settings 1 to 7 give 8 to 14. `carrierOutput` shifts the
    // sum of two outputs left by this and then right by 16, so setting 7 adds a quarter of the sum
    // to the phase index.
    feedbackShift = feedback == 0 ? 0 : FEEDBACK_SHIFT_BASE + feedback;
    additive = value & 1;
}

void ym3812b_channel::constrain() {
    modulator.constrain();
    carrier.constrain();
    feedbackShift = std::min(feedbackShift, HIGHEST_FEEDBACK_SHIFT);
    // The number serves as a table index and the block is subtracted from 7, so larger values
    // would break both look-ups.
    frequencyNumber &= WaveTables::HIGHEST_FREQUENCY_NUMBER;
    block &= WaveTables::HIGHEST_BLOCK;
    pitch.keyCode &= HIGHEST_KEY_CODE;
}

void ym3812b_channel::retune(const WaveTables& tables, bool noteSelect) {
    pitch.keyScaleBase = KEY_SCALE_LEVELS[block][frequencyNumber >> 6];
    pitch.frequencyIncrement = tables.frequencyIncrement(frequencyNumber, block);
    // Block 4 with number 580 gives key code 9 from bit 9, or 8 with note select, which takes bit
    // 8.
    pitch.keyCode = block * 2 + ((frequencyNumber >> (noteSelect ? 8 : 9)) & 1);
    modulator.setPitch(pitch);
    carrier.setPitch(pitch);
}

}  // namespace FMSOUND
