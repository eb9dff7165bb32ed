/*
 * Checks the thin layers between the game and the platform: ids of achievements and leaderboards,
 * the question of consent, localised scene files and the web pages that are opened. Most tests
 * replace a Java method with a lambda that records its arguments or gives a chosen answer, set the
 * configuration, and then call the service. What was recorded is compared in order, so a call too
 * many fails a test as surely as a missing one.
 */
#include <set>

#include "platform/engine/system/device.h"
#include "services/platform/external_transition.h"
#include "services/platform/gdpr_manager.h"
#include "services/platform/localization.h"
#include "tests/services/services_test.h"

namespace {

using GamesServices = ServicesTest;

TEST_F(GamesServices, PostsUnderTheConfiguredIds) {
    engine::config::setText("gamesServices.achievements.Clear3rdStageInVeryHardLevel", "a4");
    engine::config::setText("gamesServices.achievements.ClearVeryHardLevel2Times", "a12");
    engine::config::setText("gamesServices.leaderboards.HighScoreRankingHard", "l2");
    std::vector<std::string> posts;
    for (const std::string method : {"postAchievement", "postLeaderboard"}) {
        // The method's name is captured by value, because the loop's variable is gone when the
        // lambda is called.
        javaSide.define(java_classes::GAMES_SERVICES, method, [&posts, method](const std::string& id, int value) {
            posts.push_back(method + " " + id + " " + std::to_string(value));
        });
    }

    PlayCenter center;
    // Achievements 13 and -1 and leaderboard 4 must post nothing at all, so three posts remain
    // from six calls.
    for (const int achievement : {4, 12, 13, -1}) center.sendAchievement(PlayCenter::Achievements{achievement}, 100);
    for (const int leaderboard : {2, 4}) center.sendLeaderboard(PlayCenter::Leaderboards{leaderboard}, 123450);
    EXPECT_THAT(posts, ElementsAre("postAchievement a4 100", "postAchievement a12 100", "postLeaderboard l2 123450"));
}

TEST_F(GamesServices, EveryAchievementAndLeaderboardHasAnIdOfItsOwn) {
    // A set, so two entries that shared an id would bring the count below 17.
    std::set<std::string> ids;
    for (const char* method : {"postAchievement", "postLeaderboard"})
        javaSide.define(java_classes::GAMES_SERVICES, method, [&](const std::string& id, int) { ids.insert(id); });
    for (int value = 0; value < 13; ++value) {
        PlayCenter::instance().sendAchievement(PlayCenter::Achievements{value}, 0);
        PlayCenter::instance().sendLeaderboard(PlayCenter::Leaderboards{value}, 0);
    }
    // An empty id is not an id, and must not be counted as one.
    ids.erase("");
    EXPECT_EQ(ids.size(), 17U);
}

class Consent : public ServicesTest {
protected:
    // Starts the services anew with Java reporting the given country, and returns whether the
    // player would be asked. Whatever was saved before is kept, so successive calls act as
    // launches by the same player.
    bool isAskedForIn(const std::string& country) {
        javaSide.define(java_classes::CONSENT, "gdpr_getCountry", [country] { return country; });
        relaunch();
        manager.init();
        return manager.needGdprConsent();
    }

