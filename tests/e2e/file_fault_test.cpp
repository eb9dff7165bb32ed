// What the game keeps of an action when one of its file calls fails, or the process dies beside one, at every call in
// turn. The game runs with a library preloaded that counts the calls under its data folder and acts at the Nth.
#include <msgpack.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/engine/base/file_utils.h"
#include "services/data/record_format.h"
#include "services/data/repositories.h"
#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;

// Every value stored, by its key, written out with what changes at each launch left out (the launch count, and the
// time of the last change of balance), so that two launches that did the same compare equal.
using Kept = std::map<std::string, std::string>;

// Names of fields that are left out, beside those above.
using LeftOut = std::vector<std::string>;

void writeOut(std::ostream& out, const msgpack::object& value, const LeftOut& leftOut);

// A value of bytes may be a record of its own, as the player that an upload sent.
void writeOutBytes(std::ostream& out, const char* bytes, size_t size, const LeftOut& leftOut) {
    try {
        const msgpack::object_handle inner = msgpack::unpack(bytes, size);
        if (inner->type == msgpack::type::MAP) return writeOut(out, *inner, leftOut);
    } catch (const std::exception&) {
    }
    out << std::string_view{bytes, size};
}

void writeOut(std::ostream& out, const msgpack::object& value, const LeftOut& leftOut) {
    if (value.type == msgpack::type::BIN) return writeOutBytes(out, value.via.bin.ptr, value.via.bin.size, leftOut);
    if (value.type != msgpack::type::MAP) {
        out << value;
        return;
    }
    out << '{';
    for (const msgpack::object_kv& pair : std::span{value.via.map.ptr, value.via.map.size}) {
        const std::string key = pair.key.type == msgpack::type::STR ? pair.key.as<std::string>() : "?";
        if (key == "play_count_" || key == "diamond_timestamp_" || std::ranges::count(leftOut, key)) continue;
        out << key << ": ";
        writeOut(out, pair.val, leftOut);
        out << ", ";
    }
    out << '}';
}

using Rows = std::map<std::string, std::string>;

