/*
 * Plays the board inside its host scene and checks both sides: touches go in through the driver,
 * and the ship, bombs and keys are read back from the board's memory. PlayTest supplies the
 * running game, and tick() moves it on by display frames until the board has run. Other tests swap
 * the ROM archive to see how a set-up fails, resize the view, or let the audio device stall.
 * Positions are in design units of 720 by 1280 or in the title's own units.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "emulator/rom/rom_file.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/config.h"
#include "tests/shell/ingame/play_test.h"
#include "tools/pack/archive_writer.h"

namespace {

using engine::Point;
using engine::Size;
using testing::HasSubstr;

constexpr char ARCHIVE[] = "res/ingame/img.dat";
constexpr Point MIDDLE{360, 640};

class EmuMainTest : public PlayTest {
protected:
    // The asset roots are shared by the whole program, so a test that changed them must not pass
    // them on to the next.
    ~EmuMainTest() override { engine::setAssetRoots(usualRoots); }

    // Runs display frames until the backlog lets one of them run the board.
    void tick() {
        while (true) {
            // The backlog grows only when the board has run and queued more sound than the step
            // played. Call this only while a play is running, for otherwise the loop does not end.
            const int before = host().getSoundBacklog();
            driver->step();
            if (host().getSoundBacklog() > before) return;
        }
    }

    // The ticks out of the next `count` in which the key is down.
    int ticksWith(uint32_t key, int count) {
        int down = 0;
        for (int index = 0; index < count; ++index) {
            tick();
            // The key state is read after the tick, so it is the one that this board frame was
            // given.
            if (keys() & key) ++down;
        }
        return down;
    }

    // Puts an archive with these entries in front of the real one.
    void replaceArchive(const std::function<void(std::vector<engine::Bytes>&)>& change) {
        // The settings come from the configuration, so this has to be called before a test spoils
        // the key or the generator. An unreadable configuration would leave nothing to
        // dereference.
        const auto settings =
            *ArchiveSettings::parse(engine::config::text("archive.key"), engine::config::integer("archive.startOffset"),
                                    engine::config::text("archive.generator"));
        // An earlier call may have put a replacement in front, and the entries must come from the
        // real archive.
        engine::setAssetRoots(usualRoots);
        ARCDATAINFO input = settings.readerInput();
        KELEMUPROCESS::RomFile real;
        ASSERT_TRUE(real.loadArc(input, ARCHIVE));
        std::vector<engine::Bytes> entries;
        for (int entry = 0; entry < real.getRomImageCount(); ++entry)
            entries.emplace_back(real.getRomImage(entry), real.getRomImage(entry) + real.getRomImageSize(entry));
        change(entries);
        engine::writeFileAtomically(dataFolder.path(ARCHIVE),
                                    archive::write(entries, settings, archive::Storage::UNPACKED));
        // The first root wins, so the new archive hides the real one, while the other assets are
        // still found in the usual place.
        engine::setAssetRoots({dataFolder.path(""), usualRoots.front()});
    }

    static std::string complaintOfSetUp() {
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine::create<EmuMain>(0, false, 0U), nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        // Counting the line ends makes sure that one failure gives one message and not a trail of
        // them.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        return log;
    }

    const std::vector<std::string> usualRoots = engine::assetRoots();
};

TEST_F(EmuMainTest, AFailedSetUpSaysWhyInOneLine) {
    // With only the first of the usual roots, the archive is not found.
    engine::setAssetRoots({usualRoots.front()});
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("is missing"));

    // Entry 0 is the start state, and flipping the bits of its first byte is enough to have it
    // refused.
    replaceArchive([](auto& entries) { entries[0][0] ^= 0xFF; });
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("refuses the start state"));
    replaceArchive([](auto& entries) { entries.clear(); });
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("holds no ROM images"));
    // The start state alone, or beside empty entries, would play a black screen.
    replaceArchive([](auto& entries) { entries.resize(1); });
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("holds no ROM images"));
    replaceArchive([](auto& entries) { std::fill(entries.begin() + 1, entries.end(), engine::Bytes{}); });
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("holds no ROM images"));

    // The real archive is back, so the wrong key is the only thing that can fail here.
    engine::setAssetRoots(usualRoots);
    engine::config::setText("archive.key", "NotTheRealKey");
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("does not read"));
    // The wrong key is still set, so this also shows that malformed settings are reported before
    // the archive is read.
    engine::config::setText("archive.generator", "seven");
    EXPECT_THAT(complaintOfSetUp(), HasSubstr("malformed"));
}

TEST_F(EmuMainTest, ADragMovesAndBanksTheShipWithinLimits) {
    // A design unit is 33,000 / 720 = 45.83 of the title's units across, and 33,000 * 4/3 / 1,280 = 34.375 upward.
    struct Case {
        Point drag;
        std::pair<int, int> from;
        std::pair<int, int> to;
        uint32_t bank;
    };
    // 1.39 units give 63.7, cut to 63, and 1.41 give 64; the ship banks from 64 on. It banks only
    // if the sideways step is no smaller than the vertical one: 458 against 458 banks, 458 against
    // 459 does not. One step is capped at 5000 either way, so 300 units move the ship from 15000
    // to 10000. Positions stay within 1920 to 28800 across and 3840 to 36608 upward.
    const Case cases[]{
        {{1.39F, 0}, {15000, 9000}, {15063, 9000}, 0},
        {{1.41F, 0}, {15000, 9000}, {15064, 9000}, KEY_RIGHT},
        {{-1.41F, 0}, {15000, 9000}, {14936, 9000}, KEY_LEFT},
        {{10, 13.33F}, {15000, 9000}, {15458, 9458}, KEY_RIGHT},
        {{10, -13.37F}, {15000, 9000}, {15458, 8541}, 0},
        {{-300, 300}, {15000, 9000}, {10000, 14000}, KEY_LEFT},
        {{100, 100}, {28000, 36000}, {28800, 36608}, KEY_RIGHT},
        {{-100, -100}, {2000, 4000}, {1920, 3840}, KEY_LEFT},
    };
    startPlay();
    for (const Case& test : cases) {
        kelemu_setWord68000Memory(SHIP_X, test.from.first);
        kelemu_setWord68000Memory(SHIP_Y, test.from.second);
        driver->touchDown(MIDDLE);
        driver->touchMove(MIDDLE + test.drag);
        // One tick only, because the following frames take back a part of the step.
        tick();
        EXPECT_EQ((std::pair<int, int>{word(SHIP_X), word(SHIP_Y)}), test.to) << test.drag;
        EXPECT_EQ(keys() & (KEY_LEFT | KEY_RIGHT), test.bank) << test.drag;
        // Lifting the finger lets the next case begin with a new first touch.
        driver->touchUp(MIDDLE);
    }
}

TEST_F(EmuMainTest, TheShipOvershootsAndSettlesWithTheFinger) {
    startPlay();
    const int start = word(SHIP_X);
    driver->touchDown(MIDDLE);
    driver->touchMove(MIDDLE + Point{72, 0});
    tick();
    // 72 units across are 72 * 45.83 = 3300 of the title's units.
    EXPECT_NEAR(word(SHIP_X), start + 3300, 1);
    // Each frame undoes 0.0933 of the step before it, until a finger that rests leaves the ship at rest.
    driver->step(100);
    // The corrections alternate in sign, 3300 - 308 + 29 and so on, and their sum is 3300 / 1.0933
    // = 3018.
    EXPECT_NEAR(word(SHIP_X), start + 3300 / 1.0933, 4);
}

TEST_F(EmuMainTest, OnlyANewFirstFingerSteers) {
    // Reports whether a drag of this finger has changed the ship's place. The new x must differ
    // from the finger's last one, or there is nothing to follow.
    const auto moves = [this](int finger, float x) {
        const uint16_t before = word(SHIP_X);
        driver->touchMove({x, MIDDLE.y}, finger);
        driver->step(10);
        return word(SHIP_X) != before;
    };
    startPlay();
    driver->touchDown(MIDDLE, 0);
    driver->touchDown(MIDDLE, 1);
    EXPECT_FALSE(moves(1, 380));
    EXPECT_TRUE(moves(0, 380));
    driver->touchUp(MIDDLE, 0);
    // The second finger does not take over when the first is lifted, although it is still down.
    EXPECT_FALSE(moves(1, 400));
    // A finger set down once nobody steers takes the lead, even with finger 1 still resting on the
    // screen.
    driver->touchDown(MIDDLE, 2);
    EXPECT_TRUE(moves(2, 380));

    driver->pressBack();
    driver->pressBack();
    // Finger 2 is still down, but after the two presses of Back it no longer steers.
    EXPECT_FALSE(moves(2, 400));
}

TEST_F(EmuMainTest, FiresOnTwoFramesInEightUnlessItWaitsForAFinger) {
    startPlay();
    // Two frames in eight make 8 in 32 and 4 in 16.
    EXPECT_EQ(ticksWith(KEY_SHOT, 32), 8);
    host().setShotTouchControlFlag(true);
    // With the flag set and no finger down, the ship holds its fire.
    EXPECT_EQ(ticksWith(KEY_SHOT, 16), 0);
    driver->touchDown(MIDDLE);
    EXPECT_EQ(ticksWith(KEY_SHOT, 16), 4);
}

TEST_F(EmuMainTest, ABombLocksOutTheNextFor120Frames) {
    startPlay();
    host().requestBomb(false);
    EXPECT_EQ(ticksWith(KEY_BOMB, 1), 1);
    // This request falls into the lock and must be dropped, not kept until the lock ends.
    host().requestBomb(false);
    EXPECT_EQ(ticksWith(KEY_BOMB, 118), 0);
    EXPECT_FALSE(host().isBombButtonEnabled());
    // The bomb's own tick, the 118 after it and this one make 120.
    tick();
    EXPECT_TRUE(host().isBombButtonEnabled());
    EXPECT_EQ(word(BOMB_STOCK), 2);
}

TEST_F(EmuMainTest, OnlyAPaidBombFillsAnEmptyStock) {
    // A paid bomb lifts a stock of 0 to 1 but leaves 2 as it is, and an unpaid request adds
    // nothing to 0.
    for (const auto& [paid, stock, expected] : {std::tuple{true, 0, 1}, {true, 2, 2}, {false, 0, 0}}) {
        // The ship is still flying in, so the title leaves the stock as the host has set it.
        enterScene();
        kelemu_setWord68000Memory(BOMB_STOCK, stock);
        host().requestBomb(paid);
        tick();
        EXPECT_EQ(word(BOMB_STOCK), expected);
    }
}

TEST_F(EmuMainTest, PlacesThePictureInViewsOfEveryShape) {
    struct Case {
        Size frame;
        bool keepAspect;
        bool atTop;
        // The picture's top right corner in design units, and the title's units for a drag of (36, 64).
        Point corner;
        Point step;
    };
    // A picture that keeps its shape is 3 wide to 4 high. In a 720 by 1280 view it is 960 high, so
    // centred it reaches up to (1280 + 960) / 2 = 1120. In 720 by 1920 it fills half the height,
    // 640 units, which puts its top at 960 and makes 64 units upward worth 44,000 / 640 * 64 =
    // 4400. In 1440 by 960 it fills half the width, hence a right edge at 540 and 3300 for 36
    // units.
    const Case cases[]{
        {{720, 1280}, false, true, {720, 1280}, {1650, 2200}}, {{720, 1280}, true, false, {720, 1120}, {1650, 2933}},
        {{720, 1280}, true, true, {720, 1280}, {1650, 2933}},  {{720, 1920}, true, false, {720, 960}, {1650, 4400}},
        {{720, 960}, true, false, {720, 1280}, {1650, 2200}},  {{1440, 960}, true, true, {540, 1280}, {3300, 2200}},
    };
    startPlay();
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.frame << (test.atTop ? " at the top" : ""));
        host().setFixAspectRatioFlag(test.keepAspect);
        host().setVPositionFlag(test.atTop);
        driver->resize(test.frame);
        driver->step();
        // Before it is turned, that corner is the bottom right one.
        const Point corner = driver->find("picture")->toView({320, 0});
        EXPECT_LT((corner - test.corner).length(), 0.1) << corner;

        // From 5000 both ways, the largest expected step of 4400 stays below the cap on a step and
        // within the ship's limits.
        kelemu_setWord68000Memory(SHIP_X, 5000);
        kelemu_setWord68000Memory(SHIP_Y, 5000);
        driver->touchDown(MIDDLE);
        driver->touchMove(MIDDLE + Point{36, 64});
        tick();
        driver->touchUp(MIDDLE);
        EXPECT_NEAR(word(SHIP_X) - 5000, test.step.x, 1);
        EXPECT_NEAR(word(SHIP_Y) - 5000, test.step.y, 1);
    }
}

TEST_F(EmuMainTest, ReportsTheShipWhereThePictureShowsIt) {
    startPlay();
    kelemu_setWord68000Memory(SHIP_X, 28800);
    kelemu_setWord68000Memory(SHIP_Y, 3840);
    tick();
    // The position runs from -1 to 1 across the view, with 0 in the middle.
    EXPECT_LT((host().getShipPosition() - Point{0.9F, -0.8F}).length(), 0.001);

    host().setFixAspectRatioFlag(true);
    host().setVPositionFlag(true);
    tick();
    // A picture that keeps its shape has three quarters of the view's height, which scales -0.8 to
    // -0.6. Moved to the top, its middle lies 0.25 above the view's, so the ship is reported at
    // -0.35.
    EXPECT_LT((host().getShipPosition() - Point{0.9F, -0.8F * 0.75F + 0.25F}).length(), 0.001);
}

TEST_F(EmuMainTest, AStalledDeviceFindsItsQueueUntouched) {
    // What is heard from one queue, after the game has gone on for `stall` frames in which nothing was played.
    const auto heardAfter = [this](int stall) {
        startPlay();
        std::vector<int16_t> heard;
        // Stepping the frame loop without the driver lets the game go on while no sound is pulled.
        for (int frame = 0; frame < stall; ++frame) engine::frameLoop().step(1.0F / 60);
        driver->setSoundHandler([&](auto samples) { heard.insert(heard.end(), samples.begin(), samples.end()); });
        driver->step(14);
        // The handler refers to a local vector, so it has to be removed before the function
        // returns.
        driver->setSoundHandler(nullptr);
        return heard;
    };
    const std::vector<int16_t> undisturbed = heardAfter(0);
    // Two silent recordings would be equal as well, so the reference must contain some sound.
    ASSERT_THAT(undisturbed, testing::Contains(testing::Ne(0)));
    // After 100 frames without playback the same samples must come out, so nothing waiting in the
    // queue was overwritten or dropped.
    EXPECT_TRUE(heardAfter(100) == undisturbed);
}

}  // namespace
