// The buttons that lead out of the game, with the settings that it ships with.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/config.h"
#include "tests/e2e/program_test.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

class Pages : public ProgramTest {
protected:
    // Each address that the opener is given becomes a line of the file.
    Pages() {
        const std::string opener =
            dataFolder.write("opener", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + path("opened") + "'\n");
        chmod(opener.c_str(), S_IRWXU);
        standInSettings = R"("opener": ")" + opener + R"(",)";
    }

    // The opener is not waited for, so its lines may come after the game has ended.
    Words openedOnceThereAre(size_t count) const {
        Words lines;
        eventually([&] {
            lines.clear();
            std::ifstream file{path("opened")};
            for (std::string line; std::getline(file, line);) lines.push_back(forwardedTo(line));
            return lines.size() >= count;
        });
        return lines;
    }

    // A shipped page with a query is opened through a page of no query that sends the browser on to it: where that
    // one sends it, or the address itself if it is no such page.
    static std::string forwardedTo(const std::string& address) {
        constexpr std::string_view FILE_SCHEME = "file://";
        if (!address.starts_with(FILE_SCHEME) || address.find("/halvex-pages-") == address.npos) return address;
        EXPECT_EQ(address.find('?'), address.npos) << address;
        const std::string page = engine::readTextFile(address.substr(FILE_SCHEME.size())).value_or("");
        const std::string_view REFRESH = "http-equiv=\"refresh\" content=\"0; url=";
        const size_t start = page.find(REFRESH);
        if (start == page.npos) return "no forwarding in " + address;
        const size_t from = start + REFRESH.size();
        return page.substr(from, page.find('"', from) - from);
    }

    // The address of a page among the assets, as the same assets are found from here.
    static std::string page(const std::string& name, const std::string& query = "") {
        return "file://" + engine::fullPath("pages/" + name) + query;
    }
};

TEST_F(Pages, EachButtonThatLeadsOutOfTheGameOpensAPageShippedWithIt) {
    // Where consent applies, it is asked for at the first launch, and can be taken back in the settings.
    settings = R"("device": {"language": "en", "country": "DE"},)";
    ASSERT_THAT(play("tap GdprScene/button_details\ntap GdprScene/button_agree\n" + TO_MAIN_MENU +
                     "tap button_share\ntap button_setting\nwait SettingDialog\n"
                     "tap SettingDialog/button_share\ntap SettingDialog/button_help\ntap SettingDialog/button_sns\n"
                     "tap SettingDialog/button_review\ntap SettingDialog/button_gdpr\ntap GdprScene/button_details\n"
                     "back\ntap SettingDialog/button_close\n" +
                     "tap button_easy\nwait StageMenu\ntap button_start\nwait GameScene\n"
                     "frames 150\ndrag 360 100 360 1200 40\nwait InContinueDialog 3600\ntap button_close\n"
                     "tap InReviewDialog/button_yes"),
                succeeds());

    const std::string consent = page("consent/GdprServer/aosdesc.html");
    const std::string review = page("store.html", "?id=com.varnolt.jp.Halvex");
    EXPECT_THAT(openedOnceThereAre(8),
                UnorderedElementsAreArray({consent, page("share.html"), page("share.html"), page("help/hc/en-us.html"),
                                           page("community.html"), review, consent, review}));
}

TEST_F(Pages, TheMoreGamesScreenLeadsToTheMakersPageAndToAnAppsPage) {
    servesShippedCatalogue = true;
    ASSERT_THAT(
        play(TO_MAIN_MENU +
             "tap button_more_games\nwait MoreScene 600\ntap MoreScene/button_more\ntap MoreScene/button_app\n"),
        succeeds());
    // The screen lays the apps out in a random order, and each opens a page that names it, not the page where this
    // game is reviewed. The openers are not waited for, so their lines may come in either order.
    EXPECT_THAT(openedOnceThereAre(2),
                UnorderedElementsAre(page("makers.html"), StartsWith(page("app.html", "?id=com.example.more."))));
}

// Where the shell would find the program, or empty.
std::string onPath(const std::string& program) {
    std::istringstream folders{getenv("PATH") ? getenv("PATH") : ""};
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access((folder + '/' + program).c_str(), X_OK) == 0) return folder + '/' + program;
    return {};
}

TEST_F(Pages, TheShippedOpenerIsInstalledAndOneThatIsNotIsNamedAsMissing) {
    // The game's install step brings it.
    const std::string shipped = engine::config::text("standIns.opener");
    EXPECT_NE(onPath(shipped), "") << shipped;

    standInSettings = R"("opener": "halvex-opener-that-is-not-there",)";
    const Outcome outcome =
        play(TO_MAIN_MENU + "tap button_setting\nwait SettingDialog\ntap SettingDialog/button_help");
    EXPECT_THAT(outcome, succeedsLogging(testing::AllOf(
                             HasSubstr("the page opener halvex-opener-that-is-not-there is not installed"),
                             Not(HasSubstr("help")), Not(HasSubstr("No such file")))));
}

}  // namespace
