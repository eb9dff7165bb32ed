#include "platform/engine/system/settings_store.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "tests/support/disk_limit.h"
#include "tests/support/failing_opens.h"
#include "tests/support/temporary_data_folder.h"

// Reads of one file, counted from 1: those from `from` on fail with EIO, `times` of them, as a flaky card's would.
// SQLite reads by pread64, which this program's own definition below stands in for.
struct FailingReads {
    static inline std::string file;
    static inline int seen = 0;
    static inline int from = INT_MAX;
    static inline int times = 0;

    FailingReads(std::string failingFile, int first, int count) {
        file = std::move(failingFile);
        seen = 0;
        from = first;
        times = count;
    }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
    ~FailingReads() { file.clear(); }

    static bool fails(int descriptor) {
        if (file.empty()) return false;
        char name[PATH_MAX];
        const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), name, sizeof name - 1);
        if (length < 0 || std::string_view{name, static_cast<size_t>(length)} != file) return false;
        ++seen;
        return seen >= from && seen - from < times;
    }
};

extern "C" ssize_t pread64(int descriptor, void* bytes, size_t count, off64_t at) {
    static const auto real = reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(dlsym(RTLD_NEXT, "pread64"));
    if (FailingReads::fails(descriptor)) {
        errno = EIO;
        return -1;
    }
    return real(descriptor, bytes, count, at);
}

namespace engine {
namespace {

namespace fs = std::filesystem;

class Store : public testing::Test {
protected:
    void save(const std::string& key, const Bytes& value) const {
        SettingsStore store{path};
        store.write(key, value);
        ASSERT_TRUE(store.flush());
    }
    Bytes load(const std::string& key) const { return SettingsStore{path}.read(key); }

    // Spoils the file's last page, which is the index of the keys, and returns what the file then holds.
    std::string spoilTheIndex() {
        std::string file = readTextFile(path).value();
        file.replace(file.size() - 4096, 4096, 4096, 'x');
        folder.write("settings.db", file);
        return file;
    }