    GdprManager& manager = GdprManager::getInstance();
};

// Case does not matter and the rest of the text is ignored: "fr-CA" counts as FR, but "en-GB"
// counts as EN and is not covered. A single letter, the word null and an empty text match no
// country.
TEST_F(Consent, AppliesByTheFirstTwoLettersOfTheCountry) {
    for (const char* country : {"AT", "de", "Gb", "NO", "fr-CA"}) EXPECT_TRUE(isAskedForIn(country)) << country;
    for (const char* country : {"US", "CH", "en-GB", "D", "null", "NULL", ""})
        EXPECT_FALSE(isAskedForIn(country)) << country;
}

TEST_F(Consent, TheAnswerTravelsWithThePlayer) {
    // Called only for the launch it makes. The agreement given next must hold through later
    // launches in other countries, until it is withdrawn.
    isAskedForIn("DE");
    manager.setAgree();
    for (const char* country : {"DE", "US", "FR"}) EXPECT_FALSE(isAskedForIn(country)) << country;
    manager.setDisAgree();
    EXPECT_TRUE(isAskedForIn("FR"));
}

using SceneFiles = ServicesTest;

// The variant is used only when the language is Korean and the file is one of the two that have
// it. Any other path comes back unchanged.
TEST_F(SceneFiles, TwoHaveKoreanVariants) {
    const std::array<const char*, 3> cases[] = {
        {"ko", "scene/menu_main.csb", "scene/menu_main_kr.csb"},
        {"ko", "scene/menu_stage.csb", "scene/menu_stage_kr.csb"},
        {"ko", "scene/menu_title.csb", "scene/menu_title.csb"},
        {"ja", "scene/menu_main.csb", "scene/menu_main.csb"},
    };
    for (const auto& [language, path, localised] : cases) {
        engine::config::setText("device.language", language);
        EXPECT_EQ(CSLocalizeMap::localize(path), localised);
    }
}

class Pages : public ServicesTest {
protected:
    Pages() {
        const auto open = [this](const std::string& url) { opened.push_back(url); };
        // The consent page is opened through Java and the other pages through the engine. One
        // recorder serves both, so the list keeps the order of the calls.
        engine::setUrlHandler(open);
        javaSide.define(java_classes::CONSENT, "gdpr_openUrl", open);
    }
    // The handler holds the fixture's address and must not outlive it.
    ~Pages() override { engine::setUrlHandler(nullptr); }

    static void openAll() {
        ExternalTransition::showHelp();
        ExternalTransition::showFacebook();
        ExternalTransition::showYoutube();
        ExternalTransition::showReview();
        GdprManager::getInstance().goDetailView();
    }

    std::vector<std::string> opened;
};

TEST_F(Pages, OpenAtTheirConfiguredAddressesOrNotAtAll) {
    // The result is false when the text has been accepted. Every address is empty here, and an
    // empty address must open nothing, not a page made of the fixed parts alone.
    ASSERT_FALSE(engine::config::overrideFromJson(R"({"pages": {
        "helpCentre": "", "socialNetwork": "", "videoChannel": "", "store": "", "consentServer": ""}})"));
    openAll();
    EXPECT_THAT(opened, IsEmpty());

    ASSERT_FALSE(engine::config::overrideFromJson(R"({"app": {"packageId": "our.game"}, "pages": {
        "helpCentre": "help.test/", "socialNetwork": "https://social.test/us", "videoChannel": "https://video.test/us",
        "store": "https://store.test/?id=", "consentServer": "http://consent.test:81"}})"));
    openAll();
    EXPECT_THAT(opened,
                ElementsAre("https://help.test/hc/en-us", "https://social.test/us", "https://video.test/us",
                            "https://store.test/?id=our.game", "http://consent.test:81/GdprServer/aosdesc.html"));
}

TEST_F(Pages, HelpFollowsTheDevicesLanguageAndNotTheEngines) {
    engine::config::setText("pages.helpCentre", "help.test");
    // The engine is set to Korean, so a help page chosen by the engine's language would show up as
    // "ko" in the rows that expect "en-us".
    engine::config::setText("device.language", "ko");
    for (const auto& [language, page] : {std::pair{"ko"s, "ko"s}, {"KO-kr", "ko"}, {"k", "en-us"}, {"ja", "en-us"}}) {
        javaSide.define(java_classes::MAIN_ACTIVITY, "getLanguage", [code = language] { return code; });
        ExternalTransition::showHelp();
        EXPECT_EQ(opened.back(), "https://help.test/hc/" + page);
    }
}

}  // namespace
