// What the game keeps of an action when one of its file calls fails, or the process dies beside one, at every call in
// turn. The game runs with a library preloaded that counts the calls under its data folder and acts at the Nth.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "platform/engine/base/file_utils.h"
#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;

// What the sweep looks at in a stored player.
struct Kept {
    uint32_t diamonds = 0;
    uint32_t earned = 0;
    bool clearedFirstStage = false;

    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& kept) {
    return out << kept.diamonds << " diamonds, " << kept.earned << " earned, first stage "
               << (kept.clearedFirstStage ? "cleared" : "not cleared");
}

struct Action {
    std::string name;
    std::string script;
    Kept before;
    Kept after;
};

// A kill just before a call would leave what a kill just after the one before it leaves, so only the second is run.
enum class Fault { FAIL, KILL_AFTER };
constexpr std::array FAULTS{Fault::FAIL, Fault::KILL_AFTER};
constexpr std::array<const char*, FAULTS.size()> FAULT_NAMES{"fail", "kill-after"};

struct FaultyRun {
    long call = 0;
    Fault fault = Fault::FAIL;
    std::optional<Kept> kept;
};

class FileFaults : public ProgramTest {
protected:
    void SetUp() override {
#ifndef FILE_FAULTS_LIBRARY
        GTEST_SKIP() << "a preloaded library would come between the sanitizers and the calls that they intercept";
#endif
        ProgramTest::SetUp();
    }