    TemporaryDataFolder folder;
    const std::string path = folder.path("settings.db");
};

TEST_F(Store, KeepsAnyBytesUnderAnyKey) {
    const std::pair<std::string, Bytes> cases[] = {
        {"PLAYER", {0x89, 0, 0xFF, 0}}, {"'); DROP TABLE settings; --", {1}}, {"", {2}}, {"empty", {}}};
    for (const auto& [key, value] : cases) save(key, {9});
    for (const auto& [key, value] : cases) save(key, value);
    for (const auto& [key, value] : cases) EXPECT_EQ(load(key), value) << key;
    EXPECT_EQ(load("absent"), Bytes{});
}

TEST_F(Store, IsSharedBetweenThreads) {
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
        ++number;
        for (const char* key : {"a", "b"}) store.write(key, Bytes(20'000, number));
        if (!store.flush() || write(pipe, &number, 1) != 1) _exit(1);
    }
}

TEST_F(Store, WhatWasFlushedSurvivesAKillAtAnyMoment) {
    uint8_t number = 0;
    for (int round = 0; round < 30; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveUntilKilled(path, number, ends[1]);
        close(ends[1]);

        ASSERT_EQ(read(ends[0], &number, 1), 1);
        usleep(round * 137);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        while (read(ends[0], &number, 1) == 1) continue;
        close(ends[0]);

        // The kill may have come between a flush and its report.
        const Bytes value = load("a");
        ASSERT_TRUE(value == Bytes(20'000, number) || value == Bytes(20'000, number + 1)) << "round " << round;
        ASSERT_TRUE(load("b") == value) << "round " << round;
        number = value[0];
    }
    EXPECT_FALSE(fileExists(path + ".damaged"));
}

TEST_F(Store, WhatAFullDiskRefusedIsStoredByTheNextFlush) {
    // Room for nothing, for part of the journal, and for the journal but not the value.
    for (const rlim_t room : {0, 5000, 40'000}) {
        save("key", {1});
        const Bytes large(100'000, 7);
        {
            SettingsStore store{path};
            {
                const DiskLimit limit{room};
                store.write("key", large);
                EXPECT_FALSE(store.flush()) << room;
                // Another writer's flush must not take the earlier failure for its own success.
                store.write("other", Bytes{3});
                EXPECT_FALSE(store.flush()) << room;
            }
            EXPECT_EQ(load("key"), Bytes{1}) << room;
            EXPECT_EQ(store.read("key"), large) << room;
            store.write("later", Bytes{2});
            EXPECT_TRUE(store.flush()) << room;
        }
        for (const auto& [key, value] : {std::pair<std::string, Bytes>{"key", large}, {"other", {3}}, {"later", {2}}})
            EXPECT_EQ(load(key), value) << room << ' ' << key;
    }
}

TEST_F(Store, ClosingStoresTheNewestOfWhatAFullDiskRefused) {
    save("key", {1});
    {
        SettingsStore store{path};
        // Lifted before the store closes.
        const DiskLimit limit{0};
        store.write("key", Bytes{2});
        EXPECT_FALSE(store.flush());
        store.write("key", Bytes{3});
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.read("key"), Bytes{3});
    }
    EXPECT_EQ(load("key"), Bytes{3});
}

TEST_F(Store, EveryDamagedFileIsMovedAside) {
    for (const std::string name : {"settings.db.damaged", "settings.db.damaged-2"}) {
        folder.write("settings.db", "Not a database, though long enough to be taken for one: " + name);
        testing::internal::CaptureStderr();
        save("key", {1});
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(name));
        EXPECT_THAT(readTextFile(folder.path(name)).value_or(""), testing::EndsWith(name));
        EXPECT_EQ(load("key"), Bytes{1});
    }
}

TEST_F(Store, WhatIsReadableInADamagedFileIsKept) {
    save("key", {1, 2, 3});
    const std::string file = spoilTheIndex();

    EXPECT_EQ(load("key"), (Bytes{1, 2, 3}));
    EXPECT_EQ(readTextFile(path + ".damaged"), file);
    EXPECT_EQ(load("key"), (Bytes{1, 2, 3}));
}

TEST_F(Store, WhatIsReadableInADamagedFileReachesItsNewFileOnceThereIsRoom) {
    save("key", {1, 2, 3});
    spoilTheIndex();
    {
        std::optional<DiskLimit> limit{std::in_place, 0};
        SettingsStore store{path};
        limit.reset();
        EXPECT_EQ(store.read("key"), (Bytes{1, 2, 3}));
    }
    EXPECT_EQ(load("key"), (Bytes{1, 2, 3}));
}

TEST_F(Store, MovesAsideWhateverStandsWhereTheNewFileOfADamagedOneGoes) {
    for (const char* side : {"", "-journal"}) {
        const std::string made = path + ".new" + side;
        for (const auto& entry : fs::directory_iterator{folder.path()}) fs::remove_all(entry);
        fs::create_directory(made);
        folder.write(std::string{"settings.db.new"} + side + "/inner", "inner");
        save("key", {1});
        spoilTheIndex();
        {
            SettingsStore store{path};
            store.write("more", Bytes{2});
            EXPECT_TRUE(store.flush()) << side;
        }
        EXPECT_EQ(load("key"), Bytes{1}) << side;
        EXPECT_EQ(load("more"), Bytes{2}) << side;
        EXPECT_EQ(readTextFile(made + ".damaged/inner"), "inner") << side;
    }
}

TEST_F(Store, ASpoiltTableNameIsNotTakenForANewFile) {
    save("key", {1});
    std::string file = readTextFile(path).value();
    file[file.find("tablesettings") + 5] = 'S';
    folder.write("settings.db", file);
    EXPECT_EQ(load("key"), Bytes{1});
}

TEST_F(Store, AFileThatCouldNotBeReadIsNotOverwritten) {
    save("key", {1});
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    {
        SettingsStore store{path};
        sqlite3_close(other);
        store.write("key", Bytes{2});
        // What the file holds wins over what was written from the default that stood in for it.
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(load("key"), Bytes{1});
        EXPECT_EQ(store.read("key"), Bytes{1});
    }
    // Not even when it closes.
    EXPECT_EQ(load("key"), Bytes{1});
}

TEST_F(Store, KeepsAsideEachValueOnceAndNeverOverAnEarlierCopy) {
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
    EXPECT_EQ(store.keepAside("a-b.c_d~e\xE9", Bytes{1}).place, path + ".a-b.c_d~e_.damaged");
}

TEST_F(Store, PassesOverWhateverElseIsAtACopysName) {
    const std::string name = path + ".PLAYER.damaged";
    folder.write("elsewhere", "\xC1");
    ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.path("elsewhere"), name + "-2");
    std::filesystem::create_directory(name + "-3");

    SettingsStore store{path};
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
            const DiskLimit limit{0};
            for (const auto& [value, key] :
                 {std::pair{Bytes{0xC1}, "GDPR.damaged"}, {{0xC1}, "GDPR.damaged"}, {{0xC1, 0xC1}, "GDPR.damaged-2"}}) {
                const SettingsStore::Aside aside = store.keepAside("GDPR", value);
                EXPECT_EQ(aside.place, path + ", under the key " + key);
                EXPECT_THAT(aside.problem, testing::HasSubstr(path + ".GDPR.damaged"));
            }
            store.write("GDPR", Bytes{2});
            EXPECT_FALSE(store.flush());
        }
        EXPECT_EQ(load("GDPR"), Bytes{0xC1});
        EXPECT_EQ(load("GDPR.damaged"), Bytes{});
        EXPECT_TRUE(store.flush());
    }
    EXPECT_FALSE(fileExists(path + ".GDPR.damaged"));
    for (const auto& [key, value] :
         {std::pair<std::string, Bytes>{"GDPR", {2}}, {"GDPR.damaged", {0xC1}}, {"GDPR.damaged-2", {0xC1, 0xC1}}})
        EXPECT_EQ(load(key), value) << key;
}

