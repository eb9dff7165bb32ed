// What a launch keeps when the data folder's store or the names around it are not as the game left them, before it
// starts or while it runs.
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/game_setting.h"
#include "services/data/record_format.h"
#include "services/data/repositories.h"
#include "tests/e2e/program_test.h"
#include "tests/support/planted_files.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr uint32_t STARTING_DIAMONDS = 300;
const std::string BUY_ONE_PACK = "tap button_shop\ntap button_300\nframes 30\n";
const auto handedOver = HasSubstr("product01 is handed over");

// Runs each case on a thread of a few, since every one is a launch of its own.
template <class Case>
void inParallel(const std::vector<Case>& cases, const std::function<void(const Case&)>& run) {
    std::atomic<size_t> next = 0;
    std::vector<std::jthread> workers;
    for (unsigned worker = 0; worker < std::clamp(std::thread::hardware_concurrency(), 1u, 6u); ++worker)
        workers.emplace_back([&] {
            for (size_t at; (at = next++) < cases.size();) run(cases[at]);
        });
}

class Store : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // An install that has been played: a purchase, and the start-up check's records.
        ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK, "first"), succeedsLogging(handedOver));
        played = storedSetting("first").value();
        ASSERT_TRUE(played.isValidUUID());
        for (const auto& [key, value] : valuesIn("first")) keys.push_back(key);
    }

    // Read from the file's bytes, since SQLite would open what is planted beside it, and wait on a pipe there.
    engine::SettingsStore::Values valuesIn(const std::string& data) const {
        engine::SettingsStore::Values values;
        const engine::Bytes file = engine::readFile(path(data + "/settings.db")).value_or(engine::Bytes{});
        auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(file.size() + 1));
        std::ranges::copy(file, bytes);
        sqlite3* reader = nullptr;
        sqlite3_open(":memory:", &reader);
        sqlite3_deserialize(reader, "main", bytes, file.size(), file.size() + 1,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(reader, "SELECT key, value FROM settings", -1, &row, nullptr);
        while (sqlite3_step(row) == SQLITE_ROW) {
            const auto* value = static_cast<const uint8_t*>(sqlite3_column_blob(row, 1));
            values[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] =
                engine::Bytes(value, value + sqlite3_column_bytes(row, 1));
        }
        sqlite3_finalize(row);
        sqlite3_close(reader);
        return values;
    }

    std::optional<GameSetting> storedSetting(const std::string& data) const {
        return unpackRecord<GameSetting>(
            engine::SettingsStore{path(data + "/settings.db")}.read(GameSettingRepository{}.dataKey()));
    }

    // A copy of the played install, under the name given.
    std::string copyOfPlayed(const std::string& data) const {
        fs::copy(path("first"), path(data), fs::copy_options::recursive);
        return path(data + "/settings.db");
    }

    // Buys a pack, and then holds the game at a screenshot while `change` is done, before it buys another if
    // `buysAfter`. The second screenshot goes to a pipe, where the game waits.
    Outcome playChanging(const std::string& data, const std::function<void()>& change, bool buysAfter) const {
        const std::string out = data + "-out";
        fs::create_directories(path(out));
        EXPECT_EQ(mkfifo(path(out + "/02-held.png").c_str(), 0600), 0);
        dataFolder.write(data + "-script", TO_MAIN_MENU + BUY_ONE_PACK + "screenshot bought\nscreenshot held\n" +
                                               (buysAfter ? "tap button_300\nframes 30\n" : ""));
        Process game{scriptCommand(data + "-script", data, out)};
        EXPECT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path(out + "/01-bought.png")); })) << data;
        change();
        std::ifstream{path(out + "/02-held.png")}.ignore(std::numeric_limits<std::streamsize>::max());
        return game.finish();
    }

    // Nothing that the played install held or that the launch bought is missing.
    void expectAllKept(const std::string& data, unsigned packsBought, const std::string& where) const {
        const std::optional<Player> player = storedPlayer(data);
        EXPECT_EQ(player ? player->diamondCount() : 0, STARTING_DIAMONDS + 300 * (1 + packsBought)) << where;
        EXPECT_EQ(storedSetting(data), played) << where;
        const engine::SettingsStore::Values values = valuesIn(data);
        for (const std::string& key : keys) EXPECT_TRUE(values.contains(key)) << where << ": " << key;
    }

    GameSetting played;
    std::vector<std::string> keys;
};

TEST_F(Store, KeepsAPurchaseInADataFolderReachedThroughALink) {
    fs::create_directories(path("real/data"));
    fs::create_directory_symlink(path("real/data"), path("linked-data"));
    fs::create_directory_symlink(path("real"), path("linked-above"));
    for (const std::string data : {"linked-data", "linked-above/data"}) {
        ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK, data), succeedsLogging(handedOver)) << data;
        EXPECT_EQ(storedPlayer(data).value().diamondCount(), STARTING_DIAMONDS + 300) << data;
        fs::remove_all(path("real/data"));
        fs::create_directories(path("real/data"));
    }
}

