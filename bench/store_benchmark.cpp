// The settings store as a played install has it: a flush of one changed record, syncs included, and the read of the
// whole file at launch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/system/settings_store.h"

namespace {

namespace fs = std::filesystem;

// The records that a played install stores, at their sizes.
const engine::SettingsStore::Values PLAYED_INSTALL{
    {"PLAYER", engine::Bytes(208, 1)},     {"GAME_SETTING", engine::Bytes(165, 2)},
    {"BONUS_TIMER", engine::Bytes(26, 3)}, {"UNBACKED_GRANTS", engine::Bytes(85, 4)},
    {"KOREA_TERMS", engine::Bytes(40, 5)}, {"GDPR", engine::Bytes(25, 6)},
};

// A folder of its own, removed afterwards, in the temporary folder, which may not be on the disk that the data folder
// would be on: TMPDIR chooses.
class Folder {
public:
    Folder() {
        const char* temporary = std::getenv("TMPDIR");
        path = std::string{temporary && temporary[0] == '/' ? temporary : "/tmp"} + "/store-bench-XXXXXX";
        if (!mkdtemp(path.data())) path.clear();
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }

    std::string path;
};

void flush(benchmark::State& state) {
    const Folder folder;
    engine::SettingsStore store{folder.path + "/settings.db"};
    store.write(PLAYED_INSTALL);
    if (!store.flush()) return state.SkipWithError("The store did not flush.");
    uint8_t balance = 0;
    for (auto _ : state) {
        store.write("PLAYER", engine::Bytes(208, ++balance));
        if (!store.flush()) return state.SkipWithError("The store did not flush.");
    }
}

void launchRead(benchmark::State& state) {
    const Folder folder;
    const std::string file = folder.path + "/settings.db";
    {
        engine::SettingsStore store{file};
        store.write(PLAYED_INSTALL);
        if (!store.flush()) return state.SkipWithError("The store did not flush.");
    }
    for (auto _ : state) {
        const engine::SettingsStore store{file};
        benchmark::DoNotOptimize(store.read("PLAYER").size());
    }
}

}  // namespace

BENCHMARK(flush)->Name("store/flush");
BENCHMARK(launchRead)->Name("store/launch-read");
