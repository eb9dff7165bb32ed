/*
 * Gives a test its own directory under the system's temporary folder and points the engine's
 * writable directory at it, until the destructor deletes it.
 */
#include "tests/support/temporary_data_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/config.h"
#include "platform/engine/system/settings_store.h"

namespace {

void forgetSettings() {
    engine::SettingsStore::closeShared();
    engine::config::reset();
}

}  // namespace

TemporaryDataFolder::TemporaryDataFolder() : folder(std::filesystem::temp_directory_path() / "halvex-test-XXXXXX") {
    // `mkdtemp` replaces the six X's in place and needs them at the very end, so the slash is
    // added afterwards.
    if (!mkdtemp(folder.data())) {
        std::perror(folder.c_str());
        std::abort();
    }
    folder += '/';
    forgetSettings();
    engine::setWritableDirectory(folder);
}

TemporaryDataFolder::~TemporaryDataFolder() {
    forgetSettings();
    // With an error code `remove_all` reports a failed removal without throwing, which would end
    // the process in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string TemporaryDataFolder::write(std::string_view name, std::string_view content) const {
    engine::writeFileAtomically(path(name), engine::asBytes(content));
    return path(name);
}
