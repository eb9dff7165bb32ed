// The fixture for tests that play the stand-in title on the real board, inside the real application.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "emulator/board/kelemu.h"
#include "shell/ingame/emu_main.h"
#include "shell/ingame/game_scene.h"
#include "tests/shell/shell_test.h"

class PlayTest : public ShellTest {
protected:
    using State = GameScene::State;
    using Posts = std::vector<std::pair<std::string, int>>;

    static constexpr uint32_t SHIP_X = 0x30024;
    static constexpr uint32_t SHIP_Y = 0x30026;
    static constexpr uint32_t SHIP_POWER = 0x3004A;
    static constexpr uint32_t BOMB_STOCK = 0x3004C;

    // The application is running, with no advertisements to show.
    PlayTest();
    // A scene that is still running posts to the two lists as it goes.
    ~PlayTest() override { quit(); }

    // Replaces the running scene with a new play and lets it come on.
    void enterScene(Difficulty difficulty = Difficulty::Easy, bool fullPower = false);
    // The same, and waits until the ship obeys.
    void startPlay(Difficulty difficulty = Difficulty::Easy, bool fullPower = false);
    void waitForShip();
    static void wreckShip();
    // Wrecks every ship that is left, with the score at this many tens of points, as four BCD digits.
    void loseGame(uint16_t bcdScore = 0x0123);
    void runOutOfBombs();

    // In the open pause menu: the presses that the setting lists.
    void enterSequence(std::string_view settingKey);

    EmuMain& host() const { return *driver->find<EmuMain>("EmuMain"); }
    State state() const { return driver->find<GameScene>("GameScene")->getState(); }
    // The keys that the title reads on its player port.
    static uint32_t keys() { return kelemu_getWord68000Memory(0x078004); }
    static uint16_t word(uint32_t address) { return kelemu_getWord68000Memory(address); }

    // What the games services have been sent.
    Posts achievements;
    Posts scores;
};
