// A play that ends while the game asks whether to continue, without an answer.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;

class ContinuePrompt : public ProgramTest {
protected:
    // A ship at the top of the screen is soon lost, and the play with it.
    inline static const std::string TO_PROMPT =
        TO_PLAY + "frames 150\ndrag 360 100 360 1200 40\nwait InContinueDialog 3600\n";
};

TEST_F(ContinuePrompt, KeepsThePlaysScoreWhenTheGameIsClosedOrKilledThere) {
    // Played alike, the play that ends by the dialog's close button gives the score to expect.
    dataFolder.write("answered-script", TO_PROMPT + "tap button_close\nwait ResultScene\n");
    // The script's end closes the game as a closed window does.
    dataFolder.write("closed-script", TO_PROMPT);
    // The second screenshot goes to a pipe that nobody reads, so the game stays in the background until it is killed.
    fs::create_directories(path("killed-out"));
    ASSERT_EQ(mkfifo(path("killed-out/02-held.png").c_str(), 0600), 0);
    dataFolder.write("killed-script", TO_PROMPT + "background\nscreenshot background\nscreenshot held\n");

    Process answered{scriptCommand("answered-script", "answered", "answered-out")};
    Process closed{scriptCommand("closed-script", "closed", "closed-out")};
    Process killed{scriptCommand("killed-script", "killed", "killed-out")};
    EXPECT_TRUE(eventually([&] { return killed.hasEnded() || fs::exists(path("killed-out/01-background.png")); }));
    killed.signal(SIGKILL);
    const Outcome killedOutcome = killed.finish();
    ASSERT_EQ(killedOutcome.exitCode, 128 + SIGKILL) << killedOutcome;
    ASSERT_THAT(closed.finish(), succeeds());
    ASSERT_THAT(answered.finish(), succeeds());

    const uint32_t playScore = storedPlayer("answered").value().highScore(Difficulty::Easy);
    ASSERT_GT(playScore, 0u);
    for (const std::string data : {"closed", "killed"}) {
        ASSERT_THAT(play(TO_START_SCREEN, data, data + "-again"), succeeds()) << data;
        const Player next = storedPlayer(data).value();
        EXPECT_EQ(next.highScore(Difficulty::Easy), playScore) << data;
        EXPECT_EQ(next.score(Difficulty::Easy), playScore) << data;
    }
}

}  // namespace
