#include <filesystem>
#include <set>
#include <thread>

#include "tests/services/services_test.h"
#include "tests/support/disk_limit.h"
#include "tests/support/more_games_site.h"

namespace {

class MoreGames : public ServicesTest, protected MoreGamesSite {
protected:
    using Icons = std::array<_IconInfo, MoreManager::ICONS_SHOWN>;

    // Each picture holds its own name.
    MoreGames() : MoreGamesSite("our.game", std::identity{}) { engine::config::setText("device.language", "en"); }

    static void announce(const char* package = "our.game", bool deny = false) {
        std::thread{[=] { notices::NativeMoreSet("AOS_PACKAGE", "png", "DE", package, "", true, deny); }}.join();
    }

    // Returns the first two checks.
    static std::pair<bool, bool> request(const char* package = "our.game", bool deny = false) {
        announce(package, deny);
        runUntilHttpIsIdle();
        return {manager().isMoreViewOk(), manager().isMoreViewOk()};
    }

    // Runs the flow up to its `count`th request, which the test has stalled.
    void runUntilRequest(size_t count) {
        while (server.requests().size() < count) {
            engine::runMainThreadQueue();
            std::this_thread::yield();
        }
    }

    static MoreManager& manager() { return MoreManager::getInstance(); }

    static constexpr std::pair ALWAYS{true, true};
    static constexpr std::pair ONLY_LATER{false, true};
    static constexpr std::pair NEVER{false, false};
    static constexpr size_t CATALOGUES = 2;
    static constexpr size_t PICTURES = 6 + 12;

