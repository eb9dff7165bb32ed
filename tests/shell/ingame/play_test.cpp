/*
 * Launches the application with the advertisements off and steers a play from outside, by taps and
 * by writing words straight into the emulated 68000's memory. The constructor also routes both
 * kinds of post to the games services into the fixture's lists. enterScene saves the chosen
 * setting before it creates the scene that is to run with it, and startPlay adds the wait until
 * the controls are active. A failed ASSERT leaves just the helper it stands in, and the calling
 * test goes on.
 */
#include "tests/shell/ingame/play_test.h"

#include "desktop/standins/stand_ins.h"
#include "platform/engine/system/config.h"
#include "services/data/play_setting.h"
#include "services/platform/java_classes.h"
#include "shell/app/game_application.h"
#include "shell/audio/sound.h"

namespace {

// The stand-in title's flag for a ship that has been hit.
constexpr uint32_t SHIP_FLAGS = 0x30038;
constexpr uint16_t SHIP_HIT = 0x4000;
// A long word in BCD: loseGame clears the upper half and puts its four digits into the lower one,
// at SCORE + 2.
constexpr uint32_t SCORE = 0x31526;

}  // namespace

PlayTest::PlayTest() {
    engine::config::setFlag("standIns.ads.rewardedVideos", false);
    engine::config::setFlag("standIns.ads.interstitials", false);
    Sound::instance() = {};
    launch(onLibraryLoad);
    EXPECT_TRUE(driver->waitFor("LogoScene"));

    const auto record = [this](const char* method, Posts& posts) {
        driver->getStandIns().getBridge().define(
            java_classes::GAMES_SERVICES, method,
            [&posts](const std::string& id, int32_t value) { posts.emplace_back(id, value); });
    };
    record("postAchievement", achievements);
    record("postLeaderboard", scores);
}

void PlayTest::enterScene(Difficulty difficulty, bool fullPower) {
    // There is only one board, so an earlier play has to be gone first.
    engine::scenes().replace(engine::create<engine::Scene>());
    driver->step(2);

    const auto setting = std::make_shared<PlaySetting>();
    setting->difficulty(difficulty);
    if (fullPower) setting->fullPower();
    PlaySettingRepository{}.save(setting);
    engine::scenes().replace(engine::create<GameScene>(0));
    driver->step();
}

void PlayTest::startPlay(Difficulty difficulty, bool fullPower) {
    enterScene(difficulty, fullPower);
    waitForShip();
}

void PlayTest::waitForShip() {
    ASSERT_TRUE(driver->waitUntil(
        [this] { return shows("EmuMain") && state() == State::Play && host().getStatus().controlsActive; }));
}

// Writes the whole flag word, so the ship's other bits are cleared along with it.
void PlayTest::wreckShip() { kelemu_setWord68000Memory(SHIP_FLAGS, SHIP_HIT); }

void PlayTest::loseGame(uint16_t bcdScore) {
    const auto setScore = [bcdScore] {
        kelemu_setWord68000Memory(SCORE, 0);
        kelemu_setWord68000Memory(SCORE + 2, bcdScore);
    };
    // The score is the play's already when the game over comes, and stays it while the dialog is up.
    const auto isOver = [this, &setScore] {
        if (host().getStatus().controlsActive) wreckShip();
        if (state() == State::ContinueDialog) return true;
        setScore();
        return false;
    };
    ASSERT_TRUE(driver->waitUntil(isOver, 1200));
    // The poll that finds the dialog returns before it writes, so the score is set once more here.
    setScore();
}

void PlayTest::runOutOfBombs() {
    kelemu_setWord68000Memory(BOMB_STOCK, 0);
    ASSERT_TRUE(driver->waitFor("Button_bomb_D"));
}

void PlayTest::enterSequence(std::string_view settingKey) {
    // A zero in the list presses button_sound, any other number button_button.
    for (const int64_t symbol : engine::config::integerList(settingKey)) tap(symbol ? "button_button" : "button_sound");
}
