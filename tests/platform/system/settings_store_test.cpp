/*
 * Drives a SettingsStore against a real database file in a temporary folder and judges it by what
 * reached the disk, mostly by opening a second store on the same path. The usual course is to
 * plant bytes, a strange file or a fault, then write and flush, and then compare the values and
 * whatever lies beside the database. DiskLimit, FailingOpens and FailingReads act while they live,
 * so the inner scopes and the resets of optionals decide which flush meets the fault and which one
 * has to recover from it. Much also hangs on when a store is destroyed, since closing stores what
 * is still pending.
 */
#include "platform/engine/system/settings_store.h"

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "tests/support/disk_limit.h"
#include "tests/support/failing_opens.h"
#include "tests/support/failing_reads.h"
#include "tests/support/planted_files.h"
#include "tests/support/temporary_data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class Store : public testing::Test {
protected:
    // The store closes on return, so a later load starts from the file and not from values held in
    // memory. A failed ASSERT_TRUE leaves this helper only; the calling test goes on.
    void save(const std::string& key, const Bytes& value) const {
        SettingsStore store{path};
        store.write(key, value);
        ASSERT_TRUE(store.flush());
    }
    // Opens a store for this one read, so the answer comes from the disk. A key that is not there
    // gives empty Bytes, the same as a stored empty value.
    Bytes load(const std::string& key) const { return SettingsStore{path}.read(key); }

    // Spoils the file's last page, which is the index of the keys, and returns what the file then holds.
    std::string spoilTheIndex() {
        // Counts on pages of 4096 bytes and a file of at least one page: with a shorter one the
        // subtraction would wrap and replace would throw.
        std::string file = readTextFile(path).value();
        file.replace(file.size() - 4096, 4096, 4096, 'x');
        folder.write("settings.db", file);
        return file;
    }

    // Must stay above path, which is initialised from it; members are built in the order of their
    // declaration.
    TemporaryDataFolder folder;
    const std::string path = folder.path("settings.db");
};

TEST_F(Store, KeepsAnyBytesUnderAnyKey) {
    // Zero bytes inside and at the end of a value, a key that would be SQL if it were pasted into
    // a statement, an empty key and an empty value.
    const std::pair<std::string, Bytes> cases[] = {
        {"PLAYER", {0x89, 0, 0xFF, 0}}, {"'); DROP TABLE settings; --", {1}}, {"", {2}}, {"empty", {}}};
    // Gives each key another value first, so that the second pass has to overwrite. Without it the
    // empty value could not be told from a key that was never stored.
    for (const auto& [key, value] : cases) save(key, {9});
    for (const auto& [key, value] : cases) save(key, value);
    for (const auto& [key, value] : cases) EXPECT_EQ(load(key), value) << key;
    EXPECT_EQ(load("absent"), Bytes{});
}

TEST_F(Store, IsSharedBetweenThreads) {
    // Both threads write and flush the same shared store at once, each under its own key. The
    // loads below open the fixture's path, so they also require the shared store to keep its file
    // there.
    const auto count = [](const std::string& key) {
        for (uint8_t value = 1; value <= 10; ++value) {
            SettingsStore::shared().write(key, Bytes{value});
            SettingsStore::shared().flush();
        }
    };
    { std::jthread one{count, "one"}, two{count, "two"}; }
    EXPECT_EQ(load("one"), Bytes{10});
    EXPECT_EQ(load("two"), Bytes{10});
}