    Icons icons;
    _MoreEtcImgInfo extra;
};

TEST_F(MoreGames, DownloadsThePicturesAndMarksInstalledApps) {
    notices::NativeInstallPackage("APP3");
    ASSERT_EQ(request(), ALWAYS);
    manager().getIconlist(icons, extra);

    std::vector<std::string> ids;
    for (const _IconInfo& icon : icons) {
        ids.push_back(icon.id);
        EXPECT_EQ(icon.picture, folder.path(icon.id + ".png"));
        EXPECT_EQ(engine::readTextFile(icon.picture), icon.id);
        EXPECT_EQ(icon.flag, icon.id == "app3");
    }
    EXPECT_THAT(ids, testing::UnorderedElementsAreArray(numbered(12)));
    EXPECT_THAT(extra, testing::FieldsAre(folder.path("BG.png"), folder.path("GOTIT.png"), folder.path("ICONBACK.png"),
                                          folder.path("MORE.png"), folder.path("START.png"), folder.path("X.png"), "",
                                          ElementsAre("", "")));

    relaunch();
    EXPECT_EQ(request(), ALWAYS);
    EXPECT_EQ(server.requests().size(), 2 * CATALOGUES + PICTURES) << "Pictures on disk are reused.";
}

TEST_F(MoreGames, KoreanAndJapaneseHaveBuiltInPictures) {
    request();
    for (const auto& [language, country, number] : {std::tuple{"ko", "korea"s, "1.png"}, {"ja", "japan", "2.png"}}) {
        engine::config::setText("device.language", language);
        manager().getIconlist(icons, extra);
        const std::string at = "varnolt/moregames/" + country + "/";
        EXPECT_THAT(extra,
                    testing::FieldsAre(folder.path("BG.png"), at + "gotit_" + number, folder.path("ICONBACK.png"),
                                       at + "more_" + number, at + "start_" + number, folder.path("X.png"),
                                       at + "title_v" + number,
                                       ElementsAre(at + "ad_install_0_" + number, at + "ad_install_1_" + number)));
    }
}

TEST_F(MoreGames, EveryAppOfALongListGetsItsTurn) {
    publish(numbered(15));
    request();
    std::set<std::string> seen;
    for (int visit = 0; visit < 20; ++visit) {
        time.advance(1s);
        manager().getIconlist(icons, extra);
        for (const _IconInfo& icon : icons) seen.insert(icon.id);
    }
    EXPECT_EQ(seen.size(), 15U);
}

TEST_F(MoreGames, OnlyTheFirstCheckHeedsRateAndDenial) {
    EXPECT_EQ(request("our.game", true), ONLY_LATER);
    publish(numbered(12), 0);
    EXPECT_EQ(request(), ONLY_LATER);

    publish(numbered(12));
    announce();
    engine::runMainThreadQueue();
    EXPECT_FALSE(manager().isMoreViewOk()) << "A new request starts over.";
    runUntilHttpIsIdle();
    EXPECT_TRUE(manager().isMoreViewOk());
}

TEST_F(MoreGames, StaysNotReadyUnlessEverythingArrives) {
    EXPECT_EQ(request("unlisted.game"), NEVER);
    EXPECT_EQ(server.requests().size(), 1U);

    server.serve("/img/app5.png", "gone", 404);
    EXPECT_EQ(request(), NEVER);
    EXPECT_FALSE(engine::fileExists(folder.path("app5.png")));

    std::vector<std::string> apps = numbered(11);
    publish(apps);
    EXPECT_EQ(request(), NEVER);

    apps.push_back(".hidden");
    publish(apps);
    EXPECT_EQ(request(), NEVER);
    EXPECT_FALSE(engine::fileExists(folder.path(".hidden.png")));

    manager().getIconlist(icons, extra);
    EXPECT_EQ(icons[0].id + extra.background, "");
}

TEST_F(MoreGames, ANoticeWithUnknownOrMissingValuesIsIgnored) {
    notices::NativeMoreSet("OTHER", "png", "DE", "our.game", "", true, false);
    notices::NativeMoreSet("AOS_PACKAGE", "gif", "DE", "our.game", "", true, false);
    notices::NativeMoreSet("AOS_PACKAGE", "png", "DE", std::nullopt, "", true, false);
    notices::NativeMoreSet("AOS_PACKAGE", "png", "DE", "our.game", std::nullopt, true, false);
    runUntilHttpIsIdle();
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(MoreGames, APictureThatDoesNotFitOnTheDiskLeavesNoHalf) {
    server.serve("/img/app5.png", std::string(2'000'000, 'x'));
    {
        const DiskLimit limit{1'000'000};
        EXPECT_EQ(request(), NEVER);
    }
    EXPECT_FALSE(engine::fileExists(folder.path("app5.png")));
    EXPECT_EQ(request(), ALWAYS);
}

TEST_F(MoreGames, APictureThatVanishesOnTheWayIsNoticed) {
    request();
    std::filesystem::remove(folder.path("app5.png"));
    server.stall("/img/app5.png");
    announce();
    runUntilRequest(2 * CATALOGUES + PICTURES + 1);
    std::filesystem::remove(folder.path("app7.png"));
    server.release("/img/app5.png");
    runUntilHttpIsIdle();
    EXPECT_FALSE(manager().isMoreViewOk());
}

TEST_F(MoreGames, APictureListedTwiceDoesNotClearTheInstalledMarks) {
    std::vector<std::string> apps = numbered(11);
    publish(apps);
    request();

    apps.back() = "twice";
    apps.push_back("twice");
    publish(apps);
    notices::NativeInstallPackage("twice");
    ASSERT_EQ(request(), ALWAYS);
    manager().getIconlist(icons, extra);
    for (const _IconInfo& icon : icons) EXPECT_EQ(icon.flag, icon.id == "twice") << icon.id;
}

TEST_F(MoreGames, RepliesToAnEarlierRequestOrManagerAreIgnored) {
    const std::function<void()> interruptions[] = {[] { announce("unlisted.game"); }, MoreManager::closeInstance};
    for (const auto& interrupt : interruptions) {
        server.stall("/a.json");
        const size_t before = server.requests().size();
        announce();
        runUntilRequest(before + CATALOGUES);
        interrupt();
        engine::runMainThreadQueue();
        server.release("/a.json");
        runUntilHttpIsIdle();
        EXPECT_FALSE(manager().isMoreViewOk());
        EXPECT_FALSE(engine::fileExists(folder.path("BG.png")));
    }
}

}  // namespace