TEST_F(Store, MovesADamagedFileAsideWithoutReplacingWhatIsAtItsName) {
    const std::string aside = path + ".damaged";
    std::filesystem::create_symlink(folder.path("nowhere"), aside);
    folder.write("settings.db", "Not a database, though long enough to be taken for one.");
    save("key", {1});
    EXPECT_TRUE(std::filesystem::is_symlink(aside));
    EXPECT_THAT(readTextFile(aside + "-2").value_or(""), testing::StartsWith("Not a database"));
    EXPECT_EQ(load("key"), Bytes{1});
}

TEST_F(Store, MovesALinkAPipeOrAFolderInPlaceOfItsFileAsideUnopenedAndStoresAfresh) {
    namespace fs = std::filesystem;
    folder.write("elsewhere", "");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"link", [&] { fs::create_symlink(folder.path("elsewhere"), path); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [&] { fs::create_directory(path); }},
    };
    for (const auto& [name, make] : cases) {
        fs::remove(path);
        fs::remove(path + ".damaged");
        make();
        const fs::file_type made = fs::symlink_status(path).type();
        {
            SettingsStore store{path};
            EXPECT_TRUE(store.mayHaveLostValues()) << name;
            store.write("key", Bytes{1});
            EXPECT_TRUE(store.flush()) << name;
        }
        EXPECT_EQ(fs::symlink_status(path + ".damaged").type(), made) << name;
        EXPECT_EQ(fs::file_size(folder.path("elsewhere")), 0U) << name;
        EXPECT_EQ(SettingsStore{path}.read("key"), Bytes{1}) << name;
    }
}

