// Plays the archive that the build made through the call interface alone, in the host's order of calls. For the
// stand-in title's tests and its benchmark. One at a time, on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "emulator/board/kelemu.h"
#include "emulator/board/rom_patch_qvessa.h"
#include "emulator/rom/archive_settings.h"
#include "emulator/rom/rom_file.h"
#include "platform/engine/system/config.h"

class DemoPlayer {
public:
    enum Difficulty { EASY, NORMAL, HARD, VERY_HARD };

    static constexpr uint32_t SHIP_X = 0x30024, SHIP_Y = 0x30026, POWER = 0x3004A, BOMBS = 0x3004C, SCORE = 0x31526;
    static constexpr int LEFTMOST = 1920, MIDDLE = 15360, RIGHTMOST = 28800, LOWEST = 3840, HIGHEST = 36608;
    static constexpr int BUFFER_WIDTH = 512, BUFFER_HEIGHT = 256;

    DemoPlayer() = default;
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;
    ~DemoPlayer() { kelemu_releaseEmulator(); }

    // Sets up the board and runs to the start of play. False if the host would not get there.
    bool start(Difficulty difficulty, uint32_t highScore = 0) {
        namespace config = engine::config;
        const auto settings = ArchiveSettings::parse(
            config::text("archive.key"), config::integer("archive.startOffset"), config::text("archive.generator"));
        if (!settings) return false;
        ARCDATAINFO info = settings->readerInput();
        KELEMUPROCESS::RomFile rom;
        if (!rom.loadArc(info, "res/ingame/img.dat") ||
            !kelemu_setupEmulator(TITLE_TYPE_HALVEX, rom.getRomImageList(), rom.getRomImageSizeList(),
                                  rom.getRomImageCount())) {
            return false;
        }
        kelemu_setDrawBuffer(pixels.data(), BUFFER_WIDTH, BUFFER_HEIGHT);
        kelemu_setDifficulty(difficulty);
        patches.setPatchData();
        patches.setPatchData2nd();
        kelemu_setupExCode();

        patches.setNoDeath(false);
        if (!kelemu_loadState(rom.getRomImage(0), rom.getRomImageSize(0))) return false;
        kelemu_setSoundBuffer(samples.data(), sizeof samples);
        if (!burstUntil(EXEC_STATUS_PLAY_START, 120)) return false;
        kelemu_setHighScore(highScore);
        return true;
    }

    bool continueGame() {
        patches.setNoDeath(false);
        return burstUntil(EXEC_STATUS_CONTINUE_POINT, 1800);
    }

    // Runs one frame and returns its status.
    uint32_t step(uint32_t keys = 0) {
        if (autoFire && frames % 8 < 2) keys |= KEY_SHOT;
        kelemu_setKeyInputData(keys);
        kelemu_execEmulator(drawing);
        frames++;

        // Like the host, this is deaf to a new ship in the frame after it has lost one or cleared a stage.
        const uint32_t status = kelemu_getExecuteStatus(EXEC_KIND_STATUS);
        if (isLeavingPlay) {
            isLeavingPlay = false;
        } else if (!isSteering) {
            isSteering = kelemu_getExecuteStatus(EXEC_KIND_FLAGS) & EXEC_FLAG_IN_PLAY;
        } else if (status == EXEC_STATUS_PLAYER_MISS || status == EXEC_STATUS_STAGE_CLEAR) {
            isSteering = false;
            isLeavingPlay = true;
        }
        return status;
    }

    void moveTo(int x, int y) const {
        if (!isSteering) return;
        kelemu_setWord68000Memory(SHIP_X, x);
        kelemu_setWord68000Memory(SHIP_Y, y);
    }

    // One frame of flying from edge to edge and back.
    uint32_t sweep() {
        constexpr int SPEED = 320, WIDTH = RIGHTMOST - LEFTMOST;
        const int along = (frames * SPEED + WIDTH / 2) % (2 * WIDTH);
        moveTo(RIGHTMOST - std::abs(along - WIDTH), kelemu_getWord68000Memory(SHIP_Y));
        return step(along < WIDTH ? KEY_RIGHT : KEY_LEFT);
    }

    uint32_t score() const {
        uint32_t tens = 0;
        for (uint32_t address = SCORE; address < SCORE + 4; address++) {
            const uint8_t digits = kelemu_getByte68000Memory(address);
            tens = tens * 100 + (digits >> 4) * 10 + (digits & 15);
        }
        return tens * 10;
    }

    // A pixel of the upright picture, 240 x 320 from the top left, as its bytes lie in the buffer.
    uint32_t pixelAt(int x, int y) const { return pixels[(8 + x) * BUFFER_WIDTH + 8 + 319 - y]; }

    RomPatch_qvessa patches;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(BUFFER_WIDTH * BUFFER_HEIGHT);
    std::array<int16_t, 2 * 874> samples{};
    bool autoFire = true;
    bool drawing = false;
    bool isSteering = false;
    int frames = 0;

private:
    static bool burstUntil(uint32_t status, int mostFrames) {
        for (int frame = 0; frame < mostFrames; frame++) {
            kelemu_execEmulator(false);
            if (kelemu_getExecuteStatus(EXEC_KIND_STATUS) == status) return true;
        }
        return false;
    }

    bool isLeavingPlay = false;
};
