// Any bytes must be safe to open as an archive, and any entries must come back out of one that the writer made.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "emulator/rom/arc_file.h"
#include "tools/pack/archive_writer.h"

namespace {

void openAnything(std::vector<uint8_t> file, const ArchiveSettings& settings) {
    // Enciphered first, so that a change to one byte of the input is a change to one byte of what the reader parses.
    if (static_cast<size_t>(settings.startOffset) < file.size())
        archive::encipher(file, settings.key, settings.startOffset);
    arcFileClass{}.importArcFile(settings.readerInput(file));
}

void writeAndReadBack(const std::vector<uint8_t>& bytes, const ArchiveSettings& settings) {
    const std::vector<std::vector<uint8_t>> entries{{bytes.rbegin(), bytes.rend()}, {}, bytes};
    const auto file = archive::write(entries, settings);
    arcFileClass reader;
    if (!reader.importArcFile(settings.readerInput(file)) || reader.getEntries() != entries) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input{data, size};
    const bool roundTrip = input.ConsumeBool();
    const ArchiveSettings settings{std::vector<uint8_t>(input.ConsumeIntegralInRange(0, 300), 0x5A),
                                   input.ConsumeIntegral<uint8_t>(), input.ConsumeIntegral<uint32_t>()};
    const auto bytes = input.ConsumeRemainingBytes<uint8_t>();
    roundTrip ? writeAndReadBack(bytes, settings) : openAnything(bytes, settings);
    return 0;
}