// Saves ever higher numbers, each as two values of several pages, and reports each to the pipe once it is flushed.
[[noreturn]] void saveUntilKilled(const std::string& path, uint8_t number, int pipe) {
    SettingsStore store{path};
    for (;;) {
        // Wraps from 255 to 0, which the parent's comparison allows for.
        ++number;
        // Both keys get the same number before one flush, so a file in which they differ would
        // show half a flush. At 20,000 bytes a value fills nearly five pages of 4096, which gives
        // a kill something to interrupt.
        for (const char* key : {"a", "b"}) store.write(key, Bytes(20'000, number));
        // _exit leaves without running the destructors and exit handlers that the child inherited
        // from the test process by fork.
        if (!store.flush() || write(pipe, &number, 1) != 1) _exit(1);
    }
}

TEST_F(Store, WhatWasFlushedSurvivesAKillAtAnyMoment) {
    // Carried from round to round: each child goes on from the number the file was last seen to
    // hold.
    uint8_t number = 0;
    for (int round = 0; round < 30; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveUntilKilled(path, number, ends[1]);
        // The parent has to give up its own writing end, or the pipe would never report its end
        // after the child's death and the draining loop below would wait for ever.
        close(ends[1]);

        // Waits for the first report, so that at least one flush of this child is complete before
        // the kill.
        ASSERT_EQ(read(ends[0], &number, 1), 1);
        // The delay grows from 0 to 29 * 137 = 3973 microseconds over the rounds, which moves the
        // kill to different points of the child's writing.
        usleep(round * 137);
        kill(child, SIGKILL);
        // Once the child is reaped nothing writes to the file any more. The pipe still holds the
        // reports made before the kill, and the last of them is the number that must have
        // survived.
        waitpid(child, nullptr, 0);
        while (read(ends[0], &number, 1) == 1) continue;
        close(ends[0]);

        // The kill may have come between a flush and its report.
        const Bytes value = load("a");
        // If 7 was the last report, the file may hold 7 or 8. After 255 the sum 256 is cut to the
        // byte 0, as the child's own counter is.
        ASSERT_TRUE(value == Bytes(20'000, number) || value == Bytes(20'000, number + 1)) << "round " << round;
        ASSERT_TRUE(load("b") == value) << "round " << round;
        // Takes the number from the file and not from the pipe: if 8 was stored but only 7
        // reported, the next child must start from 8 for the comparison to hold.
        number = value[0];
    }
    EXPECT_FALSE(fileExists(path + ".damaged"));
}

TEST_F(Store, WhatAFullDiskRefusedIsStoredByTheNextFlush) {
    // Room for nothing, for part of the new file, and for all of it but the value.
    for (const rlim_t room : {0, 5000, 40'000}) {
        // Puts the small value back, since the round before left the large one under the same key.
        save("key", {1});
        const Bytes large(100'000, 7);
        {
            SettingsStore store{path};
            {
                // The limit ends before the store does, so the same store, with its refused values
                // still in memory, meets a disk with room again.
                const DiskLimit limit{room};
                store.write("key", large);
                EXPECT_FALSE(store.flush()) << room;
                // Another writer's flush must not take the earlier failure for its own success.
                store.write("other", Bytes{3});
                EXPECT_FALSE(store.flush()) << room;
            }
            // A second store sees the old value whole, while the one that could not flush answers
            // with the newer value it still holds.
            EXPECT_EQ(load("key"), Bytes{1}) << room;
            EXPECT_EQ(store.read("key"), large) << room;
            // Only this key is written after the limit is gone, yet the flush must also carry the
            // two that were refused.
            store.write("later", Bytes{2});
            EXPECT_TRUE(store.flush()) << room;
        }
        for (const auto& [key, value] : {std::pair<std::string, Bytes>{"key", large}, {"other", {3}}, {"later", {2}}})
            EXPECT_EQ(load(key), value) << room << ' ' << key;
    }
}

TEST_F(Store, AFlushWhoseFolderCannotBeSyncedPromisesNothing) {
    SettingsStore store{path};
    store.write("key", Bytes{1});
    {
        // The new name outlasts a power cut only once the folder has reached the disk.
        std::string parent = folder.path();
        // Takes off the trailing separator, so that FailingOpens is given the folder's name
        // itself.
        parent.pop_back();
        const FailingOpens failing{parent, FailingOpens::ALL};
        EXPECT_FALSE(store.flush());
    }
    // Nothing is written between the two flushes. The second may succeed only by finishing what
    // the first could not confirm.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(load("key"), Bytes{1});
}

TEST_F(Store, ClosingStoresTheNewestOfWhatAFullDiskRefused) {
    save("key", {1});
    {
        SettingsStore store{path};
        // Lifted before the store closes.
        const DiskLimit limit{0};
        // Locals are destroyed in reverse order, so the limit, declared after the store, is gone
        // when the store's destructor writes. Declared the other way round, the destructor would
        // still meet the full disk and {3} would not be stored.
        store.write("key", Bytes{2});
        EXPECT_FALSE(store.flush());
        store.write("key", Bytes{3});
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.read("key"), Bytes{3});
    }
    // Two refused values were pending for one key; {3} shows that the later one counts and that
    // {2} does not come back.
    EXPECT_EQ(load("key"), Bytes{3});
}

TEST_F(Store, KeepsAsideTheFirstAndTheLatestDamagedFiles) {
    // Each launch finds the file damaged again.
    for (int launch = 1; launch <= 6; ++launch) {
        // The launch number at the end tells the copies apart, so the checks below can match each
        // name with its content.
        folder.write("settings.db",
                     "Not a database, though long enough to be taken for one: " + std::to_string(launch));
        testing::internal::CaptureStderr();
        save("key", {1});
        // The first copy has no number and the second is -2. The count goes on to -6 although -2
        // and -3 are gone by the end, so a higher number means a later copy.
        const std::string aside = launch == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(launch);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(aside)) << launch;
        // This load opens the file once more and must find it sound: another copy here would push
        // the numbering of the next launch out of step.
        EXPECT_EQ(load("key"), Bytes{1}) << launch;
    }
    // Four of the six remain: the first, which is nearest to the original data, and the three
    // latest.
    for (const auto& [copy, launch] :
         {std::pair{".damaged", 1}, {".damaged-4", 4}, {".damaged-5", 5}, {".damaged-6", 6}})
        EXPECT_THAT(readTextFile(path + copy).value_or(""), testing::EndsWith(": " + std::to_string(launch))) << copy;
    for (const char* gone : {".damaged-2", ".damaged-3"}) EXPECT_FALSE(fs::exists(path + gone)) << gone;
}

TEST_F(Store, WhatIsReadableInADamagedFileIsKept) {
    save("key", {1, 2, 3});
    // The value itself lies outside the spoilt page, so it can still be read although the index
    // that leads to its key cannot.
    const std::string file = spoilTheIndex();

    EXPECT_EQ(load("key"), (Bytes{1, 2, 3}));
    // The copy must match the damaged file byte for byte, spoilt page included, and not be a
    // mended version of it.
    EXPECT_EQ(readTextFile(path + ".damaged"), file);
    // Loading again must neither lose the value nor set a second copy aside.
    EXPECT_EQ(load("key"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(path + ".damaged-2"));
}

TEST_F(Store, ADamagedFileIsReplacedOnlyOnceItsBytesAreKeptAside) {
    // Nothing of it reads, so there is room on the disk for a new file but not for a copy of it.
    const std::string file = "Not a database, though long enough to be taken for one" + std::string(100'000, '.');
    folder.write("settings.db", file);
    {
        // Held in an optional so that it can be lifted while the store lives. 50,000 bytes are
        // enough for a new database but not for a copy of the file, which is over 100,000.
        std::optional<DiskLimit> limit{std::in_place, 50'000};
        SettingsStore store{path};
        store.write("later", Bytes{4});
        EXPECT_FALSE(store.flush());
        // The refused flush has left the damaged file under its own name, as its bytes are not yet
        // kept anywhere else.
        EXPECT_EQ(readTextFile(path), file);
        limit.reset();
        // The flush that follows has to set the old file aside and store both this value and the
        // one refused before.
        store.write("last", Bytes{5});
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(readTextFile(path + ".damaged"), file);
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"later", {4}}, {"last", {5}}})
        EXPECT_EQ(load(key), value) << key;
}

TEST_F(Store, ASpoiltTableNameIsNotTakenForANewFile) {
    save("key", {1});
    std::string file = readTextFile(path).value();
    // SQLite's schema record holds the type and the name of the table next to each other, so the
    // text found is "table" followed by "settings". Skipping 5 letters lands on the first letter
    // of the name, which becomes "Settings". A store that looked only for the exact name would see
    // a file without its table and start afresh.
    file[file.find("tablesettings") + 5] = 'S';
    folder.write("settings.db", file);
    EXPECT_EQ(load("key"), Bytes{1});
}

TEST_F(Store, ReadsASettingsTableOnlyAndNoMoreThanTheFileHolds) {
    // Another program's file under the name: a view that never ends, and a value that is worked out as a gigabyte.
    for (const char* schema :
         {"CREATE VIEW settings AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
          "SELECT 'key' AS key, x'01' AS value FROM n",
          "CREATE TABLE settings (key TEXT, value BLOB GENERATED ALWAYS AS (zeroblob(1000000000)));"
          "INSERT INTO settings (key) VALUES ('key')"}) {
        // Each schema needs a new file, as the one before it has already defined settings.
        fs::remove(path);
        sqlite3* other = nullptr;
        sqlite3_open(path.c_str(), &other);
        // Querying the view would not return at all, and the generated column is worked out when
        // it is read, so a file of a few pages would ask for a gigabyte of memory.
        ASSERT_EQ(sqlite3_exec(other, schema, nullptr, nullptr, nullptr), SQLITE_OK) << schema;
        sqlite3_close(other);
        const SettingsStore store{path};
        EXPECT_EQ(store.read("key"), Bytes{}) << schema;
        // Tells the caller that the empty answer above does not prove the key was never stored.
        EXPECT_TRUE(store.mayHaveLostValues()) << schema;
    }
}

TEST_F(Store, WritesAFileThatSqliteReadsWithEveryValueAndACountOfItsWrites) {
    // Reads SQLite's file change counter, kept at offset 24 of the header with its highest byte
    // first: the bytes 0, 0, 1, 2 give 258. Each byte that is shifted is widened first, so that
    // the shifts work on unsigned 32-bit numbers.
    const auto counted = [&] {
        const Bytes file = readFile(path).value();
        return uint32_t{file[24]} << 24 | uint32_t{file[25]} << 16 | uint32_t{file[26]} << 8 | file[27];
    };
    {
        SettingsStore store{path};
        store.write("a", Bytes{1});
        ASSERT_TRUE(store.flush());
        // The starting count does not matter; what is required is that one more flush raises it by
        // exactly one, which is how other SQLite connections notice a change.
        const uint32_t first = counted();
        store.write("b", Bytes{2, 0, 3});
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(counted(), first + 1);
    }

    sqlite3* reader = nullptr;
    // SQLite itself reads the file here, so the result does not rest on the store understanding
    // its own output.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, Bytes> rows;
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(reader, "SELECT key, value FROM settings", -1, &row, nullptr);
    while (sqlite3_step(row) == SQLITE_ROW) {
        // SQLite owns this memory and may reuse it at the next step, so the bytes are copied into
        // the map at once. Their length comes from sqlite3_column_bytes, because {2, 0, 3} would
        // end too soon if a zero closed it.
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(row, 1));
        rows[reinterpret_cast<const char*>(sqlite3_column_text(row, 0))] =
            Bytes(bytes, bytes + sqlite3_column_bytes(row, 1));
    }
    sqlite3_finalize(row);
    sqlite3_close(reader);
    EXPECT_EQ(rows, (std::map<std::string, Bytes>{{"a", {1}}, {"b", {2, 0, 3}}}));
}

TEST_F(Store, AStoreThatIsOnlyReadLeavesTheFolderAsItIs) {
    // Asking for a key where there is no file gives an empty value and must not create one.
    EXPECT_EQ(load("key"), Bytes{});
    EXPECT_FALSE(fs::exists(path));
    save("key", {1});
    const auto written = fs::last_write_time(path);
    // Lets enough time pass for a rewrite to show as a later modification time, even where file
    // times advance in coarse steps.
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    EXPECT_EQ(load("key"), Bytes{1});
    EXPECT_EQ(fs::last_write_time(path), written);
}

TEST_F(Store, SavesUnderAFolderOfAnyLength) {
    // Beyond what SQLite opens, which is 512 bytes, and below what the system takes.
    std::string deep = folder.path();
    while (deep.size() < 1000) deep += std::string(60, 'd') + "/";
    // Each round adds 61 characters, so the folder's path ends between 1000 and 1060 long. Nothing
    // in this test creates the nested folders; the flush must do it.
    const std::string file = deep + "settings.db";
    {
        SettingsStore store{file};
        store.write("key", Bytes{1});
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(SettingsStore{file}.read("key"), Bytes{1});
}

TEST_F(Store, KeepsAsideEachValueOnceAndNeverOverAnEarlierCopy) {
    // The first two rows share one file, since equal bytes are kept once. The third differs and
    // takes -2. The fourth matches the first again and must return to the first name, not open a
    // -3.
    const std::string name = path + ".PLAYER.damaged";
    const std::pair<Bytes, std::string> rows[] = {
        {{0xC1}, name}, {{0xC1}, name}, {{0xC1, 0xC1}, name + "-2"}, {{0xC1}, name}};
    SettingsStore store{path};
    for (const auto& [value, file] : rows) {
        EXPECT_EQ(store.keepAside("PLAYER", value).place, file);
        EXPECT_EQ(readFile(file), value) << file;
    }
    // A key cannot lead out of the folder, and the bytes of a query value are kept as they are.
    EXPECT_EQ(store.keepAside("../PLAYER", Bytes{1}).place, path + "..._PLAYER.damaged");
    // Dash, dots, underscore and tilde stand as they are, while the byte E9 becomes an underscore.
    // In the key before it the slash did, so "../PLAYER" turned into ".._PLAYER", a plain name in
    // the same folder.
    EXPECT_EQ(store.keepAside("a-b.c_d~e\xE9", Bytes{1}).place, path + ".a-b.c_d~e_.damaged");
}

TEST_F(Store, PassesOverWhateverElseIsAtACopysName) {
    const std::string name = path + ".PLAYER.damaged";
    // Holds the very bytes that are to be kept, so a store that followed the link at -2 would take
    // it for an earlier copy and return that name.
    folder.write("elsewhere", "\xC1");
    // Opening a pipe for reading waits until someone writes, so a store that opened it in the
    // ordinary way to compare its bytes would hang here.
    ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.path("elsewhere"), name + "-2");
    std::filesystem::create_directory(name + "-3");

    SettingsStore store{path};
    // The pipe, the link and the folder take up the first three names, which leaves -4.
    EXPECT_EQ(store.keepAside("PLAYER", Bytes{0xC1}).place, name + "-4");
    EXPECT_EQ(readFile(name + "-4"), Bytes{0xC1});
    EXPECT_TRUE(std::filesystem::is_symlink(name + "-2"));
}

TEST_F(Store, KeepsAsideInItselfWhatNoFileCanHoldAndStoresItWithWhatReplacesIt) {
    {
        SettingsStore store{path};
        store.write("GDPR", Bytes{0xC1});
        ASSERT_TRUE(store.flush());
        {
            // With no room for any file the copy has to go into the store itself, under a key made
            // from the damaged one.
            const DiskLimit limit{0};
            for (const auto& [value, key] :
                 {std::pair{Bytes{0xC1}, "GDPR.damaged"}, {{0xC1}, "GDPR.damaged"}, {{0xC1, 0xC1}, "GDPR.damaged-2"}}) {
                // The numbering follows the rule for files: equal bytes share GDPR.damaged and the
                // longer value takes GDPR.damaged-2. The problem names the file that could not be
                // written.
                const SettingsStore::Aside aside = store.keepAside("GDPR", value);
                EXPECT_EQ(aside.place, path + ", under the key " + key);
                EXPECT_THAT(aside.problem, testing::HasSubstr(path + ".GDPR.damaged"));
            }
            store.write("GDPR", Bytes{2});
            EXPECT_FALSE(store.flush());
        }
        // On disk the damaged value still stands and its copy is not there yet. Both change in the
        // same later flush, so there is no moment at which the file holds neither.
        EXPECT_EQ(load("GDPR"), Bytes{0xC1});
        EXPECT_EQ(load("GDPR.damaged"), Bytes{});
        EXPECT_TRUE(store.flush());
    }
    // Room on the disk does not bring the file back: the copies remain under their keys, where the
    // loop below finds them.
    EXPECT_FALSE(fileExists(path + ".GDPR.damaged"));
    for (const auto& [key, value] :
         {std::pair<std::string, Bytes>{"GDPR", {2}}, {"GDPR.damaged", {0xC1}}, {"GDPR.damaged-2", {0xC1, 0xC1}}})
        EXPECT_EQ(load(key), value) << key;
}

TEST_F(Store, MovesADamagedFileAsideWithoutReplacingWhatIsAtItsName) {
    const std::string aside = path + ".damaged";
    // The link leads nowhere, so a check that follows links would call the name free, and a plain
    // rename would then replace the link.
    std::filesystem::create_symlink(folder.path("nowhere"), aside);
    folder.write("settings.db", "Not a database, though long enough to be taken for one.");
    save("key", {1});
    EXPECT_TRUE(std::filesystem::is_symlink(aside));
    EXPECT_THAT(readTextFile(aside + "-2").value_or(""), testing::StartsWith("Not a database"));
    EXPECT_EQ(load("key"), Bytes{1});
}

TEST_F(Store, MovesWhatIsNoFileInPlaceOfItsFileAsideUnopenedAndStoresAfresh) {
    // Stays empty throughout; its size is checked later to show that nothing was written through
    // the link.
    folder.write("elsewhere", "");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"link", [&] { fs::create_symlink(folder.path("elsewhere"), path); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(path); }},
        {"socket", [&] { makeSocket(path); }},
    };
    for (const auto& [name, make] : cases) {
        // From the second case on, a database and the thing moved aside are left over from the
        // case before, and both names must be free.
        fs::remove(path);
        fs::remove(path + ".damaged");
        make();
        // symlink_status looks at the link itself and not at its target, so the type recorded here
        // can be compared after the move.
        const fs::file_type made = fs::symlink_status(path).type();
        {
            SettingsStore store{path};
            EXPECT_TRUE(store.mayHaveLostValues()) << name;
            store.write("key", Bytes{1});
            EXPECT_TRUE(store.flush()) << name;
        }
        // The same type at the new name means that the thing itself was moved and not a copy of
        // its contents.
        EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), made) << name;
        EXPECT_EQ(fs::file_size(folder.path("elsewhere")), 0U) << name;
        EXPECT_EQ(SettingsStore{path}.read("key"), Bytes{1}) << name;
    }
}