TEST_F(Store, MovesALinkOrAPipeInPlaceOfItsJournalAsideUnopenedAndKeepsItsValues) {
    namespace fs = std::filesystem;
    Bytes stored{1};
    SettingsStore{path}.write("key", stored);
    const std::string journal = path + "-journal";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"link", [&] { fs::create_symlink(folder.path("elsewhere"), journal); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo(journal.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : cases) {
        fs::remove(journal + ".damaged");
        make();
        const fs::file_type made = fs::symlink_status(journal).type();
        {
            SettingsStore store{path};
            EXPECT_EQ(store.read("key"), stored) << name;
            ++stored.front();
            store.write("key", stored);
            EXPECT_TRUE(store.flush()) << name;
        }
        EXPECT_EQ(fs::symlink_status(journal + ".damaged").type(), made) << name;
        EXPECT_FALSE(fs::exists(folder.path("elsewhere"))) << name;
        EXPECT_EQ(SettingsStore{path}.read("key"), stored) << name;
    }
}

TEST_F(Store, WhatWaitsIsStoredOnceTheFileOpensForWriting) {
    // A store that could only be read, and a new one that could not be made.
    for (const auto which : {FailingOpens::FOR_WRITING, FailingOpens::ALL}) {
        if (which == FailingOpens::FOR_WRITING) save("key", {1});
        {
            std::optional<FailingOpens> failing{std::in_place, path, which};
            SettingsStore store{path};
            EXPECT_EQ(store.read("key"), which == FailingOpens::FOR_WRITING ? Bytes{1} : Bytes{}) << which;
            EXPECT_FALSE(store.mayHaveLostValues()) << which;
            store.write("key", Bytes{2});
            testing::internal::CaptureStderr();
            EXPECT_FALSE(store.flush()) << which;
            EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("cannot save to " + path)) << which;

            failing.reset();
            store.write("other", Bytes{3});
            EXPECT_TRUE(store.flush()) << which;
        }
        EXPECT_EQ(load("key"), Bytes{2}) << which;
        EXPECT_EQ(load("other"), Bytes{3}) << which;
        std::filesystem::remove(path);
    }
}

TEST_F(Store, AFileThatFailsItsFirstOpensIsOpenedAgainAtOnce) {
    save("key", {1});
    // For writing, and then for reading.
    const FailingOpens failing{path, FailingOpens::ALL, 2};
    SettingsStore store{path};
    EXPECT_EQ(store.read("key"), Bytes{1});
    store.write("key", Bytes{2});
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(load("key"), Bytes{2});
}

TEST_F(Store, ReadsThatFailAreTriedAgainAndNeverTakenForDamage) {
    const SettingsStore::Values values{{"a", Bytes(3000, 1)}, {"b", Bytes(3000, 2)}, {"c", Bytes(3000, 3)}};
    for (const auto& [key, value] : values) save(key, value);
    int reads = 0;
    {
        const FailingReads counting{path, INT_MAX, 0};
        SettingsStore{path}.read("a");
        reads = FailingReads::seen;
    }
    ASSERT_GT(reads, 3);
    // Each read of the first attempt fails once, and then two in a row.
    for (const int times : {1, 2})
        for (int from = 1; from <= reads; ++from) {
            const FailingReads failing{path, from, times};
            const SettingsStore store{path};
            for (const auto& [key, value] : values) EXPECT_EQ(store.read(key), value) << from << ' ' << key;
            EXPECT_FALSE(store.mayHaveLostValues()) << from;
            EXPECT_FALSE(fs::exists(path + ".damaged")) << from;
        }
}

TEST_F(Store, AFileWhoseReadsKeepFailingIsOutOfReachAndNothingHalfReadStandsForIt) {
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"a", Bytes(3000, 1)}, {"b", Bytes(3000, 2)}})
        save(key, value);
    for (int from = 1; from <= 6; ++from) {
        std::optional<FailingReads> failing{std::in_place, path, from, INT_MAX};
        SettingsStore store{path};
        EXPECT_TRUE(store.mayHaveLostValues()) << from;
        EXPECT_EQ(store.read("a"), Bytes{}) << from;
        EXPECT_EQ(store.read("b"), Bytes{}) << from;
        failing.reset();
        store.write("c", Bytes{3});
        EXPECT_TRUE(store.flush()) << from;
        EXPECT_EQ(store.read("a"), Bytes(3000, 1)) << from;
        EXPECT_FALSE(fs::exists(path + ".damaged")) << from;
    }
}

TEST_F(Store, ADamagedFileWhoseNewFileCannotBeMadeAtFirstStoresAllOnceItCan) {
    save("key", {1, 2, 3});
    const std::string file = spoilTheIndex();
    {
        std::optional<FailingOpens> failing{std::in_place, path, FailingOpens::FOR_WRITING, INT_MAX, true};
        SettingsStore store{path};
        EXPECT_EQ(store.read("key"), (Bytes{1, 2, 3}));
        store.write("later", Bytes{4});
        EXPECT_FALSE(store.flush());
        failing.reset();
        store.write("last", Bytes{5});
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store.flush());
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("was moved to " + path + ".damaged"));
    }
    EXPECT_EQ(readTextFile(path + ".damaged"), file);
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"key", {1, 2, 3}}, {"later", {4}}, {"last", {5}}})
        EXPECT_EQ(load(key), value) << key;
}

