/*
 * Builds a ROM archive in memory: a header with sizes and checksums, then the entries, optionally
 * compressed, and finally enciphers it. `write` passes each entry to `pack`, which walks through
 * it and asks a `MatchFinder` for the longest earlier occurrence at each step. A position must be
 * remembered only after it has been searched for, or it would match itself.
 */
#include "tools/pack/archive_writer.h"

#include <algorithm>

#include "emulator/board/state_cursor.h"
#include "emulator/rom/archive_format.h"

namespace archive {

namespace {

// `start` is an index into the input, not yet a ring position; a length of 0 means that nothing
// was found.
struct Match {
    size_t start = 0;
    size_t length = 0;
};

// Finds earlier occurrences through chains of the positions whose first three bytes hash alike.
class MatchFinder {
public:
    explicit MatchFinder(std::span<const uint8_t> bytes) : input(bytes), earlier(bytes.size()) {}

    Match longestAt(size_t position) const {
        // The match may run past `position` into the bytes it describes: in a run of equal bytes,
        // position 1 matches from position 0.
        const auto wanted = input.subspan(position, std::min(lzss::LONGEST_MATCH, input.size() - position));
        Match best;
        if (wanted.size() < lzss::SHORTEST_MATCH) return best;

        size_t start = latest[hashAt(position)];
        // A chain leads from newer to older positions, so the first one beyond the ring's reach
        // ends the search. Unlike bytes with the same hash merely give a short length.
        for (int tries = 0; tries < MOST_TRIES && start != NONE && position - start <= lzss::RING_SIZE; ++tries) {
            const size_t length = std::mismatch(wanted.begin(), wanted.end(), &input[start]).first - wanted.begin();
            // Among equal lengths the first found stays, which is the nearest.
            if (length > best.length) best = {start, length};
            if (length == wanted.size()) break;
            start = earlier[start];
        }
        return best;
    }

    void remember(size_t position) {
        // `hashAt` reads three bytes, which the last positions do not have.
        if (input.size() - position < lzss::SHORTEST_MATCH) return;
        size_t& head = latest[hashAt(position)];
        earlier[position] = head;
        head = position;
    }

private:
    // The packer runs in every build, and a longer search gains next to nothing.
    static constexpr int MOST_TRIES = 16;
    static constexpr int HASH_BITS = 14;
    static constexpr size_t NONE = SIZE_MAX;

    size_t hashAt(size_t position) const {
        const uint32_t three = input[position] | input[position + 1] << 8 | input[position + 2] << 16;
        // Keeps the top 14 bits of the product, 0 to 16383, which is exactly the range of
        // `latest`.
        return (three * 0x9E3779B1u) >> (32 - HASH_BITS);
    }

    std::span<const uint8_t> input;
    std::vector<size_t> earlier;
    std::vector<size_t> latest = std::vector<size_t>(1 << HASH_BITS, NONE);
};

std::vector<uint8_t> pack(std::span<const uint8_t> input) {
    if (input.empty()) return {};
    std::vector<uint8_t> packed(PACKED_PREFIX_SIZE);
    MatchFinder finder{input};
    // An index and not a pointer, because `packed` may move as it grows.
    size_t flagsAt = 0;
    // Items come in groups of eight behind a flag byte, the first item at its lowest bit. A set
    // bit marks a literal byte, a clear one a match of two bytes.
    for (size_t position = 0, item = 0; position < input.size(); item = (item + 1) % 8) {
        if (item == 0) {
            flagsAt = packed.size();
            packed.push_back(0);
        }
        auto [start, length] = finder.longestAt(position);
        if (length < lzss::SHORTEST_MATCH) {
            length = 1;
            packed[flagsAt] |= 1 << item;
            packed.push_back(input[position]);
        } else {
            const size_t inRing = (lzss::FIRST_POSITION + start) % lzss::RING_SIZE;
            packed.push_back(static_cast<uint8_t>(inRing));
            // The low byte of the ring position comes first, then its high bits above the four
            // bits of length: position 0x123 with a length 2 above the shortest gives 0x23, 0x12.
            packed.push_back(static_cast<uint8_t>((inRing >> 8) << 4 | (length - lzss::SHORTEST_MATCH)));
        }
        while (length-- > 0) finder.remember(position++);
    }
    return packed;
}

}  // namespace

std::vector<uint8_t> write(std::span<const std::vector<uint8_t>> entries, const ArchiveSettings& settings,
                           Storage storage) {
    const bool packed = storage == Storage::PACKED;
    // Room for the header is kept in front and filled in later, since the packed sizes are known
    // only after packing.
    std::vector<uint8_t> file(headerSize(entries.size()));
    std::vector<uint32_t> packedSizes, unpackedSizes, checksums;
    for (const auto& entry : entries) {
        const auto stored = packed ? pack(entry) : entry;
        file.insert(file.end(), stored.begin(), stored.end());
        packedSizes.push_back(static_cast<uint32_t>(stored.size()));
        unpackedSizes.push_back(static_cast<uint32_t>(entry.size()));
        // The checksum covers the entry as given, not its packed form.
        checksums.push_back(checksum(entry, settings.generator));
    }
    uint32_t countAndFlag = static_cast<uint32_t>(entries.size()) | (packed ? PACKED_FLAG : 0);
    StateWriter{file.data()}(countAndFlag, packedSizes, unpackedSizes, checksums);

    const auto startOffset = static_cast<size_t>(settings.startOffset);
    // The start offset must be an index inside the file: 40 bytes with an offset of 100 grow to
    // 101.
    file.resize(std::max(file.size(), startOffset + 1));
    // Enciphering comes last, once header, entries and padding are all in place.
    encipher(file, settings.key, startOffset);
    return file;
}

}  // namespace archive