TEST_F(Store, MovesAFolderPutInPlaceOfItsFileWhileItRunsAsideAndStoresAfresh) {
    // Or with nothing more to store, as when the game closes right after.
    for (const bool writesAfter : {true, false}) {
        // remove_all is needed because the folder set aside in the first round has a file in it.
        fs::remove_all(path);
        fs::remove_all(path + ".damaged");
        {
            SettingsStore store{path};
            store.write("first", Bytes{1});
            ASSERT_TRUE(store.flush());
            fs::remove(path);
            fs::create_directory(path);
            // A folder with something in it cannot be replaced by renaming a file onto it, so the
            // store has to move it out of the way.
            folder.write("settings.db/inside", "inside");
            // Without this write nothing new is pending, and the destructor alone has to notice
            // that the file is gone and store "first" again.
            if (writesAfter) {
                store.write("second", Bytes{2});
                EXPECT_TRUE(store.flush());
            }
        }
        // The file that held this value was removed, so it can only have come from the running
        // store's memory.
        EXPECT_EQ(load("first"), Bytes{1}) << writesAfter;
        EXPECT_EQ(load("second"), writesAfter ? Bytes{2} : Bytes{}) << writesAfter;
        EXPECT_EQ(readTextFile(path + ".damaged/inside"), "inside") << writesAfter;
    }
}

