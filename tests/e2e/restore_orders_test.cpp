// What a restore from the cloud gives back, in real launches: what the player had, once.
#include <filesystem>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/record_format.h"
#include "tests/e2e/program_test.h"
#include "tests/support/store_statement.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class RestoringLaunches : public ProgramTest {
protected:
    static std::string buying(int packs) {
        std::string script = TO_MAIN_MENU + "tap button_shop\nframes 30\n";
        for (int pack = 0; pack < packs; ++pack) script += "tap button_300\nframes 30\n";
        return script;
    }

    static testing::Matcher<Outcome> buys(int packs) {
        std::vector<testing::Matcher<std::string>> lines(packs, HasSubstr("product01 is handed over"));
        return testing::AllOf(testing::Field("exitCode", &Outcome::exitCode, 0),
                              testing::Field("errorLines", &Outcome::errorLines, testing::ElementsAreArray(lines)));
    }

    uint32_t cloudDiamonds() const { return cloudPlayer().value().diamondCount(); }
};

TEST_F(RestoringLaunches, RestoreAPlayerLostFromAnInstallThatHasBeenPlayedRatherThanUploadIt) {
    ASSERT_THAT(play("wait Title", "played"), succeeds());
    ASSERT_THAT(play(buying(3), "played"), buys(3));
    ASSERT_THAT(play("wait Title", "played"), succeeds());
    ASSERT_EQ(cloudDiamonds(), 1200U);

    for (const auto& [loss, statement] : PLAYER_LOSSES) {
        const std::string data = std::string{"lost-"} + loss;
        fs::copy(path("played"), path(data), fs::copy_options::recursive);
        runOnStore(path(data + "/settings.db"), statement);
        EXPECT_THAT(play("wait Title", data),
                    succeedsLogging(HasSubstr("the stored PLAYER is missing from an install that has been played")))
            << loss;
        EXPECT_EQ(storedPlayer(data).value().diamondCount(), 1200U) << loss;
        EXPECT_EQ(cloudDiamonds(), 1200U) << loss;
    }
}

TEST_F(RestoringLaunches, GiveAnUploadThatLandedUnansweredOnceThoughALaterOneFailed) {
    ASSERT_THAT(play("wait Title"), succeeds());
    ASSERT_THAT(play(buying(1)), buys(1));
    ASSERT_EQ(cloudDiamonds(), 300U);

    // Each answer takes four seconds: sign-in and authentication end within the check's time, and the game ends at
    // the title, a second before the upload's answer would come. The upload lands as the game goes.
    standInSettings = R"("delayMs": 4000,)";
    ASSERT_THAT(play("wait Title 1800"), succeeds());
    standInSettings.clear();
    ASSERT_EQ(cloudDiamonds(), 600U);

    // A file where the cloud's folder was: the next upload fails.
    fs::rename(path("cloud"), path("cloud-kept"));
    dataFolder.write("cloud", "");
    ASSERT_THAT(play(buying(1)), succeedsLogging(HasSubstr("cannot write " + path("cloud/player.blob")),
                                                 HasSubstr("product01 is handed over")));
    fs::remove(path("cloud"));
    fs::rename(path("cloud-kept"), path("cloud"));
    ASSERT_EQ(cloudDiamonds(), 600U);
    ASSERT_EQ(storedPlayer().value().diamondCount(), 900U);

    // One flipped bit in the settings, which leaves the install unchecked.
    {
        engine::SettingsStore store{path("data/settings.db")};
        engine::Bytes settings = store.read("GAME_SETTING");
        settings.back() ^= 0x80;
        store.write("GAME_SETTING", settings);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_THAT(play("wait Title"), succeedsLogging(HasSubstr("the stored GAME_SETTING cannot be read")));
    EXPECT_EQ(storedPlayer().value().diamondCount(), 900U);
}

}  // namespace
