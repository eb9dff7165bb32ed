// The fixture for tests that walk through the menus of the whole game.
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/config.h"
#include "platform/engine/system/device.h"
#include "platform/engine/widgets/button.h"
#include "services/platform/ad_interstitial.h"
#include "shell/app/game_application.h"
#include "shell/audio/sound.h"
#include "shell/scenes/result_scene.h"
#include "tests/shell/shell_test.h"
#include "tests/support/more_games_site.h"

class MenusTest : public ShellTest {
protected:
    static constexpr uint32_t STARTING_DIAMONDS = 300;
    static constexpr int FADE_FRAMES = 24;
    static constexpr engine::Color GREY{128, 128, 128};

    // No interstitial gets in the way unless a test asks for one.
    MenusTest() {
        engine::config::setFlag("standIns.ads.interstitials", false);
        for (const std::string page : {"consentServer", "helpCentre", "socialNetwork", "videoChannel", "store"})
            engine::config::setText("pages." + page, "https://" + page + "/");
        engine::config::setText("standIns.pages.share", "https://share/");
        engine::config::setText("standIns.pages.makersStore", "https://makersStore/");
        engine::config::setText("standIns.pages.otherApp", "https://otherApp/");
    }

    void launchGame() {
        quit();
        Sound::instance() = {};
        launch(onLibraryLoad);
        engine::setUrlHandler([this](const std::string& url) { pagesOpened.push_back(url); });
    }

    void launchToMainMenu() {
        launchGame();
        tap("Title/button_start");
        await("MainMenu");
    }

    // Goes there as the end of a play does.
    ResultScene& enterResultScene(ResultScene::Mode mode) {
        auto* scene = engine::create<ResultScene>(mode);
        engine::scenes().replace(scene);
        driver->step();
        return *scene;
    }

    // Serves pictures of the game's own as those of a catalogue, with a background of the screen's size.
    static MoreGamesSite serveMoreGames() {
        static const std::map<std::string, std::string> FILES{
            {"BG", "ios/menu_main/Main_menu_BG.png"},
            {"ICONBACK", "ui/panel.png"},
            {"GOTIT", "ui/icon_check.png"},
            {"MORE", "ui/icon_more.png"},
            {"START", "ui/icon_play.png"},
            {"X", "ui/icon_close.png"},
        };
        const auto picture = [](const std::string& name) {
            return engine::readTextFile("res/" + (FILES.contains(name) ? FILES.at(name) : "ui/play_bomb.png")).value();
        };
        return {engine::config::text("app.packageId"), picture};
    }

    // Taps it once the sounds before have died away, and listens.
    bool tapIsHeard(std::string_view button) {
        driver->step(120);
        tap(button);
        return hearsAnything();
    }

    void await(std::string_view path) { EXPECT_TRUE(driver->waitFor(path)) << path << " does not appear"; }
    bool isEnabled(std::string_view button) const { return driver->find<engine::Button>(button)->isEnabled(); }

    void loadInterstitial() {
        engine::config::setFlag("standIns.ads.interstitials", true);
        EXPECT_TRUE(driver->waitUntil([] { return AdInterstitialPlayer::instance().loaded(); }));
    }

    std::vector<std::string> pagesOpened;
};