TEST_F(Store, WritesAllItHoldsAgainToAFileDeletedOrReplacedUnderIt) {
    const std::string other = folder.path("other.db");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"deleted", [&] { fs::remove(path); }},
        {"replaced", [&] { fs::rename(other, path); }},
    };
    // Or with nothing more to store, as when the game closes right after.
    for (const bool writesAfter : {true, false})
        for (const auto& [name, change] : cases) {
            fs::remove(path);
            {
                SettingsStore theirs{other};
                theirs.write("theirs", Bytes{9});
                ASSERT_TRUE(theirs.flush());
            }
            {
                SettingsStore store{path};
                store.write("first", Bytes{1});
                ASSERT_TRUE(store.flush());
                store.write("second", Bytes{2});
                ASSERT_TRUE(store.flush());
                change();
                if (writesAfter) store.write("third", Bytes{3});
                testing::internal::CaptureStderr();
                EXPECT_TRUE(store.flush()) << name;
                const std::string log = testing::internal::GetCapturedStderr();
                EXPECT_THAT(log, testing::HasSubstr(path + " was deleted or replaced while the game ran")) << name;
                EXPECT_EQ(std::ranges::count(log, '\n'), 1) << name;
            }
            for (const auto& [key, value] : {std::pair<std::string, Bytes>{"first", {1}}, {"second", {2}}})
                EXPECT_EQ(load(key), value) << name << ' ' << key;
            EXPECT_EQ(load("third"), writesAfter ? Bytes{3} : Bytes{}) << name;
            EXPECT_EQ(load("theirs"), std::string_view{name} == "replaced" ? Bytes{9} : Bytes{}) << name;
        }
}

// Makes a socket at the path, which nothing listens on.
void makeSocket(const std::string& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(socket);
}

TEST_F(Store, MovesAnythingButAFileOfItsOwnBesideItAsideUnopened) {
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
    Bytes stored{1};
    save("key", stored);
    for (const char* side : {"-journal", "-wal", "-shm"})
        for (const auto& [kind, make] : kinds) {
            const std::string at = path + side;
            const std::string where = std::string{kind} + " at " + side;
            fs::remove(at + ".damaged");
            fs::remove_all(folder.path("elsewhere"));
            fs::create_directory(folder.path("elsewhere"));
            folder.write("elsewhere/file", "outside");
            folder.write("inside", "inside");
            make(at);
            const fs::file_type made = fs::symlink_status(at).type();
            {
                SettingsStore store{path};
                EXPECT_EQ(store.read("key"), stored) << where;
                ++stored.front();
                store.write("key", stored);
                EXPECT_TRUE(store.flush()) << where;
            }
            EXPECT_EQ(fs::symlink_status(at + ".damaged").type(), made) << where;
            EXPECT_EQ(readTextFile(outside), "outside") << where;
            EXPECT_EQ(readTextFile(inside), "inside") << where;
            EXPECT_EQ(
                fs::directory_iterator { folder.path("elsewhere") } -> path(), outside)
                << where;
            EXPECT_EQ(load("key"), stored) << where;
        }
}

TEST_F(Store, MovesAJournalThatNamesOtherFilesAsideUnplayed) {
    save("key", {1});
    const std::string named = folder.write("elsewhere", "");
    // A journal's header with no pages in it, and at its end the name of a super-journal for SQLite to delete.
    std::string journal{"\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8};
    for (const uint32_t field : {0u, 0u, 1u, 512u, 4096u})
        for (int shift = 24; shift >= 0; shift -= 8) journal += static_cast<char>(field >> shift);
    journal.resize(512);
    const auto number = [&](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) journal += static_cast<char>(value >> shift);
    };
    number(0x40000000 / 4096 + 1);
    journal += named;
    number(named.size());
    uint32_t sum = 0;
    for (const char c : named) sum += static_cast<unsigned char>(c);
    number(sum);
    journal.append("\xD9\xD5\x05\xF9\x20\xA1\x63\xD7", 8);
    folder.write("settings.db-journal", journal);

    testing::internal::CaptureStderr();
    EXPECT_EQ(load("key"), Bytes{1});
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("names other files"));
    EXPECT_TRUE(fs::exists(named));
    EXPECT_EQ(readTextFile(path + "-journal.damaged"), journal);
}

