/*
 * Converts register bits into ready-made rates, levels and phase steps, and moves the envelope
 * from attack through decay and sustain to release. The setters store a setting and recompute what
 * depends on it, using the `Pitch` that the channel supplies. State, selected rates and `restMask`
 * belong together: `stepEnvelope` calls `moveEnvelope` just on ticks that the mask lets through,
 * so code that changes the state or a shift must call `updateRestMask` afterwards.
 */
#include "emulator/fmsound/ym3812b_slot.h"

#include <algorithm>
#include <array>

namespace FMSOUND {

namespace {

constexpr std::array<uint8_t, 16> MULTIPLIERS{1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
constexpr std::array<int32_t, 16> SUSTAIN_LEVELS{0,   16,  32,  48,  64,  80,  96,  112,
                                                 128, 144, 160, 176, 192, 208, 224, 496};

// clang-format off
constexpr std::array<uint8_t, 15 * EnvelopeRate::ROW_LENGTH> INCREMENTS{
    0, 1, 0, 1, 0, 1, 0, 1,   0, 1, 0, 1, 1, 1, 0, 1,   0, 1, 1, 1, 0, 1, 1, 1,   0, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,   1, 1, 1, 2, 1, 1, 1, 2,   1, 2, 1, 2, 1, 2, 1, 2,   1, 2, 2, 2, 1, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2,   2, 2, 2, 4, 2, 2, 2, 4,   2, 4, 2, 4, 2, 4, 2, 4,   2, 4, 4, 4, 2, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,   8, 8, 8, 8, 8, 8, 8, 8,   0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on
constexpr int32_t FASTEST_DECAY_ROW = 12 * EnvelopeRate::ROW_LENGTH;
constexpr int32_t INSTANT_ATTACK_ROW = 13 * EnvelopeRate::ROW_LENGTH;

constexpr int32_t SLOWEST_RATE = 16;
constexpr int32_t EVERY_TICK_RATE = 64;
constexpr int32_t INSTANT_ATTACK_RATE = 78;
constexpr uint8_t LONGEST_SHIFT = 12;

constexpr int32_t HIGHEST_RATE = 16 + 4 * 15;
constexpr uint8_t HIGHEST_RATE_KEY = 15;
constexpr int32_t HIGHEST_TOTAL_LEVEL = 63 * 4;
constexpr int32_t HIGHEST_KEY_SCALING = 224;

}  // namespace

// Every four rates double the speed: by halving the wait until it is one tick, from there on by larger increments.
void EnvelopeRate::select(uint8_t rateKey) {
    const int32_t scaled = rate + rateKey;
    if (scaled < SLOWEST_RATE) {
        shift = 0;
        row = STANDSTILL_ROW;
    } else if (scaled < EVERY_TICK_RATE) {
        // Rate 32 with rate key 5 makes 37: the shift is 12 - 21 / 4 = 7 and the row is 1, so the
        // envelope moves once in 128 ticks.
        shift = static_cast<uint8_t>(LONGEST_SHIFT - (scaled - SLOWEST_RATE) / 4);
        row = static_cast<uint8_t>(scaled % 4 * ROW_LENGTH);
    } else {
        shift = 0;
        row = static_cast<uint8_t>(std::min((scaled - EVERY_TICK_RATE) * ROW_LENGTH, FASTEST_DECAY_ROW));
    }
}

void EnvelopeRate::selectForAttack(uint8_t rateKey) {
    select(rateKey);
    // This row holds eights, and `(~volume * 8) >> 3` equals `-volume - 1`, so a single step ends
    // the attack from any level.
    if (rate + rateKey >= INSTANT_ATTACK_RATE) row = INSTANT_ATTACK_ROW;
}

int32_t EnvelopeRate::increment(uint32_t envelopeCounter) const {
    // A tick that passes the mask has zeros in its low `shift` bits. The bits above them count the
    // moves and walk through the eight columns of the row.
    return INCREMENTS[row + (envelopeCounter >> shift) % ROW_LENGTH];
}

void EnvelopeRate::constrain() {
    rate = std::clamp(rate, 0, HIGHEST_RATE);
    shift = std::min(shift, LONGEST_SHIFT);
    row = std::min(row, STANDSTILL_ROW);
}

void ym3812b_slot::clear() {
    phase = phaseIncrement = 0;
    waveform = tremoloEnable = vibratoEnable = 0;
    volume = SILENT_VOLUME;
}

void ym3812b_slot::setModeAndMultiple(uint8_t value, const Pitch& pitch) {
    tremoloEnable = (value & 0x80) != 0;
    vibratoEnable = (value & 0x40) != 0;
    sustained = (value & 0x20) != 0;
    keyScaleRateShift = (value & 0x10) ? 0 : 2;
    multiplier = MULTIPLIERS[value & 0x0F];
    followPitch(pitch);
}

void ym3812b_slot::setLevel(uint8_t value, const Pitch& pitch) {
    // A shift of 31 turns the key scaling, at most 224, into 0; codes 1, 2 and 3 take a half, a
    // quarter and the whole. Value 0x4A with a base of 104 gives 40 + 52 = 92.
    static constexpr std::array<uint8_t, 4> KEY_SCALE_SHIFTS{NO_KEY_SCALING, 1, 2, 0};
    keyScaleLevelShift = KEY_SCALE_SHIFTS[value >> 6];
    totalLevel = (value & 0x3F) * 4;
    scaleLevel(pitch);
}

void ym3812b_slot::setAttackAndDecay(uint8_t value) {
    attack.set(value >> 4);
    attack.selectForAttack(rateKey);
    decay.set(value & 0x0F);
    decay.select(rateKey);
    updateRestMask();
}

void ym3812b_slot::setSustainAndRelease(uint8_t value) {
    sustainLevel = SUSTAIN_LEVELS[value >> 4];
    release.set(value & 0x0F);
    release.select(rateKey);
    updateRestMask();
}

void ym3812b_slot::setPitch(const Pitch& pitch) {
    scaleLevel(pitch);
    followPitch(pitch);
}

void ym3812b_slot::setKey(Key key, bool down) {
    if (down) {
        // A second key on an operator that is already held does not restart it. The volume is left
        // alone, so a new attack climbs from the present loudness.
        if (keys == 0) {
            phase = 0;
            state = ATTACK;
        }
        keys |= key;
    } else {
        keys &= ~key;
        if (keys == 0 && state > RELEASE) state = RELEASE;
    }
    updateRestMask();
}

void ym3812b_slot::constrain() {
    attack.constrain();
    decay.constrain();
    release.constrain();
    keyScaleRateShift = std::min<uint8_t>(keyScaleRateShift, 2);
    keyScaleLevelShift = std::min(keyScaleLevelShift, NO_KEY_SCALING);
    rateKey = std::min(rateKey, HIGHEST_RATE_KEY);
    if (state > ATTACK) state = OFF;
    totalLevel = std::clamp(totalLevel, 0, HIGHEST_TOTAL_LEVEL);
    scaledLevel = std::clamp(scaledLevel, 0, HIGHEST_TOTAL_LEVEL + HIGHEST_KEY_SCALING);
    // Decay has no ceiling of its own, so an operator that is cleared while it decays ends one step beyond silence.
    volume = std::clamp(volume, 0, SILENT_VOLUME + INCREMENTS[FASTEST_DECAY_ROW]);
    sustainLevel = std::clamp(sustainLevel, 0, SUSTAIN_LEVELS.back());
    // The mask is not part of the record, so it is derived last, from the corrected state and
    // shifts.
    updateRestMask();
}

void ym3812b_slot::scaleLevel(const Pitch& pitch) {
    scaledLevel = totalLevel + (pitch.keyScaleBase >> keyScaleLevelShift);
}

void ym3812b_slot::followPitch(const Pitch& pitch) {
    phaseIncrement = pitch.frequencyIncrement * multiplier;
    rateKey = static_cast<uint8_t>(pitch.keyCode >> keyScaleRateShift);
    attack.selectForAttack(rateKey);
    decay.select(rateKey);
    release.select(rateKey);
    updateRestMask();
}

void ym3812b_slot::moveEnvelope(uint32_t envelopeCounter) {
    switch (state) {
        case ATTACK:
            // `~volume` is `-volume - 1`, so the step shrinks as the attack nears its peak: with
            // increment 1, 511 falls by 64 to 447. The shift rounds down, so a nonzero increment
            // takes off at least 1 and the attack cannot stall just short of 0.
            volume += (~volume * attack.increment(envelopeCounter)) >> 3;
            if (volume > 0) return;
            volume = 0;
            state = DECAY;
            break;
        case DECAY:
            volume += decay.increment(envelopeCounter);
            if (volume < sustainLevel) return;
            state = SUSTAIN;
            break;
        case SUSTAIN:
            // Without the sustain bit the note fades at the release rate while its key is still
            // held, and then stays in this stage at silence.
            if (!sustained) volume = std::min(volume + release.increment(envelopeCounter), SILENT_VOLUME);
            return;
        case RELEASE:
            volume += release.increment(envelopeCounter);
            if (volume < SILENT_VOLUME) return;
            volume = SILENT_VOLUME;
            state = OFF;
            break;
        default: return;
    }
    updateRestMask();
}

const EnvelopeRate* ym3812b_slot::currentRate() const {
    switch (state) {
        case ATTACK: return &attack;
        case DECAY: return &decay;
        case SUSTAIN: return sustained ? nullptr : &release;
        case RELEASE: return &release;
        default: return nullptr;
    }
}

void ym3812b_slot::updateRestMask() {
    const EnvelopeRate* rate = currentRate();
    // Shift 7 gives the mask 127. With no rate the mask is all ones, which a counter of 0 still
    // passes; `moveEnvelope` then returns without a change.
    restMask = rate ? (1u << rate->shift) - 1 : UINT32_MAX;
}

}  // namespace FMSOUND
