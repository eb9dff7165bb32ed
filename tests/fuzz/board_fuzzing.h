// What the fuzz targets of the boards share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <type_traits>
#include <vector>

#include "emulator/board/title_driver_brimlor.h"
#include "emulator/board/title_driver_halvex.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/tms32010/emu_tms32010.h"
#include "emulator/z80/z80.h"
#include "tests/support/rom_set.h"

constexpr size_t IMAGE_SIZE = 0x800;  // Fits every ROM.

// Hands out the input a number at a time; once it is used up, the numbers are 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : bytes(data, size) {}

    template <class Number>
    Number take() {
        const auto number = readValue<Number>(bytes, position);
        position += sizeof number;
        return number;
    }

    Bytes takeRun() {
        Bytes run(take<uint8_t>());
        for (uint8_t& byte : run) byte = take<uint8_t>();
        return run;
    }

    bool isUsedUp() const { return position >= bytes.size(); }

private:
    std::span<const uint8_t> bytes;
    uint32_t position = 0;
};

// Setting a board up takes far longer than running it, so each kind is set up once and rewound for every input. Only
// what a state image leaves out, such as the scroll registers, carries over from one input to the next.
template <class Driver>
class FuzzedBoard : public Driver {
public:
    static FuzzedBoard& rewound() {
        static FuzzedBoard board;
        // The boards share the one sound processor.
        Z80_setTitleDriver(static_cast<titleDriverBase*>(&board));
        Z80_Build(board.soundMemory.getRomMemory(), board.soundMemory.blockBytes().size());
        if (!board.load(board.firstImage)) __builtin_trap();
        return board;
    }

    // Random code soon falls into a loop, so a frame of fewer cycles finds as much in less time.
    void resetSystem() override {
        constexpr int SLOWDOWN = 16;
        Driver::resetSystem();
        this->mainCpu->resetCpu(Driver::LAYOUT.mainClock / SLOWDOWN);
        this->mainCpu->hwReset();
        if (this->signalCpu) this->signalCpu->hwReset(SIGNAL_CLOCK / SLOWDOWN);
    }

    // The graphics stay as they were decoded.
    void replacePrograms(const RomSet& roms) {
        typename Driver::RomImages images;
        std::copy(roms.entries.begin(), roms.entries.end(), images.begin());
        std::memset(this->mainMemory.getRomMemory(), 0, this->mainMemory.romBytes().size());
        if (!CommonTitleDriver::mountRomImage(images)) __builtin_trap();
    }

    Bytes save() {
        Bytes image = firstImage;
        this->saveState(image.data(), Driver::STATE_IMAGE_SIZE, nullptr);
        return image;
    }

    bool load(const Bytes& image) { return this->loadState(image.data(), static_cast<int32_t>(image.size()), nullptr); }

    void runFrames() {
        this->exec(0, 0, false);
        this->exec(0, 0, true);
        if (this->frame.outputFrames != SOUND_FRAMES) __builtin_trap();
    }

private:
    // The buffers are the smallest allowed, so that a stray write lands outside them.
    static constexpr int32_t WIDTH = 336, HEIGHT = 256;
    static constexpr int32_t SOUND_FRAMES = std::is_same_v<Driver, titleDriver_halvex> ? 874 : 833;

    FuzzedBoard() {
        std::mt19937 random;
        RomSet roms;
        for (const RomMount& mount : Driver::LAYOUT.mounts) {
            if (mount.region == RomRegion::VIDEO) roms.entries[mount.entry] = randomBytes(random, IMAGE_SIZE);
        }
        if (!roms.offer([this](auto... list) { return this->setup(list...); })) __builtin_trap();
        this->setDrawBuffer(pixels.data(), WIDTH, HEIGHT);
        this->setSoundBuffer(sound.data(), 4 * SOUND_FRAMES);
        firstImage = save();
    }

    std::vector<uint32_t> pixels = std::vector<uint32_t>(WIDTH * HEIGHT);
    std::vector<uint32_t> sound = std::vector<uint32_t>(SOUND_FRAMES);
    Bytes firstImage = Bytes(Driver::STATE_IMAGE_SIZE);
};