TEST_F(Store, NeverWritesThroughAFileWithOtherNames) {
    save("key", {1});
    const std::string outside = folder.path("elsewhere");
    // Both names now lead to one file. Writing into it in place would change what the other name
    // shows, so the store has to put a new file under its own name.
    fs::create_hard_link(path, outside);
    const std::string before = readTextFile(outside).value();
    save("key", {2});
    EXPECT_EQ(readTextFile(outside), before);
    EXPECT_EQ(load("key"), Bytes{2});
}

TEST_F(Store, ReadsThatFailOrEndEarlyAreTriedAgainAndNeverTakenForDamage) {
    // More than one read's worth, so that a read can fail halfway through.
    const SettingsStore::Values values{{"a", Bytes(30'000, 1)}, {"b", Bytes(30'000, 2)}, {"c", Bytes(30'000, 3)}};
    for (const auto& [key, value] : values) save(key, value);
    int reads = 0;
    {
        // Starts at a read that does not come and spoils none, so the guard only counts the reads
        // of one undisturbed load.
        const FailingReads counting{path, INT_MAX, 0};
        SettingsStore{path}.read("a");
        reads = FailingReads::seen();
    }
    // Makes sure that the loops below also reach reads in the middle of the file.
    ASSERT_GT(reads, 2);
    // Each read of the first attempt, once and then two in a row.
    for (const auto fault : {FailingReads::FAIL, FailingReads::END_EARLY})
        for (const int times : {1, 2})
            for (int from = 1; from <= reads; ++from) {
                // With from = 2 and times = 2 the second and third reads are spoilt and later ones
                // go through, so the fault can also hit the start of another attempt.
                const FailingReads failing{path, from, times, fault};
                const SettingsStore store{path};
                for (const auto& [key, value] : values)
                    EXPECT_EQ(store.read(key), value) << fault << ' ' << from << ' ' << key;
                // A fault that passed must leave no trace: neither the flag for lost values nor a
                // copy of a sound file set aside as damaged.
                EXPECT_FALSE(store.mayHaveLostValues()) << fault << ' ' << from;
                EXPECT_FALSE(fs::exists(path + ".damaged")) << fault << ' ' << from;
            }
}

TEST_F(Store, AFileWhoseReadsKeepFailingIsOutOfReachAndNothingHalfReadStandsForIt) {
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"a", Bytes(40'000, 1)}, {"b", Bytes(40'000, 2)}})
        save(key, value);
    // The file takes two reads and a third that finds its end, which only a failure can spoil.
    for (const auto& [fault, from] : {std::pair{FailingReads::FAIL, 1},
                                      {FailingReads::FAIL, 2},
                                      {FailingReads::FAIL, 3},
                                      {FailingReads::END_EARLY, 1},
                                      {FailingReads::END_EARLY, 2}}) {
        const std::string where = std::to_string(fault) + " from " + std::to_string(from);
        // From the chosen read on the fault does not end, so trying again cannot help until the
        // optional is reset.
        std::optional<FailingReads> failing{std::in_place, path, from, INT_MAX, fault};
        SettingsStore store{path};
        EXPECT_TRUE(store.mayHaveLostValues()) << where;
        // "a" lies in a file that may have been read in part, yet the store must answer with
        // nothing rather than with a piece of it.
        EXPECT_EQ(store.read("a"), Bytes{}) << where;
        EXPECT_EQ(store.read("b"), Bytes{}) << where;
        store.write("c", Bytes{3});
        // Refused although the disk has room: a new file made now would replace values the store
        // has not been able to read.
        EXPECT_FALSE(store.flush()) << where;
        failing.reset();
        // The file can be read again, so this flush takes in its values and adds "c". From then on
        // the same store also answers for "a".
        EXPECT_TRUE(store.flush()) << where;
        EXPECT_EQ(store.read("a"), Bytes(40'000, 1)) << where;
        EXPECT_FALSE(fs::exists(path + ".damaged")) << where;
        EXPECT_EQ(load("c"), Bytes{3}) << where;
    }
}

TEST_F(Store, MendsAFileChangedUnderItAtTheNextFlushOrWhenItCloses) {
    const std::string other = folder.path("other.db");
    // Takes size by value, because the function it returns outlives the argument.
    const auto cutTo = [&](uintmax_t size) { return [&, size] { fs::resize_file(path, size); }; };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"deleted", [&] { fs::remove(path); }},
        {"replaced", [&] { fs::rename(other, path); }},
        {"emptied", cutTo(0)},
        {"cut short", cutTo(4096)},
        {"zeroed", [&] { folder.write("settings.db", std::string(fs::file_size(path), '\0')); }},
    };
    // Or with nothing more to store, as when the game closes right after.
    for (const bool writesAfter : {true, false})
        for (const auto& [name, change] : cases) {
            fs::remove(path);
            {
                // Made anew for each case, as "replaced" moves this file away. Its one key shows
                // later whether the store took over the contents of a stranger's file.
                SettingsStore theirs{other};
                theirs.write("theirs", Bytes{9});
                ASSERT_TRUE(theirs.flush());
            }
            // Capturing goes on past the end of the store's scope, so it also covers what the
            // destructor might print.
            testing::internal::CaptureStderr();
            {
                SettingsStore store{path};
                // Longer than a page of 4096 bytes, so cutting the file to 4096 certainly takes
                // away part of what was stored.
                store.write("first", Bytes(5000, 1));
                ASSERT_TRUE(store.flush());
                store.write("second", Bytes{2});
                ASSERT_TRUE(store.flush());
                change();
                // When nothing more is written the store must still restore the file as it closes.
                // In both variants "first" and "second" have to come back from its memory.
                if (writesAfter) store.write("third", Bytes{3});
            }
            // Nothing went wrong that a line could tell.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
            for (const auto& [key, value] : {std::pair<std::string, Bytes>{"first", Bytes(5000, 1)}, {"second", {2}}})
                EXPECT_EQ(load(key), value) << name << ' ' << key;
            EXPECT_EQ(load("third"), writesAfter ? Bytes{3} : Bytes{}) << name;
            // The replacing file is overwritten and not merged, since the store had already read
            // its own file in full.
            EXPECT_EQ(load("theirs"), Bytes{}) << name;
            EXPECT_FALSE(fs::exists(path + ".damaged")) << name;
        }
}

