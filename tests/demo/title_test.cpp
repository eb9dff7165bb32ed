/*
 * Plays the emulated game through DemoPlayer and judges it by what a host can observe: the status
 * of each frame, words of the 68000's memory, pixels and sound samples. The tests begin with
 * start(), which replaces the player and waits until the ship can be steered. They then advance
 * the game frame by frame, and every loop has a limit in frames, so a game that hangs fails its
 * test instead of blocking it.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

#include "tests/support/demo_player.h"

namespace {

using testing::ElementsAre;
using enum DemoPlayer::Difficulty;

// Times are counted in frames, 55 to the second, which makes the longest stage 26 * 55 = 1430
// frames.
constexpr int SECOND = 55;
constexpr int LONGEST_STAGE = 26 * SECOND;

class Title : public testing::Test {
protected:
    void start(DemoPlayer::Difficulty difficulty, uint32_t highScore = 0) {
        // Replaces any earlier player, so a test may call start() repeatedly and get a new one
        // without the patches or settings it gave the last.
        player.emplace();
        ASSERT_TRUE(player->start(difficulty, highScore));
        awaitShip();
    }

    void awaitShip() {
        for (int frame = 0; frame < 4 * SECOND && !player->isSteering; frame++) player->step();
        // A failed ASSERT returns from this helper only. The calling test runs on unless it wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(player->isSteering) << "at frame " << player->frames;
    }

    void wait(int frames) {
        while (frames--) player->step();
    }

    // The statuses up to the first `last`, or of all the frames if it does not come.
    template <class Step>
    std::vector<uint32_t> statusesUntil(uint32_t last, int mostFrames, Step step) {
        std::vector<uint32_t> statuses;
        while (mostFrames-- && (statuses.empty() || statuses.back() != last)) {
            // Frames with status 0 add nothing. Every other status is kept, so a test that expects
            // only the stage clear also proves that no ship was lost on the way.
            if (const uint32_t status = step()) statuses.push_back(status);
        }
        return statuses;
    }

    std::vector<uint32_t> loseGameAtTheTop() {
        // The ship is put there once and then not steered, so it stays in harm's way until its
        // ships are gone.
        player->moveTo(DemoPlayer::MIDDLE, DemoPlayer::HIGHEST);
        return statusesUntil(EXEC_STATUS_GAME_OVER, 30 * SECOND, [&] { return player->step(); });
    }

    void clearStageUnharmed() {
        // The patch stays on after the stage is cleared, so a test that wants to lose ships later
        // must turn it off itself.
        player->patches.setNoDeath(true);
        ASSERT_THAT(statusesUntil(EXEC_STATUS_STAGE_CLEAR, LONGEST_STAGE, [&] { return player->sweep(); }),
                    ElementsAre(EXEC_STATUS_STAGE_CLEAR));
        awaitShip();
    }

    // The first colour of the background, which tells the stages apart, once any fade or flash is over.
    uint16_t sceneryColour() {
        wait(20);
        return kelemu_getWord68000Memory(0x050802);
    }

    static uint16_t word(uint32_t address) { return kelemu_getWord68000Memory(address); }

    std::optional<DemoPlayer> player;
};

TEST_F(Title, ShootingScoresAndBeatsTheHighScore) {
    constexpr uint32_t HIGH_SCORE = 0x031280;
    start(EASY, 120);
    player->autoFire = false;
    wait(3 * SECOND);
    EXPECT_EQ(player->score(), 0u);
    // The game keeps scores as decimal digits without the last zero, so 120 is stored as 0x12, in
    // the low word at offset 2.
    EXPECT_EQ(word(HIGH_SCORE + 2), 0x12);

    player->autoFire = true;
    wait(8 * SECOND);
    EXPECT_GT(player->score(), 120u);
    EXPECT_EQ(word(HIGH_SCORE + 2), word(DemoPlayer::SCORE + 2));
}

TEST_F(Title, ShowsItsOwnHighScoreInTheCharactersThatTheHostWrites) {
    constexpr uint32_t CELLS = 0x03148E;
    const auto cells = [] {
        std::array<uint16_t, 8> words;
        for (uint32_t cell = 0; cell < words.size(); cell++) words[cell] = word(CELLS + 2 * cell);
        return words;
    };
    start(EASY);
    player->autoFire = false;
    // Puts the digits 9051, a score of 90,510, into the game's own counter. The game draws them
    // during the next two frames, and the host's call with 90,510 must then leave the same
    // character words.
    kelemu_setWord68000Memory(DemoPlayer::SCORE + 2, 0x9051);
    wait(2);
    const auto own = cells();
    kelemu_setHighScore(90'510);
    EXPECT_EQ(own, cells());
}

TEST_F(Title, APressSpendsOneBombWhileThereAreAny) {
    start(EASY);
    player->autoFire = false;
    for (int left : {2, 1, 0, 0}) {
        // The key is held for two frames to show that one press counts once. The counts 2, 1, 0, 0
        // stand for three bombs and a fourth press that must not take the count below zero.
        for (int held = 0; held < 2; held++) player->step(KEY_BOMB);
        wait(2 * SECOND);
        EXPECT_EQ(word(DemoPlayer::BOMBS), left);
    }
    EXPECT_GT(player->score(), 0u) << "the bombs destroyed nothing";
}

TEST_F(Title, AShipThatStaysLowIsSafeInTheFirstEasyStage) {
    for (bool isSweeping : {false, true}) {
        for (bool autoFire : {false, true}) {
            start(EASY);
            player->autoFire = autoFire;
            const auto step = [&] { return isSweeping ? player->sweep() : player->step(); };
            EXPECT_THAT(statusesUntil(EXEC_STATUS_STAGE_CLEAR, LONGEST_STAGE, step),
                        ElementsAre(EXEC_STATUS_STAGE_CLEAR))
                << "sweeping " << isSweeping << ", firing " << autoFire;
        }
    }
}

TEST_F(Title, ThreeLostShipsEndTheGameAndAContinueResumesTheStage) {
    start(EASY);
    const uint16_t firstStage = sceneryColour();
    clearStageUnharmed();
    const uint16_t secondStage = sceneryColour();
    ASSERT_NE(secondStage, firstStage);
    // Clearing the first stage left the ship unable to die, and the game could not be lost that
    // way.
    player->patches.setNoDeath(false);

    EXPECT_THAT(loseGameAtTheTop(), ElementsAre(EXEC_STATUS_PLAYER_MISS, EXEC_STATUS_PLAYER_MISS,
                                                EXEC_STATUS_PLAYER_MISS, EXEC_STATUS_GAME_OVER));
    player->step();  // The host may run one frame too many.
    EXPECT_GT(player->score(), 0u);

    ASSERT_TRUE(player->continueGame());
    // The continue starts the score afresh, yet the scenery must still be that of the second
    // stage.
    EXPECT_EQ(player->score(), 0u);
    awaitShip();
    EXPECT_EQ(sceneryColour(), secondStage);
}

TEST_F(Title, EveryGameHasThreeShips) {
    start(EASY);
    for (int game = 0; game < 3; game++) {
        const std::vector<uint32_t> statuses = loseGameAtTheTop();
        EXPECT_EQ(std::ranges::count(statuses, EXEC_STATUS_PLAYER_MISS), 3) << "game " << game;
        ASSERT_TRUE(player->continueGame());
        awaitShip();
    }
}

TEST_F(Title, TenStagesMakeALapEvenIfNothingIsShot) {
    start(VERY_HARD);
    player->autoFire = false;
    std::vector<uint16_t> sceneries{sceneryColour()};
    for (int stage = 0; stage < 11; stage++) {
        // Stops at the first stage that fails, as each later one could run for its full 1430
        // frames as well.
        ASSERT_NO_FATAL_FAILURE(clearStageUnharmed()) << "stage " << stage;
        sceneries.push_back(sceneryColour());
    }
    EXPECT_NE(sceneries[9], sceneries[0]);
    // Entry 0 is the first stage and each clear adds one, so after ten clears entry 10 must look
    // like entry 0, and entry 11 like entry 1.
    EXPECT_EQ(sceneries[10], sceneries[0]);
    EXPECT_EQ(sceneries[11], sceneries[1]);
}

TEST_F(Title, EachDifficultyPutsMoreOnTheScreenThanTheOneBefore) {
    constexpr uint32_t SPRITE_RAM = 0x040000, SPRITE_RAM_END = 0x041000;
    int spritesBefore = 0;
    for (auto difficulty : {EASY, NORMAL, HARD, VERY_HARD}) {
        start(difficulty);
        player->autoFire = false;
        player->patches.setNoDeath(true);
        int sprites = 0;
        for (int second = 0; second < 20; second++) {
            wait(SECOND);
            // Sprite entries are 8 bytes long, 512 in all, and one counts if its second word is
            // not zero. Adding up 20 samples a second apart evens out quiet moments.
            for (uint32_t entry = SPRITE_RAM; entry < SPRITE_RAM_END; entry += 8) sprites += word(entry + 2) != 0;
        }
        EXPECT_GT(sprites, spritesBefore) << "difficulty " << difficulty;
        spritesBefore = sprites;
    }
}

TEST_F(Title, DrawsTheShipWhereTheHostTakesItToBe) {
    constexpr uint32_t HULL = 0xFFF0E8D8;
    start(EASY);
    player->drawing = true;
    for (auto [x, y] : {std::pair{DemoPlayer::LEFTMOST, DemoPlayer::LOWEST},
                        {DemoPlayer::RIGHTMOST, DemoPlayer::HIGHEST},
                        {9000, 20000}}) {
        player->moveTo(x, y);
        player->step();

        // The mean place of the hull-coloured pixels gives the ship's centre. If none were drawn,
        // 0 / 0 would give NaN, which fails both checks.
        double sumX = 0, sumY = 0, count = 0;
        for (int pixel = 0; pixel < 240 * 320; pixel++) {
            if (player->pixelAt(pixel % 240, pixel / 240) != HULL) continue;
            sumX += pixel % 240;
            sumY += pixel / 240;
            count++;
        }
        // Maps the host's coordinates to the 240 x 320 picture. For x = 9000, (18000 - 3840) /
        // 26880 - 1 is about -0.473, which gives 120 - 51.1 = 68.9. The y formula subtracts
        // instead, because y grows upwards while the rows count downwards.
        EXPECT_NEAR(sumX / count, 120 + 120 * 0.9 * ((2.0 * x - 3840) / 26880 - 1), 4);
        EXPECT_NEAR(sumY / count, 160 - 160 * 0.8 * ((2.0 * y - 7680) / 32768 - 1), 4);
    }
}

TEST_F(Title, TheSignalProcessorTakesBearingsInEveryFrame) {
    constexpr uint32_t REQUEST = 0x030000;
    start(EASY);
    // The last record is unused this early, so nothing moves it.
    const uint32_t record = REQUEST + 2 * (word(REQUEST + 10) - 0x6000 + (word(REQUEST + 2) - 1) * word(REQUEST + 4));

    for (int bearing = 0; bearing < 256; bearing += 5) {
        // A full turn is 256 steps, so 64 is a right angle. The distance grows with the bearing,
        // from 300 to 10,500, so near and far places are both tried.
        const double angle = bearing * std::numbers::pi / 128, distance = 300 + bearing * 40;
        kelemu_setWord68000Memory(record, word(REQUEST + 6) - std::lround(distance * std::sin(angle)));
        kelemu_setWord68000Memory(record + 2, word(REQUEST + 8) - std::lround(distance * std::cos(angle)));
        player->step();
        // Narrowing to 8 bits measures the error around the circle: an answer of 255 for bearing 0
        // is off by -1, not by 255.
        EXPECT_LE(std::abs(static_cast<int8_t>(word(record + 4) - bearing)), 1) << "bearing " << bearing;
    }
}

TEST_F(Title, SoundsAllTheTimeAndLeavesRoomForTheHostsGain) {
    start(VERY_HARD);
    player->patches.setNoDeath(true);
    kelemu_setWord68000Memory(DemoPlayer::POWER, 40);
    for (int second = 0; second < 50; second++) {
        int peak = 0;
        for (int frame = 0; frame < SECOND; frame++) {
            frame == 0 && second % 8 == 0 ? player->step(KEY_BOMB) : player->sweep();
            for (int sample : player->samples) peak = std::max(peak, std::abs(sample));
        }
        EXPECT_GT(peak, 2000) << "second " << second;
        // Room for a gain of 1.5 means that a peak must stay below about 21,845.
        EXPECT_LT(peak * 1.5, 32768) << "second " << second;
    }
}

TEST_F(Title, TheSameInputGivesTheSamePicturesAndSamples) {
    const auto hash = [](const auto& values) {
        const auto* bytes = reinterpret_cast<const char*>(values.data());
        return std::hash<std::string_view>{}({bytes, values.size() * sizeof values[0]});
    };
    const auto record = [&] {
        start(HARD);
        std::vector<size_t> hashes;
        for (int frame = 0; frame < 10 * SECOND; frame++) {
            player->drawing = frame % 10 == 0;
            player->sweep();
            hashes.push_back(hash(player->samples));
            if (player->drawing) hashes.push_back(hash(player->pixels));
        }
        return hashes;
    };
    // Each call starts a new player and plays 550 frames, giving 550 hashes of samples and 55 of
    // pictures, since only every tenth frame is drawn.
    EXPECT_EQ(record(), record());
}

}  // namespace
