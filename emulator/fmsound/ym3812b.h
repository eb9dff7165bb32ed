// The YM3812 FM synthesiser of the sound board: nine channels of two operators, a rhythm mode and two timers.
// The sound processor writes its registers; the scheduler clocks its timers and asks it for mono samples, one for
// every 72 chip clocks. Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>

#include "emulator/fmsound/fm_sound_class.h"
#include "emulator/fmsound/ym3812b_channel.h"
#include "emulator/fmsound/ym3812b_generators.h"
#include "emulator/fmsound/ym3812b_tables.h"
#include "emulator/fmsound/ym3812b_timer.h"

class titleDriverBase;

namespace FMSOUND {

class ym3812b final : public fmSoundClass {
public:
    using ym3812b_slot = FMSOUND::ym3812b_slot;
    using ym3812b_channel = FMSOUND::ym3812b_channel;

    static constexpr int32_t STATE_SIZE = 1334;

    // The owner receives timer 1's interrupt and must outlive the chip. Clocks are in hertz. The output rate is not
    // used: the chip renders at its own rate and the board resamples.
    void initializeChip(titleDriverBase* owner, uint32_t processorHertz, uint32_t chipHertz, uint32_t outputRate);
    void clearChipParameter();
    void release() {}
    void debugDisplayStatus() const {}

    void setRegAddress(uint8_t address) { registers.address = address; }
    void writeReg(uint8_t value);
    uint8_t readStatus() const { return registers.status; }

    // What `writeReg` does for each group of registers. The offset counts from the group's first address; one that
    // names no operator or channel is ignored.
    void setReg20_MULTI(uint8_t offset, uint8_t value);
    void setReg40_TL(uint8_t offset, uint8_t value);
    void setReg60_DR_AR(uint8_t offset, uint8_t value);
    void setReg80_RR_SL(uint8_t offset, uint8_t value);
    void setRegA0_FNumL(uint8_t offset, uint8_t value);
    void setRegB0_FNumH(uint8_t offset, uint8_t value);
    void setRegBD(uint8_t offset, uint8_t value);
    void setRegC0_FB(uint8_t offset, uint8_t value);
    void setRegE0_WaveSel(uint8_t offset, uint8_t value);

    // Runs after every instruction of the sound processor, which is why it is inline.
    void soundTimer(int32_t cycles) override {
        cyclesReceived += cycles;
        const float clocks = static_cast<float>(cycles) * chipClock / processorClock;
        if ((registers.timerControl & START_TIMER_1) && registers.timer1.advance(clocks)) timer1Expired();
        if ((registers.timerControl & START_TIMER_2) && registers.timer2.advance(clocks)) raiseFlag(TIMER_2_FLAG);
    }

    // Renders `count` samples as floats, neither scaled nor clipped, and returns the bytes written.
    int32_t makeSoundData(void* buffer, int32_t count);
    // The two steps that follow each sample: envelopes, phases and noise; then tremolo and vibrato.
    void pgProcess();
    void lfoProcess();

    // The buffer must hold STATE_SIZE bytes, which neither checks. `cursor` receives the position behind the record.
    // Saving returns STATE_SIZE and loading 0. Any bytes are safe to load.
    int32_t saveState(uint8_t* buffer, int32_t size, uint8_t** cursor = nullptr) const;
    int32_t loadState(const uint8_t* buffer, const uint8_t** cursor = nullptr);

private:
    static constexpr uint8_t CHANNEL_COUNT = 9;
    static constexpr uint8_t START_TIMER_1 = 0x01;
    static constexpr uint8_t START_TIMER_2 = 0x02;
    // Bits of the status. The same bits of the timer control mask them.
    static constexpr uint8_t TIMER_1_FLAG = 0x40;
    static constexpr uint8_t TIMER_2_FLAG = 0x20;

    struct Registers {
        template <class Cursor>
        constexpr void fields(Cursor& at) {
            at(address, status, timerControl, timer1, timer2, reservedBytes, reservedWords);
            timer1.counterField(at);
            timer2.counterField(at);
            at(keyboardMode, rhythm, waveformEnable, tremoloDepth, vibratoDepth);
        }

        uint8_t address = 0;
        uint8_t status = 0;
        uint32_t timerControl = 0;
        Timer<288> timer1;
        Timer<1152> timer2;
        std::array<uint8_t, 2> reservedBytes{};
        std::array<uint32_t, 3> reservedWords{};
        uint8_t keyboardMode = 0;
        uint8_t rhythm = 0;
        uint8_t waveformEnable = 0;
        uint8_t tremoloDepth = 0;
        uint8_t vibratoDepth = 0;
    };

    void writeControlRegister(uint8_t value);
    ym3812b_channel* channelOfOperator(uint8_t offset);
    ym3812b_slot* operatorAt(uint8_t offset);
    bool noteSelect() const;

    bool raiseFlag(uint8_t flag);
    void timer1Expired();

    int32_t mixChannels();
    int32_t mixRhythm();

    titleDriverBase* driver = nullptr;
    uint32_t cyclesReceived = 0;
    float processorClock = 1;
    float chipClock = 1;
    WaveTables tables;
    std::array<ym3812b_channel, CHANNEL_COUNT> channels;
    Registers registers;
    Generators generators;
};

}  // namespace FMSOUND
