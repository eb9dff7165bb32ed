// What a launch keeps when the data folder's store or the names around it are not as the game left them.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/game_setting.h"
#include "services/data/record_format.h"
#include "services/data/repositories.h"
#include "tests/e2e/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr uint32_t STARTING_DIAMONDS = 300;
const std::string BUY_ONE_PACK = "tap button_shop\ntap button_300\nframes 30\n";
const auto handedOver = HasSubstr("product01 is handed over");

class Store : public ProgramTest {
protected:
    std::optional<GameSetting> storedSetting(const std::string& data) const {
        return unpackRecord<GameSetting>(
            engine::SettingsStore{path(data + "/settings.db")}.read(GameSettingRepository{}.dataKey()));
    }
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

TEST_F(Store, WritesEverythingAgainToAStoreDeletedWhileTheGameRuns) {
    ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK), succeedsLogging(handedOver));
    const GameSetting setting = storedSetting("data").value();
    ASSERT_TRUE(setting.isValidUUID());

    // The second screenshot goes to a pipe, where the game waits while the file is deleted.
    fs::create_directories(path("held"));
    ASSERT_EQ(mkfifo(path("held/02-held.png").c_str(), 0600), 0);
    dataFolder.write("script",
                     TO_MAIN_MENU + BUY_ONE_PACK + "screenshot bought\nscreenshot held\ntap button_300\nframes 30\n");
    Process game{scriptCommand("script", "data", "held")};
    ASSERT_TRUE(eventually([&] { return game.hasEnded() || fs::exists(path("held/01-bought.png")); }));
    fs::remove(path("data/settings.db"));
    std::ifstream{path("held/02-held.png")}.ignore(std::numeric_limits<std::streamsize>::max());
    EXPECT_THAT(game.finish(), succeedsLogging(handedOver, handedOver,
                                               HasSubstr("settings.db was deleted or replaced while the game ran")));

    EXPECT_EQ(storedPlayer().value().diamondCount(), STARTING_DIAMONDS + 900);
    EXPECT_EQ(storedSetting("data"), setting);
    ASSERT_THAT(play(TO_MAIN_MENU), succeeds());
    EXPECT_EQ(storedSetting("data").value().uuid(), setting.uuid());
}

// A rollback journal with no pages in it that names a super-journal at its end, which SQLite would delete.
std::string journalNaming(const std::string& superJournal) {
    const std::string magic{"\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8};
    std::string journal = magic;
    const auto number = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) journal += static_cast<char>(value >> shift);
    };
    // The count of pages, a nonce, the pages that the file had, the sector and the page size.
    for (const uint32_t field : {0u, 0u, 1u, 512u, 4096u}) number(field);
    journal.resize(512);
    // The page number that marks the name, the name, its length and its checksum.
    number(0x40000000 / 4096 + 1);
    journal += superJournal;
    number(superJournal.size());
    uint32_t sum = 0;
    for (const char c : superJournal) sum += static_cast<unsigned char>(c);
    number(sum);
    return journal + magic;
}

TEST_F(Store, MovesAsideWhatIsNoFileOfItsOwnBesideItAndTouchesNothingOutside) {
    ASSERT_THAT(play(TO_MAIN_MENU + BUY_ONE_PACK, "first"), succeedsLogging(handedOver));
    const std::string outside = path("outside");
    const std::pair<const char*, std::function<void(const std::string& store)>> cases[] = {
        {"a folder at -wal", [](auto& store) { fs::create_directory(store + "-wal"); }},
        {"a link out at -wal", [&](auto& store) { fs::create_symlink(outside, store + "-wal"); }},
        {"a hard link at -wal", [&](auto& store) { fs::create_hard_link(outside, store + "-wal"); }},
        {"a journal naming a file outside",
         [&](auto& store) {
             ASSERT_TRUE(engine::writeFileAtomically(store + "-journal", engine::asBytes(journalNaming(outside))));
         }},
    };
    int number = 0;
    for (const auto& [name, make] : cases) {
        const std::string data = "data-" + std::to_string(++number);
        fs::copy(path("first"), path(data));
        dataFolder.write("outside", "outside");
        make(path(data + "/settings.db"));

        const Outcome outcome = play(TO_MAIN_MENU + BUY_ONE_PACK, data);
        EXPECT_EQ(outcome.exitCode, 0) << name << '\n' << outcome;
        EXPECT_EQ(storedPlayer(data).value().diamondCount(), STARTING_DIAMONDS + 600) << name;
        EXPECT_EQ(engine::readTextFile(outside), "outside") << name;
    }
}

}  // namespace
