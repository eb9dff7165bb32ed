/*
 * Turns register writes into the settings of two-operator FM channels and mixes those channels
 * into a stream of float samples. writeReg decodes the address held in registers and passes the
 * value on to a channel, an operator, a timer or the drums. makeSoundData mixes each sample from
 * the present state and only then steps the channels, the noise, the tremolo and the vibrato.
 * initializeChip has to run before either, since it builds the tables they share. A saved state
 * holds the channels, registers and generators but not the tables or clocks, so a chip must be
 * initialized before a state is of use to it.
 */
#include "emulator/fmsound/ym3812b.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "emulator/board/state_cursor.h"
#include "emulator/board/title_driver_base.h"

namespace FMSOUND {

namespace {

constexpr uint32_t CLOCKS_PER_SAMPLE = 72;

enum Register : uint8_t {
    WAVEFORM_ENABLE = 0x01,
    TIMER_1 = 0x02,
    TIMER_2 = 0x03,
    TIMER_CONTROL = 0x04,
    KEYBOARD_MODE = 0x08,
    RHYTHM = 0xBD,
};

constexpr uint8_t RESET_STATUS = 0x80;
constexpr uint8_t NOTE_SELECT = 0x40;

enum RhythmBit : uint8_t {
    HI_HAT = 0x01,
    TOP_CYMBAL = 0x02,
    TOM_TOM = 0x04,
    SNARE_DRUM = 0x08,
    BASS_DRUM = 0x10,
    RHYTHM_MODE = 0x20,
    DEEP_VIBRATO = 0x40,
    DEEP_TREMOLO = 0x80,
};

// In rhythm mode the six operators of the last three channels play the five drums.
struct DrumKit {
    // Holds references only, so it must not outlive the channels, and the span must have nine of
    // them.
    explicit DrumKit(std::span<ym3812b_channel> channels)
        : bassDrum(channels[6]),
          hiHat(channels[7].modulator),
          snareDrum(channels[7].carrier),
          tomTom(channels[8].modulator),
          topCymbal(channels[8].carrier) {}