TEST_F(Store, NeverOpensAnythingBesideItWhenItIsReadOrWritten) {
    const std::string outside = folder.path("elsewhere/file");
    const std::string inside = folder.path("inside");
    const std::pair<const char*, std::function<void(const std::string&)>> kinds[] = {
        {"folder", [](auto& at) { fs::create_directory(at); }},
        {"pipe", [](auto& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"socket", [](auto& at) { makeSocket(at); }},
        {"link out", [&](auto& at) { fs::create_symlink(outside, at); }},
        {"link in", [&](auto& at) { fs::create_symlink(inside, at); }},
        {"hard link", [&](auto& at) { fs::create_hard_link(outside, at); }},
    };
    // Goes up by one in each of the 36 combinations, ending at 37, so each flush has a new value
    // to store and the byte does not wrap.
    Bytes stored{1};
    save("key", stored);
    // Planted before the store is read, or while it runs.
    for (const bool beforeLaunch : {true, false})
        for (const char* side : {"-journal", "-wal", "-shm"})
            for (const auto& [kind, make] : kinds) {
                // These are the names SQLite gives its rollback journal, its write-ahead log and
                // that log's shared memory, which it would look for beside the database.
                const std::string at = path + side;
                const std::string where = std::string{kind} + " at " + side + (beforeLaunch ? " before" : " while");
                // Starts each combination from a known state outside the database, so a change
                // found below belongs to this combination.
                fs::remove_all(folder.path("elsewhere"));
                fs::create_directory(folder.path("elsewhere"));
                folder.write("elsewhere/file", "outside");
                folder.write("inside", "inside");
                if (beforeLaunch) make(at);
                {
                    SettingsStore store{path};
                    if (!beforeLaunch) make(at);
                    // Has to return even with a pipe at the side name, which an ordinary open
                    // could wait on.
                    EXPECT_EQ(store.read("key"), stored) << where;
                    ++stored.front();
                    store.write("key", stored);
                    EXPECT_TRUE(store.flush()) << where;
                }
                EXPECT_EQ(load("key"), stored) << where;
                EXPECT_EQ(readTextFile(outside), "outside") << where;
                EXPECT_EQ(readTextFile(inside), "inside") << where;
                // The planted thing must still be in its place. The status is taken without
                // following links, so that a link counts by itself.
                EXPECT_NE(fs::symlink_status(at).type(), fs::file_type::not_found) << where;
                // Frees the name, or making the next kind there would fail.
                fs::remove_all(at);
            }
}

TEST_F(Store, MovesAJournalThatNamesOtherFilesAsideUnplayed) {
    save("key", {1});
    const std::string named = folder.write("elsewhere", "");
    // A SQLite journal can name a super-journal, a further file that playing it back may delete.
    // The named file must therefore still exist at the end.
    const std::string journal = journalNaming(named);
    folder.write("settings.db-journal", journal);

    testing::internal::CaptureStderr();
    EXPECT_EQ(load("key"), Bytes{1});
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("names other files"));
    EXPECT_TRUE(fs::exists(named));
    EXPECT_EQ(readTextFile(path + "-journal.damaged"), journal);
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

// What an earlier build leaves when a kill comes in the middle of its commit: the file partly written, and the journal
// that undoes it. Returns the journal.
std::string leaveHotJournal(const std::string& from, const std::string& left) {
    sqlite3* writer = nullptr;
    sqlite3_open(from.c_str(), &writer);
    // A cache this small makes SQLite write changed pages to the database before the commit, and
    // it first puts their old contents in the journal. Without that the copied database would
    // still be unchanged.
    for (const char* sql : {"PRAGMA cache_size = 1", "BEGIN", "UPDATE settings SET value = zeroblob(100000)",
                            "INSERT INTO settings VALUES ('more', zeroblob(200000))"})
        EXPECT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    // Both copies must be made while the transaction is open: closing the connection rolls it back
    // and leaves no half-done state to copy.
    fs::copy_file(from, left, fs::copy_options::overwrite_existing);
    fs::copy_file(from + "-journal", left + "-journal", fs::copy_options::overwrite_existing);
    sqlite3_close(writer);
    return readTextFile(left + "-journal").value();
}

TEST_F(Store, PlaysAnEarlierBuildsJournalBackOnceIntoAPrivateCopy) {
    save("key", {1});
    fs::create_directory(folder.path("left"));
    const std::string left = folder.path("left/settings.db");
    const std::string journal = leaveHotJournal(path, left);
    // A second name of the file, which must not change.
    const std::string outside = folder.path("elsewhere");
    fs::create_hard_link(left, outside);
    const std::string before = readTextFile(outside).value();

    {
        SettingsStore store{left};
        // The journal undoes the UPDATE, so the old {1} is back, and the row "more" from the same
        // transaction does not appear.
        EXPECT_EQ(store.read("key"), Bytes{1});
        EXPECT_EQ(store.read("more"), Bytes{});
        // Reading plays the journal back without using it up. Until a new file is in place, the
        // old file and its journal together are the only full record on disk.
        EXPECT_TRUE(readTextFile(left + "-journal") == journal) << "the journal has changed before the flush";
        store.write("key", Bytes{2});
        store.write("later", Bytes(50'000, 3));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(readTextFile(outside) == before) << "the file outside has changed";
    // The flushed file already contains the restored state, so the journal has to go.
    EXPECT_FALSE(fs::exists(left + "-journal"));
    EXPECT_EQ(SettingsStore{left}.read("key"), Bytes{2});

    // As if a kill had come between the new file taking the name and the journal's removal: the journal belongs to
    // the file that the new one replaced.
    folder.write("left/settings.db-journal", journal);
    const SettingsStore store{left};
    // Playing the old journal into the new file would bring back pages from before this value, so
    // a right answer shows that it was recognised as belonging to another file.
    EXPECT_EQ(store.read("key"), Bytes{2});
    EXPECT_EQ(store.read("later"), Bytes(50'000, 3));
    EXPECT_EQ(store.read("more"), Bytes{});
}

TEST_F(Store, PlaysBackNoJournalWithOtherNames) {
    save("key", {1});
    fs::create_directory(folder.path("left"));
    const std::string left = folder.path("left/settings.db");
    const std::string journal = leaveHotJournal(path, left);
    // Only the journal gets a second name here, in contrast to the test above, where the database
    // has one.
    fs::create_hard_link(left + "-journal", folder.path("elsewhere"));
    const std::string file = readTextFile(left).value();
    // Opening is all that happens: with the store still alive, neither the database nor the
    // journal may have changed.
    const SettingsStore store{left};
    EXPECT_EQ(readTextFile(left), file);
    EXPECT_EQ(readTextFile(folder.path("elsewhere")), journal);
}

// Stands in for the record layer's reconciler while it lives.
class Reconciling {
public:
    explicit Reconciling(SettingsStore::Reconciler reconciler) { SettingsStore::reconcileWith(std::move(reconciler)); }
    // A copy's destructor would remove the reconciler while the original still counts on it.
    Reconciling(const Reconciling&) = delete;
    Reconciling& operator=(const Reconciling&) = delete;
    // The reconciler is static and outlives the test, while the lambda refers to the test's
    // locals, so it must be taken out before they go.
    ~Reconciling() { SettingsStore::reconcileWith(nullptr); }
};

TEST_F(Store, SettlesWhatWasOutOfReachWithWhatWasWrittenMeanwhileOnceItCanBeRead) {
    using Values = SettingsStore::Values;
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"asked", {1}}, {"written", {2}}, {"settled", {5}}})
        save(key, value);
    // Optionals, so that a reconciler that was not called can be told from one that was given
    // empty values.
    std::optional<Values> found, waiting;
    // Answers for "settled" with 5 + 50 = 55 and adds a key that neither side had. It says nothing
    // of "written" or "new", which leaves those to the store's own rule.
    const Reconciling reconciling{[&](const Values& inFile, const Values& meanwhile) {
        found = inFile;
        waiting = meanwhile;
        const auto sum = static_cast<uint8_t>(inFile.at("settled")[0] + meanwhile.at("settled")[0]);
        return Values{{"settled", {sum}}, {"added", {6}}};
    }};
    {
        std::optional<FailingReads> failing{std::in_place, path, 1, INT_MAX};
        SettingsStore store{path};
        EXPECT_TRUE(store.mayHaveLostValues());
        const uint64_t blind = store.generation();
        EXPECT_EQ(store.read("asked"), Bytes{});
        store.write("written", Bytes{20});
        store.write("settled", Bytes{50});
        store.write("new", Bytes{4});
        EXPECT_FALSE(store.flush());
        // While the file cannot be read there is nothing to settle with, so the reconciler must
        // not have been called yet.
        EXPECT_FALSE(found);

        failing.reset();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store.flush());
        // The file's {2} wins over the {20} written meanwhile, and the log names the key whose
        // newer value is given up.
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("keeps its written"));
        EXPECT_EQ(found, (Values{{"asked", {1}}, {"written", {2}}, {"settled", {5}}}));
        EXPECT_EQ(waiting, (Values{{"written", {20}}, {"settled", {50}}, {"new", {4}}}));
        // Answers given before no longer hold, such as the empty one for "asked", and the changed
        // generation makes that visible.
        EXPECT_NE(store.generation(), blind);
        EXPECT_FALSE(store.mayHaveLostValues());
        for (const auto& [key, value] : {std::pair<std::string, Bytes>{"asked", {1}}, {"written", {2}}})
            EXPECT_EQ(store.read(key), value) << key;

        // From then on the store is as any other, and the reconciler is not asked again.
        found.reset();
        const uint64_t settled = store.generation();
        store.write("asked", Bytes{10});
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(found);
        // An ordinary write and flush leave the generation alone; it moved above because the file
        // came within reach.
        EXPECT_EQ(store.generation(), settled);
    }
    // All of the answer went with the flush that found the file.
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"asked", {10}},
                                     {"written", {2}},
                                     {"settled", {55}},
                                     {"added", {6}},
                                     {"new", {4}}})
        EXPECT_EQ(load(key), value) << key;
}

