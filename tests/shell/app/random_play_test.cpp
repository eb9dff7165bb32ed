// A player who does anything at any time. For a long run, under the sanitizers, choose a seed:
//   HALVEX_SOAK_SEED=7 build/asan/bin/screens-tests --gtest_filter='*RandomPlay*'
#include <cstdlib>
#include <random>
#include <set>

#include "tests/shell/menus_test.h"

namespace {

using namespace engine;

constexpr int SHORT_RUN_MOVES = 150;
constexpr int LONG_RUN_MOVES = 5000;
constexpr int MOVES_BETWEEN_ESCAPES = 75;
constexpr int ESCAPE_ATTEMPTS = 300;

struct Device {
    const char* language;
    const char* country;
};

std::ostream& operator<<(std::ostream& out, const Device& device) { return out << device.country; }

void collectButtons(const Node& node, std::vector<const Button*>& buttons) {
    const auto* button = dynamic_cast<const Button*>(&node);
    if (button && button->acceptsTouches()) buttons.push_back(button);
    for (const RefPtr<Node>& child : node.getChildren()) collectButtons(*child, buttons);
}

class RandomPlay : public MenusTest, public testing::WithParamInterface<Device> {
protected:
    void makeMove() {
        struct Move {
            int weight;
            void (RandomPlay::*make)();
        };
        static constexpr Move MOVES[]{
            {36, &RandomPlay::tapButton},  {8, &RandomPlay::tapTwoButtons},   {10, &RandomPlay::tapAnywhere},
            {10, &RandomPlay::drag},       {6, &RandomPlay::moveOtherFinger}, {10, &RandomPlay::pressBack},
            {4, &RandomPlay::resize},      {5, &RandomPlay::visitBackground}, {3, &RandomPlay::draw},
            {5, &RandomPlay::headForPlay}, {2, &RandomPlay::courtDisaster},   {1, &RandomPlay::changeFortune},
        };
        if (driver->hasEnded() || below(1000) == 0) launchGame();
        int lot = below(100);
        const Move* move = MOVES;
        while ((lot -= move->weight) >= 0) ++move;
        (this->*move->make)();

        // Most faults lie in what follows at once, but some screens need time.
        driver->step(below(2) ? below(3) : below(40));
    }

    // Whether buttons and the Back key still lead to another scene, or out of the game.
    bool canLeaveScene() {
        driver->touchUp({}, OTHER_FINGER);
        const std::string scene = sceneName();
        for (int attempt = 0; attempt < ESCAPE_ATTEMPTS; ++attempt) {
            if (driver->hasEnded() || sceneName() != scene) return true;
            below(4) ? tapButton() : pressBack();
            driver->step(10);
        }
        return false;
    }

    static std::string sceneName() { return scenes().getRunningScene()->getName(); }

    std::mt19937 random;

private:
    static constexpr int OTHER_FINGER = 1;

    int below(size_t limit) { return static_cast<int>(random() % limit); }
    Point anywhere() { return {static_cast<float>(below(721)), static_cast<float>(below(1281))}; }

    // Covered buttons count too.
    Point anyButton() {
        std::vector<const Button*> buttons;
        for (const Node* root : scenes().getRoots())
            if (root->isRunning()) collectButtons(*root, buttons);
        if (buttons.empty()) return anywhere();
        const Button& button = *buttons[below(buttons.size())];
        return button.toView(button.getSize().centre());
    }

    void tapButton() { driver->tapAt(anyButton()); }
    void tapAnywhere() { driver->tapAt(anywhere()); }
    void pressBack() { driver->pressBack(); }
    void draw() { driver->screenshot(); }

    void tapTwoButtons() {
        const Point first = anyButton();
        const Point second = anyButton();
        driver->touchDown(first, 2);
        driver->touchDown(second, 3);
        driver->touchUp(first, 2);
        driver->touchUp(second, 3);
    }

    void drag() {
        const Point from = anywhere();
        const Point to = anywhere();
        driver->drag(from, to, 1 + below(10));
    }

    // It stays down while other things happen.
    void moveOtherFinger() {
        driver->touchUp(otherFinger, OTHER_FINGER);
        otherFinger = anyButton();
        driver->touchDown(otherFinger, OTHER_FINGER);
    }

    void resize() {
        const size_t longest = below(4) ? 900 : 8;
        driver->resize({1.0f + below(longest), 1.0f + below(longest)});
        draw();
    }

    void visitBackground() {
        driver->goToBackground();
        driver->step(below(20));
        if (below(4) == 0) driver->skipTime(std::chrono::hours{1});
        driver->returnToForeground();
    }

    // Left to chance, a run would spend nearly all its time in the menus' dialogs.
    void headForPlay() {
        for (const char* button : {"button_close", "button_easy", "button_start", "button_continue"}) {
            if (shows(button)) driver->tap(button);
            driver->step(FADE_FRAMES + 1);
        }
    }

    void courtDisaster() {
        if (!shows("GameScene") || shows("button_close")) return;
        driver->step(60);
        driver->drag({360, 100}, {360, 1200}, 20);
        driver->waitFor("InContinueDialog", 1200);
    }

    void changeFortune() { setDiamonds(below(2) ? 0 : 500); }

    Point otherFinger;
};

TEST_P(RandomPlay, NeitherCrashesNorGetsStuck) {
    const char* seed = std::getenv("HALVEX_SOAK_SEED");
    random.seed((seed ? std::atoi(seed) : 0) << 8 | GetParam().country[0]);
    config::setText("device.language", GetParam().language);
    config::setText("device.country", GetParam().country);
    config::setFlag("standIns.ads.interstitials", true);
    const MoreGamesSite site = serveMoreGames();
    launchGame();

    std::set<std::string> visited;
    for (int move = 1; move <= (seed ? LONG_RUN_MOVES : SHORT_RUN_MOVES); ++move) {
        makeMove();
        visited.insert(sceneName());
        if (move % MOVES_BETWEEN_ESCAPES != 0) continue;
        ASSERT_TRUE(canLeaveScene()) << "stuck in " << sceneName() << " after move " << move;
    }
    EXPECT_THAT(visited, testing::IsSupersetOf({"MainMenu", "StageMenu", "GameScene"}));
}

INSTANTIATE_TEST_SUITE_P(, RandomPlay, testing::Values(Device{"en", "US"}, Device{"ko", "KR"}, Device{"de", "DE"}));

}  // namespace