    // Each run has a folder of its own, with the data folder and the cloud copy that it starts from.
    std::string prepare(const std::string& from, const std::string& run) {
        const std::string folder = path(run);
        fs::create_directories(folder);
        if (!from.empty()) fs::copy(path(from), folder, fs::copy_options::recursive);
        // Without the shipped catalogue, whose screen would come between the logos and the title from the second
        // launch on.
        dataFolder.write(run + "/settings.json", R"({"standIns": {"cloud": {"folder": ")" + folder + R"(/cloud"},
            "ads": {"interstitials": false, "rewardedVideos": false}, "moreGames": {"catalogue": ""}}})");
        return folder;
    }

    // With settings for the library, it is preloaded and looks only at the data folder's calls.
    Words launch(const std::string& folder, const std::string& script, const Words& faults) {
        program.clear();
#ifdef FILE_FAULTS_LIBRARY
        if (!faults.empty()) program = {"LD_PRELOAD=" FILE_FAULTS_LIBRARY, "FILE_FAULTS_FOLDER=" + folder + "/data/"};
#endif
        program.insert(program.end(), faults.begin(), faults.end());
        program.push_back(HALVEX_PROGRAM);
        return command({"--data", folder + "/data", "--config", folder + "/settings.json", "--offscreen", "--script",
                        path(script), "--out", folder + "/out"});
    }

    std::optional<Kept> keptIn(const std::string& folder) const {
        const std::optional<Player> player = storedPlayer(fs::relative(folder, path("")).string() + "/data");
        if (!player) return std::nullopt;
        return Kept{player->diamondCount(), player->totalDiamondCount(),
                    player->isClearedStage(Difficulty::Easy, Stage{0})};
    }

    // The number of calls that a run without faults makes.
    long countCalls(const Action& action) {
        const std::string folder = prepare(action.name + "-base", action.name + "-counted");
        const std::string log = folder + "/calls";
        const Outcome outcome = Process{launch(folder, action.name, {"FILE_FAULTS_LOG=" + log})}.finish();
        EXPECT_EQ(outcome.exitCode, 0) << outcome;
        EXPECT_EQ(keptIn(folder), action.after);
        const std::string calls = engine::readTextFile(log).value_or("");
        return std::ranges::count(calls, '\n');
    }

    // A run for each call and fault, each followed by a launch without faults. They run side by side.
    std::vector<FaultyRun> sweep(const Action& action, long calls) {
        std::vector<FaultyRun> runs;
        for (long call = 1; call <= calls; ++call)
            for (Fault fault : FAULTS) runs.push_back({call, fault, {}});
        std::vector<std::pair<Words, Words>> commands;
        std::vector<std::string> folders;
        for (const FaultyRun& run : runs) {
            const std::string name =
                action.name + "-" + FAULT_NAMES[static_cast<size_t>(run.fault)] + "-" + std::to_string(run.call);
            folders.push_back(prepare(action.name + "-base", name));
            const Words faulty =
                launch(folders.back(), action.name,
                       {"FILE_FAULTS_AT=" + std::to_string(run.call),
                        std::string{"FILE_FAULTS_ACTION="} + FAULT_NAMES[static_cast<size_t>(run.fault)]});
            commands.emplace_back(faulty, launch(folders.back(), "relaunch", {}));
        }

        std::atomic<size_t> next = 0;
        std::vector<std::thread> workers;
        for (unsigned worker = 0; worker < std::max(std::thread::hardware_concurrency(), 1u); ++worker) {
            workers.emplace_back([&] {
                for (size_t at; (at = next++) < runs.size();) {
                    Process{commands[at].first}.finish();
                    Process{commands[at].second}.finish();
                    runs[at].kept = keptIn(folders[at]);
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        return runs;
    }

    // A failed call loses nothing, and a kill leaves the action undone or done, never half done. Once a kill has
    // left it done, it is done for every later one.
    void check(const Action& action, const std::vector<FaultyRun>& runs) {
        std::map<std::string, int> outcomes;
        bool committed = false;
        for (const FaultyRun& run : runs) {
            const std::string fault = FAULT_NAMES[static_cast<size_t>(run.fault)];
            const std::string where = action.name + ", " + fault + " at call " + std::to_string(run.call);
            const bool done = run.kept == action.after;
            const bool undone = run.kept == action.before;
            ++outcomes[fault + (done ? " done" : undone ? " undone" : " other")];
            if (run.fault == Fault::FAIL) {
                EXPECT_TRUE(done) << where << ": " << testing::PrintToString(run.kept);
                continue;
            }
            EXPECT_TRUE(done || (undone && !committed)) << where << ": " << testing::PrintToString(run.kept);
            committed = committed || done;
        }
        std::cout << action.name << ": " << runs.size() / FAULTS.size() << " calls swept, " << runs.size() << " runs;";
        for (const auto& [outcome, count] : outcomes) std::cout << ' ' << outcome << ' ' << count << ';';
        std::cout << std::endl;
    }

    void sweepThrough(const Action& action) {
        dataFolder.write(action.name, action.script);
        dataFolder.write("relaunch", TO_MAIN_MENU);
        const std::string base = prepare("", action.name + "-base");
        ASSERT_THAT(Process{launch(base, "relaunch", {})}.finish(), succeeds());
        ASSERT_EQ(keptIn(base), action.before);

        const long calls = countCalls(action);
        ASSERT_GT(calls, 0);
        check(action, sweep(action, calls));
    }
};

constexpr uint32_t STARTING_DIAMONDS = 300;

TEST_F(FileFaults, NeverLoseAPurchase) {
    sweepThrough({"purchase",
                  TO_MAIN_MENU + "tap button_shop\ntap button_300\nframes 30\n",
                  {STARTING_DIAMONDS, 0, false},
                  {STARTING_DIAMONDS + 300, 0, false}});
}

TEST_F(FileFaults, NeverLoseAStageClearOrPartOfIt) {
    // The first stage on easy pays 3.
    sweepThrough({"clear",
                  TO_PLAY + "wait GameScene/label_message 1800\nframes 180\n"
                            // At the top of the screen the three ships are soon lost.
                            "drag 360 100 360 1200 40\nwait InContinueDialog 3600\ntap InContinueDialog/button_close\n"
                            "tap InReviewDialog/button_no\ntap button_menu\nwait MainMenu\n",
                  {STARTING_DIAMONDS, 0, false},
                  {STARTING_DIAMONDS + 3, 3, true}});
}

}  // namespace