TEST_F(Store, WithoutAReconcilerKeepsWhatTheFileHeldAndWhatItLacked) {
    // Only "written" is in the file, so the two writes below cover both cases: a key the file has
    // and a key it lacks.
    save("written", {2});
    {
        std::optional<FailingReads> failing{std::in_place, path, 1, INT_MAX};
        SettingsStore store{path};
        store.write("written", Bytes{20});
        store.write("new", Bytes{4});
        // Not even when it closes is a file that could not be read written over.
        EXPECT_FALSE(store.flush());
        failing.reset();
        // Read by another store once the fault is gone and before the flush, which shows that the
        // refused flush left the file as it was.
        EXPECT_EQ(load("written"), Bytes{2});
        EXPECT_TRUE(store.flush());
        // With no reconciler the file's value stands and {20} is dropped, in this store's answers
        // as well as on disk, while "new" is added because the file had nothing under it.
        EXPECT_EQ(store.read("written"), Bytes{2});
    }
    EXPECT_EQ(load("written"), Bytes{2});
    EXPECT_EQ(load("new"), Bytes{4});
}

TEST_F(Store, EachStoreHasGenerationsOfItsOwn) {
    // Both are on the same path and neither has written, yet a generation noted from one must not
    // pass for the other's.
    const SettingsStore one{path}, other{path};
    EXPECT_NE(one.generation(), other.generation());
}

}  // namespace
}  // namespace engine