TEST_F(Store, PlaysAJournalLeftBesideAFileWithOtherNamesBackIntoACopyOfItsOwn) {
    save("key", {1});
    // What a kill in the middle of a commit leaves: the file partly written and the journal that undoes it.
    fs::create_directory(folder.path("left"));
    const std::string left = folder.path("left/settings.db");
    {
        sqlite3* writer = nullptr;
        sqlite3_open(path.c_str(), &writer);
        for (const char* sql : {"PRAGMA cache_size = 1", "BEGIN", "UPDATE settings SET value = zeroblob(100000)",
                                "INSERT INTO settings VALUES ('more', zeroblob(200000))"})
            ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        fs::copy_file(path, left);
        fs::copy_file(path + "-journal", left + "-journal");
        sqlite3_close(writer);
    }
    const std::string outside = folder.path("elsewhere");
    fs::create_hard_link(left, outside);
    const std::string before = readTextFile(outside).value();

    {
        SettingsStore store{left};
        EXPECT_EQ(store.read("key"), Bytes{1});
        store.write("key", Bytes{2});
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(readTextFile(outside) == before) << "the file outside has changed";
    EXPECT_EQ(SettingsStore{left}.read("key"), Bytes{2});
    EXPECT_EQ(SettingsStore{left}.read("more"), Bytes{});
}

// Stands in for the record layer's reconciler while it lives.
class Reconciling {
public:
    explicit Reconciling(SettingsStore::Reconciler reconciler) { SettingsStore::reconcileWith(std::move(reconciler)); }
    Reconciling(const Reconciling&) = delete;
    Reconciling& operator=(const Reconciling&) = delete;
    ~Reconciling() { SettingsStore::reconcileWith(nullptr); }
};

TEST_F(Store, SettlesWhatWasOutOfReachWithWhatWasWrittenMeanwhileOnceItCanBeRead) {
    using Values = SettingsStore::Values;
    for (const auto& [key, value] : {std::pair<std::string, Bytes>{"asked", {1}}, {"written", {2}}, {"settled", {5}}})
        save(key, value);
    std::optional<Values> found, waiting;
    const Reconciling reconciling{[&](const Values& inFile, const Values& meanwhile) {
        found = inFile;
        waiting = meanwhile;
        const auto sum = static_cast<uint8_t>(inFile.at("settled")[0] + meanwhile.at("settled")[0]);
        return Values{{"settled", {sum}}, {"added", {6}}};
    }};
    {
        std::optional<FailingOpens> failing{std::in_place, path, FailingOpens::ALL};
        SettingsStore store{path};
        EXPECT_TRUE(store.mayHaveLostValues());
        const uint64_t blind = store.generation();
        EXPECT_EQ(store.read("asked"), Bytes{});
        store.write("written", Bytes{20});
        store.write("settled", Bytes{50});
        store.write("new", Bytes{4});
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(found);

        failing.reset();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store.flush());
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("keeps its written"));
        EXPECT_EQ(found, (Values{{"asked", {1}}, {"written", {2}}, {"settled", {5}}}));
        EXPECT_EQ(waiting, (Values{{"written", {20}}, {"settled", {50}}, {"new", {4}}}));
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
    save("written", {2});
    {
        std::optional<FailingOpens> failing{std::in_place, path, FailingOpens::ALL};
        SettingsStore store{path};
        store.write("written", Bytes{20});
        store.write("new", Bytes{4});
        failing.reset();
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(load("written"), Bytes{2});
    EXPECT_EQ(load("new"), Bytes{4});
}

TEST_F(Store, EachStoreHasGenerationsOfItsOwn) {
    const SettingsStore one{path}, other{path};
    EXPECT_NE(one.generation(), other.generation());
}

}  // namespace
}  // namespace engine