// Nothing when the file cannot be read. It is read as it is: nothing in it is played back, mended or moved.
std::optional<Rows> rowsIn(const std::string& folder) {
    sqlite3* connection = nullptr;
    Rows rows;
    bool read = sqlite3_open_v2((folder + "/data/settings.db").c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    read = read && sqlite3_prepare_v2(connection, "SELECT key, value FROM settings", -1, &statement, nullptr) == 0;
    int result = SQLITE_DONE;
    while (read && (result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 1));
        rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            std::string{bytes, bytes + sqlite3_column_bytes(statement, 1)};
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    if (!read || result != SQLITE_DONE) return std::nullopt;
    return rows;
}

std::optional<Kept> keptIn(const std::string& folder, const LeftOut& leftOut = {}) {
    const std::optional<Rows> rows = rowsIn(folder);
    if (!rows) return std::nullopt;
    Kept kept;
    for (const auto& [key, value] : *rows) {
        std::ostringstream out;
        writeOutBytes(out, value.data(), value.size(), leftOut);
        kept[key] = out.str();
    }
    return kept;
}

// The values that differ from those expected.
std::string describe(const std::optional<Kept>& kept, const Kept& expected) {
    if (!kept) return "nothing readable";
    std::string text;
    for (const auto& [key, value] : *kept)
        if (!expected.contains(key) || expected.at(key) != value) text += "\n  " + key + " = " + value;
    for (const auto& [key, value] : expected)
        if (!kept->contains(key) || kept->at(key) != value) text += "\n  expected " + key + " = " + value;
    return text;
}

// What a test looks at in a stored player, worked out beforehand for each action.
struct Figures {
    uint32_t diamonds = 0;
    uint32_t earned = 0;
    bool clearedFirstStage = false;

    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& figures) {
    return out << figures.diamonds << " diamonds, " << figures.earned << " earned, first stage "
               << (figures.clearedFirstStage ? "cleared" : "not cleared");
}

struct Action {
    std::string name;
    std::string script;
    Figures before;
    Figures after;
    // Makes the folder that every run starts from, after a first launch has made its store.
    std::function<void(const std::string& folder)> prepare;
    // For the stand-ins, as members of a JSON object that each end in a comma.
    std::string cloudSettings;
    // The same for the launch that makes the store that the action starts from.
    std::string firstSettings;
    // Fields that a later step of the script changes on its own.
    LeftOut apart;
    // Whether each read of the run fails in turn too. The reads at launch are the same for every action on a healthy
    // store, so one such action is enough beside the mending one.
    bool failsEachRead = false;
    // Whether the launch after a run finds the cloud. Its upload's confirmation clears the count of grants that the
    // upload backs, and so would hide a grant whose count was lost.
    bool cloudAtRelaunch = true;
};

// A kill just before a call would leave what a kill just after the one before it leaves, so only the second is run. A
// change fails as a failing device's would, or as on a full disk; a read fails, or ends early as at the end of the
// file.
enum class Fault { FAIL, FULL_DISK, KILL_AFTER, FAIL_READ, SHORT_READ };
constexpr std::array FAULT_NAMES{"fail", "full-disk", "kill-after", "fail-read", "short-read"};
constexpr std::array<std::array<const char*, 3>, 5> FAULT_SETTINGS{{
    {"FILE_FAULTS_ACTION=fail", "FILE_FAULTS_ERRNO=5", "FILE_FAULTS_KINDS=changes"},
    {"FILE_FAULTS_ACTION=fail", "FILE_FAULTS_ERRNO=28", "FILE_FAULTS_KINDS=changes"},
    {"FILE_FAULTS_ACTION=kill-after", "FILE_FAULTS_ERRNO=5", "FILE_FAULTS_KINDS=changes"},
    {"FILE_FAULTS_ACTION=fail", "FILE_FAULTS_ERRNO=5", "FILE_FAULTS_KINDS=reads"},
    {"FILE_FAULTS_ACTION=end-early", "FILE_FAULTS_ERRNO=5", "FILE_FAULTS_KINDS=reads"},
}};

struct FaultyRun {
    long call = 0;
    Fault fault = Fault::FAIL;
    std::optional<Kept> kept;
    // Whatever was moved aside or kept apart in the data folder.
    std::vector<std::string> aside;
};

class FileFaults : public ProgramTest {
protected:
    void SetUp() override {
#ifndef FILE_FAULTS_LIBRARY
        GTEST_SKIP() << "a preloaded library would come between the sanitizers and the calls that they intercept";
#endif
        ProgramTest::SetUp();
    }

    // Each run has a folder of its own, with the data folder and the cloud copy that it starts from, and settings for
    // the launch after it with the cloud and without.
    std::string prepare(const std::string& from, const std::string& run, const std::string& cloudSettings = "") {
        const std::string folder = path(run);
        fs::create_directories(folder);
        if (!from.empty()) fs::copy(path(from), folder, fs::copy_options::recursive);
        for (const auto& [file, cloud] : {std::pair{"settings.json", "true"}, {"relaunch.json", "false"}})
            // Without the more-games screen, which the shipped catalogue would open after the logos now and then.
            dataFolder.write(run + "/" + file, R"({"standIns": {)" + cloudSettings + R"("cloud": {"available": )" +
                                                   cloud + R"(, "folder": ")" + folder +
                                                   R"(/cloud"}, "moreGames": {"catalogue": ""},
                "ads": {"interstitials": false, "rewardedVideos": false}}})");
        return folder;
    }

    // The launch after a run, with nothing preloaded.
    Words relaunch(const std::string& folder, const Action& action) {
        return launch(folder, "relaunch", {}, action.cloudAtRelaunch ? "settings.json" : "relaunch.json");
    }

    // With settings for the library, it is preloaded and looks only at the data folder's calls.
    Words launch(const std::string& folder, const std::string& script, const Words& faults,
                 const std::string& settings = "settings.json") {
        program.clear();
#ifdef FILE_FAULTS_LIBRARY
        if (!faults.empty()) program = {"LD_PRELOAD=" FILE_FAULTS_LIBRARY, "FILE_FAULTS_FOLDER=" + folder + "/data"};
#endif
        program.insert(program.end(), faults.begin(), faults.end());
        program.push_back(HALVEX_PROGRAM);
        return command({"--data", folder + "/data", "--config", folder + "/" + settings, "--offscreen", "--script",
                        path(script), "--out", folder + "/out"});
    }

    static std::optional<Figures> figuresIn(const std::string& folder) {
        const std::optional<Rows> rows = rowsIn(folder);
        const auto stored = rows ? rows->find(PlayerDefaultRepository{}.dataKey()) : Rows::const_iterator{};
        if (!rows || stored == rows->end()) return std::nullopt;
        const std::optional<Player> player = unpackRecord<Player>(engine::asBytes(stored->second));
        if (!player) return std::nullopt;
        return Figures{player->diamondCount(), player->totalDiamondCount(),
                       player->isClearedStage(Difficulty::Easy, Stage{0})};
    }

    static std::vector<std::string> asideIn(const std::string& folder) {
        std::vector<std::string> aside;
        for (const fs::directory_entry& entry : fs::directory_iterator{folder + "/data"})
            if (entry.path().filename().string().find(".damaged") != std::string::npos)
                aside.push_back(entry.path().filename());
        if (const std::optional<Kept> kept = keptIn(folder))
            for (const auto& [key, value] : *kept)
                if (key.find(".damaged") != std::string::npos) aside.push_back("the key " + key);
        return aside;
    }

    // A run without faults, followed by a launch as every faulty one is: what the store then holds, what was moved
    // aside, and the number of calls of each kind that the run made.
    std::tuple<Kept, std::vector<std::string>, long, long> countCalls(const Action& action) {
        const std::string folder = prepare(action.name + "-base", action.name + "-counted", action.cloudSettings);
        long calls[2] = {};
        for (const char* kinds : {"changes", "reads"}) {
            fs::remove_all(folder + "/data");
            fs::remove_all(folder + "/cloud");
            fs::copy(path(action.name + "-base"), folder,
                     fs::copy_options::recursive | fs::copy_options::skip_existing);
            const std::string log = folder + "/calls-" + kinds;
            const Outcome outcome =
                Process{
                    launch(folder, action.name, {"FILE_FAULTS_LOG=" + log, std::string{"FILE_FAULTS_KINDS="} + kinds})}
                    .finish();
            EXPECT_EQ(outcome.exitCode, 0) << outcome;
            EXPECT_EQ(figuresIn(folder), action.after) << kinds;
            calls[kinds[0] == 'r'] = std::ranges::count(engine::readTextFile(log).value_or(""), '\n');
        }
        EXPECT_THAT(Process{relaunch(folder, action)}.finish(), succeeds());
        return {keptIn(folder, action.apart).value_or(Kept{}), asideIn(folder), calls[0], calls[1]};
    }

    // A run for each call and fault, each followed by a launch without faults. They run side by side.
    std::vector<FaultyRun> sweep(const Action& action, long changes, long reads) {
        std::vector<FaultyRun> runs;
        for (long call = 1; call <= changes; ++call)
            for (Fault fault : {Fault::FAIL, Fault::FULL_DISK, Fault::KILL_AFTER})
                runs.push_back({call, fault, {}, {}});
        for (long call = 1; action.failsEachRead && call <= reads; ++call)
            for (Fault fault : {Fault::FAIL_READ, Fault::SHORT_READ}) runs.push_back({call, fault, {}, {}});
        std::vector<std::pair<Words, Words>> commands;
        std::vector<std::string> folders;
        for (const FaultyRun& run : runs) {
            const std::string faultName = FAULT_NAMES[static_cast<size_t>(run.fault)];
            const std::string name = action.name + "-" + faultName + "-" + std::to_string(run.call);
            folders.push_back(prepare(action.name + "-base", name, action.cloudSettings));
            Words faults{"FILE_FAULTS_AT=" + std::to_string(run.call)};
            for (const char* setting : FAULT_SETTINGS[static_cast<size_t>(run.fault)]) faults.push_back(setting);
            commands.emplace_back(launch(folders.back(), action.name, faults), relaunch(folders.back(), action));
        }

        std::atomic<size_t> next = 0;
        std::vector<std::thread> workers;
        for (unsigned worker = 0; worker < std::max(std::thread::hardware_concurrency(), 1u); ++worker) {
            workers.emplace_back([&] {
                for (size_t at; (at = next++) < runs.size();) {
                    Process{commands[at].first}.finish();
                    Process{commands[at].second}.finish();
                    runs[at].kept = keptIn(folders[at], action.apart);
                    runs[at].aside = asideIn(folders[at]);
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        return runs;
    }

    // A failed call loses nothing, and a kill leaves the action undone or done, never half done. Once a kill has
    // left it done, it is done for every later one. A failed read moves nothing aside either, beyond what the action
    // moves aside without it.
    void check(const Action& action, const Kept& before, const Kept& after, const std::vector<std::string>& aside,
               const std::vector<FaultyRun>& runs) {
        std::map<std::string, int> outcomes;
        bool committed = false;
        for (const FaultyRun& run : runs) {
            const std::string fault = FAULT_NAMES[static_cast<size_t>(run.fault)];
            const std::string where = action.name + ", " + fault + " at call " + std::to_string(run.call);
            const bool done = run.kept == after;
            const bool undone = run.kept == before;
            ++outcomes[fault + (done ? " done" : undone ? " undone" : " other")];
            if (run.fault == Fault::KILL_AFTER) {
                EXPECT_TRUE(done || (undone && !committed)) << where << ": " << describe(run.kept, after);
                committed = committed || done;
                continue;
            }
            EXPECT_TRUE(done) << where << ": " << describe(run.kept, after);
            if (run.fault == Fault::FAIL_READ || run.fault == Fault::SHORT_READ) {
                EXPECT_EQ(run.aside, aside) << where;
            }
        }
        std::cout << action.name << ": " << runs.size() << " runs;";
        for (const auto& [outcome, count] : outcomes) std::cout << ' ' << outcome << ' ' << count << ';';
        std::cout << std::endl;
    }

    void sweepThrough(const Action& action) {
        dataFolder.write(action.name, action.script);
        // The title waits for the start-up check, which may not be able to finish.
        dataFolder.write("relaunch", "wait Title 1800\n" + TO_MAIN_MENU);
        const std::string base = prepare("", action.name + "-base", action.firstSettings);
        ASSERT_THAT(Process{launch(base, "relaunch", {})}.finish(), succeeds());
        prepare("", action.name + "-base", action.cloudSettings);
        if (action.prepare) action.prepare(base);
        ASSERT_EQ(figuresIn(base), action.before);

        const auto [after, aside, changes, reads] = countCalls(action);
        ASSERT_GT(changes, 0);
        ASSERT_GT(reads, 0);
        check(action, keptIn(base, action.apart).value_or(Kept{}), after, aside, sweep(action, changes, reads));
    }
};

constexpr uint32_t STARTING_DIAMONDS = 300;
const std::string BUY_ONE_PACK = "tap button_shop\ntap button_300\nframes 30\n";

TEST_F(FileFaults, NeverLoseAPurchase) {
    // Each launch uploads the player at its start-up check, which a kill may leave unconfirmed: the upload notes are
    // the cloud's part, and the count's check covers them too.
    sweepThrough({"purchase",
                  TO_MAIN_MENU + BUY_ONE_PACK,
                  {STARTING_DIAMONDS, 0, false},
                  {STARTING_DIAMONDS + 300, 0, false},
                  {},
                  "",
                  "",
                  {"uploads_", "check_"},
                  true,
                  false});
}

TEST_F(FileFaults, NeverLoseAPurchaseMadeDuringTheStartUpCheck) {
    // The check cannot finish: every answer takes ten minutes.
    sweepThrough({"purchase-in-check",
                  "wait Title 1800\n" + TO_MAIN_MENU + BUY_ONE_PACK,
                  {STARTING_DIAMONDS, 0, false},
                  {STARTING_DIAMONDS + 300, 0, false},
                  {},
                  R"("delayMs": 600000,)",
                  "",
                  {},
                  false});
}

TEST_F(FileFaults, NeverLoseARestoreFromTheCloud) {
    Player elsewhere;
    elsewhere.addDiamond(700, false);
    // The first launch could not finish its check, so the next one restores what the cloud holds by then.
    sweepThrough({"restore",
                  "wait Title\n" + TO_MAIN_MENU,
                  {STARTING_DIAMONDS, 0, false},
                  {1000, 0, false},
                  [&](const std::string& folder) {
                      ASSERT_TRUE(engine::writeFileAtomically(folder + "/cloud/player.blob", packRecord(elsewhere)));
                  },
                  "",
                  R"("delayMs": 600000,)",
                  {},
                  false});
}

TEST_F(FileFaults, NeverLoseARowOfADamagedStoreWhileMendingIt) {
    sweepThrough({"mend",
                  "wait Title\n" + TO_MAIN_MENU,
                  {STARTING_DIAMONDS + 300, 0, false},
                  {STARTING_DIAMONDS + 300, 0, false},
                  [&](const std::string& folder) {
                      dataFolder.write("buy", TO_MAIN_MENU + BUY_ONE_PACK);
                      ASSERT_THAT(Process{launch(folder, "buy", {})}.finish(),
                                  succeedsLogging(testing::HasSubstr("product01 is handed over")));
                      // The last page of the file is the index of its keys: the rows still read, but the file
                      // checks as damaged.
                      std::string file = engine::readTextFile(folder + "/data/settings.db").value();
                      file.replace(file.size() - 4096, 4096, 4096, 'x');
                      ASSERT_TRUE(engine::writeFileAtomically(folder + "/data/settings.db", engine::asBytes(file)));
                  },
                  "",
                  "",
                  {},
                  true});
}

TEST_F(FileFaults, NeverLoseAStageClearOrPartOfIt) {
    // The first stage on easy pays 3.
    sweepThrough({"clear",
                  TO_PLAY + "wait GameScene/label_message 1800\nframes 180\n"
                            // At the top of the screen the three ships are soon lost.
                            "drag 360 100 360 1200 40\nwait InContinueDialog 3600\ntap InContinueDialog/button_close\n"
                            "tap InReviewDialog/button_no\ntap button_menu\nwait MainMenu\n",
                  {STARTING_DIAMONDS, 0, false},
                  {STARTING_DIAMONDS + 3, 3, true},
                  {},
                  "",
                  "",
                  // The review prompt after the play asks its own question.
                  {"reviewed_"},
                  false});
}

}  // namespace