    ym3812b_channel& bassDrum;
    ym3812b_slot &hiHat, &snareDrum, &tomTom, &topCymbal;
};
constexpr size_t FIRST_RHYTHM_CHANNEL = 6;

bool phaseBit(const ym3812b_slot& slot, int bit) { return (slot.phaseCounter() >> bit) & 1; }

}  // namespace

void ym3812b::initializeChip(titleDriverBase* owner, uint32_t processorHertz, uint32_t chipHertz, uint32_t) {
    driver = owner;
    processorClock = static_cast<float>(std::max(processorHertz, 1u));
    chipClock = static_cast<float>(chipHertz);

    const uint32_t sampleRate = std::max(chipHertz / CLOCKS_PER_SAMPLE, 1u);
    // Makes up for the fraction lost in the whole-number sample rate. A clock of 3000000 gives
    // 41666.67 samples, cut to 41666, so the base is about 1.000016. A clock below 72 would give a
    // rate of 0, hence the lower limit of 1.
    const double frequencyBase = static_cast<double>(chipHertz) / CLOCKS_PER_SAMPLE / sampleRate;
    tables.build(frequencyBase);
    generators.initialize(frequencyBase);
}

void ym3812b::clearChipParameter() {
    for (auto& channel : channels) channel.clear();
    // The timers are carried over, to be cleared by their own method; the other registers, the
    // selected address among them, fall back to their defaults.
    registers = Registers{.timer1 = registers.timer1, .timer2 = registers.timer2};
    registers.timer1.clear();
    registers.timer2.clear();
    generators.clear();
}

void ym3812b::writeReg(uint8_t value) {
    const uint8_t offset = registers.address & 0x1F;
    // The top three bits choose the group and the low five the offset. Address 0xB3 is group 0xA0
    // with offset 0x13, which becomes channel 3 of setRegB0_FNumH.
    switch (registers.address & 0xE0) {
        case 0x00: return writeControlRegister(value);
        case 0x20: return setReg20_MULTI(offset, value);
        case 0x40: return setReg40_TL(offset, value);
        case 0x60: return setReg60_DR_AR(offset, value);
        case 0x80: return setReg80_RR_SL(offset, value);
        case 0xA0:
            // Has to be tested first: 0xBD lies in the range of the key registers and would
            // otherwise be dropped as channel 13.
            if (registers.address == RHYTHM) return setRegBD(0, value);
            return offset < 0x10 ? setRegA0_FNumL(offset, value) : setRegB0_FNumH(offset - 0x10, value);
        case 0xC0: return setRegC0_FB(offset, value);
        default: return setRegE0_WaveSel(offset, value);
    }
}

void ym3812b::writeControlRegister(uint8_t value) {
    switch (registers.address) {
        case WAVEFORM_ENABLE: registers.waveformEnable = (value & 0x20) != 0; break;
        case TIMER_1: registers.timer1.set(value); break;
        case TIMER_2: registers.timer2.set(value); break;
        case TIMER_CONTROL:
            registers.timerControl = value;
            if (value & RESET_STATUS) registers.status = 0;
            break;
        // Only stored here; the note select bit in it is read at the next frequency write.
        case KEYBOARD_MODE: registers.keyboardMode = value; break;
        default: break;
    }
}

// Each eight offsets serve three channels: their modulators, their carriers, and two that lead nowhere.
ym3812b_channel* ym3812b::channelOfOperator(uint8_t offset) {
    // Offset 0x13 is 19: 19 / 8 * 3 = 6 plus 3 % 3 = 0 makes channel 6, and the remainder 3 makes
    // it the carrier. Offsets from 0x18 up give an index past the last channel and so a null
    // pointer.
    const int index = offset / 8 * 3 + offset % 8 % 3;
    return offset % 8 < 6 && index < CHANNEL_COUNT ? &channels[index] : nullptr;
}

ym3812b_slot* ym3812b::operatorAt(uint8_t offset) {
    auto* channel = channelOfOperator(offset);
    if (!channel) return nullptr;
    return offset % 8 < 3 ? &channel->modulator : &channel->carrier;
}

bool ym3812b::noteSelect() const { return registers.keyboardMode & NOTE_SELECT; }

void ym3812b::setReg20_MULTI(uint8_t offset, uint8_t value) {
    // channelOfOperator cannot be null here, since operatorAt found its slot through the same
    // offset.
    if (auto* slot = operatorAt(offset)) slot->setModeAndMultiple(value, channelOfOperator(offset)->currentPitch());
}

void ym3812b::setReg40_TL(uint8_t offset, uint8_t value) {
    if (auto* slot = operatorAt(offset)) slot->setLevel(value, channelOfOperator(offset)->currentPitch());
}

void ym3812b::setReg60_DR_AR(uint8_t offset, uint8_t value) {
    if (auto* slot = operatorAt(offset)) slot->setAttackAndDecay(value);
}

void ym3812b::setReg80_RR_SL(uint8_t offset, uint8_t value) {
    if (auto* slot = operatorAt(offset)) slot->setSustainAndRelease(value);
}

void ym3812b::setRegA0_FNumL(uint8_t offset, uint8_t value) {
    if (offset < CHANNEL_COUNT) channels[offset].setFrequencyLow(value, tables, noteSelect());
}

void ym3812b::setRegB0_FNumH(uint8_t offset, uint8_t value) {
    if (offset < CHANNEL_COUNT) channels[offset].setKeyAndFrequencyHigh(value, tables, noteSelect());
}

void ym3812b::setRegBD(uint8_t, uint8_t value) {
    registers.rhythm = value & ~(DEEP_TREMOLO | DEEP_VIBRATO);
    registers.tremoloDepth = (value & DEEP_TREMOLO) != 0;
    registers.vibratoDepth = (value & DEEP_VIBRATO) != 0;

    // With rhythm mode off each drum key is released, whatever the drum bits say. A value of 0x30
    // strikes the bass drum alone, through both of its operators.
    const uint8_t struck = (value & RHYTHM_MODE) ? value : 0;
    const DrumKit kit{channels};
    kit.bassDrum.modulator.setKey(ym3812b_slot::RHYTHM_KEY, struck & BASS_DRUM);
    kit.bassDrum.carrier.setKey(ym3812b_slot::RHYTHM_KEY, struck & BASS_DRUM);
    kit.hiHat.setKey(ym3812b_slot::RHYTHM_KEY, struck & HI_HAT);
    kit.snareDrum.setKey(ym3812b_slot::RHYTHM_KEY, struck & SNARE_DRUM);
    kit.tomTom.setKey(ym3812b_slot::RHYTHM_KEY, struck & TOM_TOM);
    kit.topCymbal.setKey(ym3812b_slot::RHYTHM_KEY, struck & TOP_CYMBAL);
}

void ym3812b::setRegC0_FB(uint8_t offset, uint8_t value) {
    if (offset < CHANNEL_COUNT) channels[offset].setFeedbackAndConnection(value);
}

void ym3812b::setRegE0_WaveSel(uint8_t offset, uint8_t value) {
    // Ignored, not kept for later, while waveforms are disabled.
    if (auto* slot = operatorAt(offset); slot && registers.waveformEnable) slot->setWaveform(value);
}

bool ym3812b::raiseFlag(uint8_t flag) {
    // A set bit in the timer control masks the flag of the same value. The result tells whether
    // the flag was let through, not whether it was new, so timer 1 interrupts again even if its
    // flag is still up.
    if (registers.timerControl & flag) return false;
    registers.status |= flag;
    return true;
}

void ym3812b::timer1Expired() {
    if (raiseFlag(TIMER_1_FLAG) && driver) driver->z80interrupt();
}

int32_t ym3812b::makeSoundData(void* buffer, int32_t count) {
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto sample = static_cast<float>(mixChannels());
        // Copied bytewise, so the buffer needs no alignment, but it must have room for four bytes
        // a sample. The value is the plain integer sum, not scaled to a range of -1 to 1, and the
        // count returned is in bytes.
        std::memcpy(static_cast<uint8_t*>(buffer) + written, &sample, sizeof sample);
        written += sizeof sample;
        pgProcess();
        lfoProcess();
    }
    return written;
}