TEST_F(Store, KeepsEverythingWhenTheStoreIsChangedWhileTheGameRuns) {
    // Another install's store, whose values must not come back.
    ASSERT_THAT(play(TO_MAIN_MENU, "other"), succeeds());
    const auto cutTo = [](uintmax_t size) {
        return [size](const std::string& store) { fs::resize_file(store, size); };
    };
    const std::pair<const char*, std::function<void(const std::string&)>> changes[] = {
        {"emptied", cutTo(0)},
        {"zeroed",
         [](auto& store) {
             const std::string zeros(fs::file_size(store), '\0');
             std::ofstream{store, std::ios::in | std::ios::out | std::ios::binary}.write(zeros.data(), zeros.size());
         }},
        {"cut short", cutTo(4096)},
        {"deleted", [](auto& store) { fs::remove(store); }},
        {"replaced",
         [&](auto& store) { fs::copy_file(path("other/settings.db"), store, fs::copy_options::overwrite_existing); }},
    };
    std::vector<std::pair<size_t, bool>> cases;
    for (size_t change = 0; change < std::size(changes); ++change)
        for (const bool buysAfter : {false, true}) cases.emplace_back(change, buysAfter);
    inParallel<std::pair<size_t, bool>>(cases, [&](const auto& which) {
        const auto& [name, change] = changes[which.first];
        const std::string data =
            std::string{"changed-"} + std::to_string(which.first) + (which.second ? "-bought" : "");
        const std::string where = std::string{name} + (which.second ? ", then a purchase" : "");
        const std::string store = copyOfPlayed(data);
        const Outcome outcome = playChanging(
            data, [&] { change(store); }, which.second);
        if (which.second)
            EXPECT_THAT(outcome, succeedsLogging(handedOver, handedOver)) << where;
        else
            EXPECT_THAT(outcome, succeedsLogging(handedOver)) << where;
        expectAllKept(data, which.second ? 2 : 1, where);
    });
}

TEST_F(Store, OpensNothingPlantedBesideTheStoreAndTouchesNothingOutside) {
    const std::string outside = path("outside");
    const std::string named = path("named");
    const std::pair<const char*, std::function<void(const std::string&)>> kinds[] = {
        {"a journal naming a file outside",
         [&](auto& at) { ASSERT_TRUE(engine::writeFileAtomically(at, engine::asBytes(journalNaming(named)))); }},
        {"a hard link to a file outside", [&](auto& at) { fs::create_hard_link(outside, at); }},
        {"a pipe", [](auto& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](auto& at) { fs::create_directory(at); }},
        {"a socket", [](auto& at) { makeSocket(at); }},
        {"a link to a file outside", [&](auto& at) { fs::create_symlink(outside, at); }},
    };
    dataFolder.write("outside", "outside");
    dataFolder.write("named", "named");
    struct Case {
        size_t kind;
        const char* side;
        bool whileRunning;
    };
    std::vector<Case> cases;
    for (size_t kind = 0; kind < std::size(kinds); ++kind)
        for (const char* side : {"-journal", "-wal", "-shm"})
            for (const bool whileRunning : {false, true}) cases.push_back({kind, side, whileRunning});
    inParallel<Case>(cases, [&](const Case& planted) {
        const auto& [name, make] = kinds[planted.kind];
        const std::string where =
            std::string{name} + " at " + planted.side + (planted.whileRunning ? " while" : " before");
        const std::string data =
            "planted-" + std::to_string(planted.kind) + planted.side + (planted.whileRunning ? "-while" : "");
        const std::string at = copyOfPlayed(data) + planted.side;
        if (!planted.whileRunning) make(at);
        const Outcome outcome = playChanging(
            data,
            [&] {
                if (planted.whileRunning) make(at);
            },
            true);
        // Only a journal that the launch finds is looked at, and one that names other files is moved aside.
        if (planted.kind == 0 && planted.side == std::string_view{"-journal"} && !planted.whileRunning)
            EXPECT_THAT(outcome, succeedsLogging(HasSubstr("names other files to delete"), handedOver, handedOver));
        else
            EXPECT_THAT(outcome, succeedsLogging(handedOver, handedOver)) << where;
        expectAllKept(data, 2, where);
        EXPECT_EQ(engine::readTextFile(outside), "outside") << where;
        EXPECT_EQ(engine::readTextFile(named), "named") << where;
    });
}

TEST_F(Store, SavesUnderADataFolderOfAThousandBytes) {
    std::string data = "long";
    while (path(data).size() < 1000) data += "/" + std::string(100, 'd');
    ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK, data), succeedsLogging(handedOver));
    ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK, data), succeedsLogging(handedOver));
    EXPECT_EQ(storedPlayer(data).value().diamondCount(), STARTING_DIAMONDS + 600);
}

TEST_F(Store, PlaysBackOnceTheJournalThatAnEarlierBuildLeftWhenItWasKilled) {
    // An earlier build's write cut short: the file partly written, and the journal that undoes it.
    const std::string store = copyOfPlayed("earlier");
    const std::string writing = copyOfPlayed("writing");
    sqlite3* writer = nullptr;
    sqlite3_open(writing.c_str(), &writer);
    for (const char* sql : {"PRAGMA cache_size = 1", "BEGIN", "UPDATE settings SET value = zeroblob(100000)"})
        ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    fs::copy_file(writing, store, fs::copy_options::overwrite_existing);
    fs::copy_file(writing + "-journal", store + "-journal");
    sqlite3_close(writer);

    ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK, "earlier"),
                succeedsLogging(HasSubstr("was played back into a copy"), handedOver));
    expectAllKept("earlier", 1, "after the journal");
    EXPECT_FALSE(fs::exists(store + "-journal"));
}

}  // namespace
