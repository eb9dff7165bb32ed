// halvex-pack: writes a ROM archive from a list of files.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"
#include "tools/pack/archive_writer.h"

namespace {

// Printed when fewer than three arguments are left after the option is taken out.
constexpr std::string_view USAGE = R"(usage: halvex-pack [--unpacked] CONFIG ARCHIVE ENTRY...

Writes ARCHIVE with one entry for each ENTRY, in order: the name of a file, or "-" for an empty entry.
The key, the start offset and the checksum's generator come from the "archive" group of the JSON file CONFIG.

  --unpacked  store the entries as they are, without compressing them
)";
constexpr std::string_view EMPTY_ENTRY = "-";
// Differs from EXIT_FAILURE, so a script can tell a wrong call from a failed run.
constexpr int EXIT_USAGE = 2;

// Returns the exit status, so that `main` can log and leave in one statement.
int fail(std::string_view message) {
    engine::logError("halvex-pack", message);
    return EXIT_FAILURE;
}

// The file utilities would look for a relative name among the assets.
std::string fromWorkingDirectory(std::string_view name) {
    // With an error code `absolute` does not throw if the working directory cannot be determined.
    std::error_code ignored;
    return std::filesystem::absolute(name, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // `std::erase` removes the option wherever it stands and returns how many it removed. This
    // comes before the count and the indices below, which then see only CONFIG, ARCHIVE and the
    // entries.
    const auto storage = std::erase(arguments, "--unpacked") ? archive::Storage::UNPACKED : archive::Storage::PACKED;
    if (arguments.size() < 3) {
        std::cerr << USAGE;
        return EXIT_USAGE;
    }

    namespace config = engine::config;
    // The settings parsed next are read from the configuration that this file overrides, so it has
    // to be loaded first.
    if (const auto problem = config::overrideFromFile(fromWorkingDirectory(arguments[0]))) return fail(*problem);
    const auto settings = ArchiveSettings::parse(config::text("archive.key"), config::integer("archive.startOffset"),
                                                 config::text("archive.generator"));
    if (!settings) return fail("archive.startOffset must be a file offset, and archive.generator 0x and 8 hex digits");

    std::vector<engine::Bytes> entries;
    for (const auto name : std::span{arguments}.subspan(2)) {
        // A "-" still takes a place in the list, so the entries after it keep their numbers: with
        // "a - b", b is entry 2, counting from 0.
        auto entry = name == EMPTY_ENTRY ? engine::Bytes{} : engine::readFile(fromWorkingDirectory(name));
        // Leaving here writes nothing, since the archive is built only after every entry has been
        // read.
        if (!entry) return EXIT_FAILURE;
        entries.push_back(std::move(*entry));
    }
    const auto file = archive::write(entries, *settings, storage);
    // The archive's own name is also taken from the working directory.
    return engine::writeFileAtomically(fromWorkingDirectory(arguments[1]), file) ? EXIT_SUCCESS : EXIT_FAILURE;
}