int32_t ym3812b::mixChannels() {
    const bool rhythmMode = registers.rhythm & RHYTHM_MODE;
    // In rhythm mode the last three channels are heard through mixRhythm only, or they would sound
    // twice.
    const size_t melodic = rhythmMode ? FIRST_RHYTHM_CHANNEL : CHANNEL_COUNT;
    const int32_t tremolo = generators.tremolo();
    int32_t sum = rhythmMode ? mixRhythm() : 0;
    for (size_t i = 0; i < melodic; ++i) sum += channels[i].output(tables, tremolo);
    return sum;
}

// The hi-hat, the snare drum and the cymbal jump between a few fixed points of the sine wave, driven by single bits
// of the phase counters and by the noise. That is what makes them metallic.
int32_t ym3812b::mixRhythm() {
    const DrumKit kit{channels};
    const bool noise = generators.noise();
    const bool hiHatPulse = phaseBit(kit.hiHat, 18) != phaseBit(kit.hiHat, 23) || phaseBit(kit.hiHat, 19);
    const bool pulse = hiHatPulse || phaseBit(kit.topCymbal, 21) != phaseBit(kit.topCymbal, 19);

    static constexpr uint32_t HI_HAT_PHASES[2][2]{{0x0D0, 0x034}, {0x234, 0x2D0}};
    // The row comes from the pulse and the column from the noise: no pulse with noise gives 0x034.
    // A cymbal that stands still selects the second row as a pulse does.
    const uint32_t hiHatPhase = HI_HAT_PHASES[pulse || kit.topCymbal.isStandingStill()][noise];
    // Bit 24 chooses between two points and the noise flips 0x100 in either: 0x200 becomes 0x300,
    // and 0x100 becomes 0.
    const uint32_t snarePhase = (phaseBit(kit.hiHat, 24) ? 0x200 : 0x100) ^ (noise ? 0x100 : 0);
    const uint32_t cymbalPhase = pulse ? 0x300 : 0x100;

    const int32_t tremolo = generators.tremolo();
    const auto play = [&](const ym3812b_slot& drum, uint32_t phase) {
        return tables.wave(phase, drum.attenuation(tremolo));
    };
    // The bass drum is a whole modulator and carrier pair and the tom-tom follows its own phase;
    // the other three get the phases made above. The drums are doubled together.
    return 2 * (kit.bassDrum.carrierOutput(tables, tremolo) + play(kit.hiHat, hiHatPhase) +
                play(kit.snareDrum, snarePhase) + play(kit.tomTom, kit.tomTom.phaseIndex()) +
                play(kit.topCymbal, cymbalPhase));
}

void ym3812b::pgProcess() {
    const uint32_t vibratoPosition = generators.vibratoPosition();
    // The channels move on only inside this callback, as often as the envelope clock calls it. The
    // vibrato position is read beforehand, so that all of them work with the same one.
    generators.stepEnvelopeClock([&](uint32_t envelopeCounter) {
        for (auto& channel : channels) channel.step(tables, envelopeCounter, vibratoPosition);
    });
    generators.stepNoise();
}

void ym3812b::lfoProcess() {
    generators.stepTremolo(registers.tremoloDepth);
    generators.stepVibrato(registers.vibratoDepth);
}

int32_t ym3812b::saveState(uint8_t* buffer, int32_t, uint8_t** cursor) const {
    // A field added to one of these records stops the build here until STATE_SIZE is brought into
    // line. The buffer must hold that many bytes.
    static_assert(CHANNEL_COUNT * recordSize<ym3812b_channel>() + recordSize<Registers>() + recordSize<Generators>() ==
                  STATE_SIZE);
    // The walk is over copies, so that the running timers keep their fractions.
    StateWriter writer{buffer};
    writer(std::array{channels}, Registers{registers}, Generators{generators});
    if (cursor) *cursor = writer.position;
    return STATE_SIZE;
}

int32_t ym3812b::loadState(const uint8_t* buffer, const uint8_t** cursor) {
    StateReader reader{buffer};
    // The order must match the one in saveState. The loaded values then go through constrain
    // before any sample or timer uses them.
    reader(channels, registers, generators);
    for (auto& channel : channels) channel.constrain();
    registers.timer1.constrain();
    registers.timer2.constrain();
    generators.constrain();
    if (cursor) *cursor = reader.position;
    return 0;
}

}  // namespace FMSOUND
