#include "emulator/rom/arc_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "emulator/board/state_cursor.h"

namespace {

using namespace archive;

struct Header {
    bool packed = false;
    std::vector<int32_t> packedSizes;
    std::vector<int32_t> unpackedSizes;
    std::vector<uint32_t> checksums;

    size_t count() const { return unpackedSizes.size(); }
    // An empty entry takes no bytes, whatever its packed size says.
    int32_t storedSize(size_t entry) const {
        return packed && unpackedSizes[entry] != 0 ? packedSizes[entry] : unpackedSizes[entry];
    }
};

// No memory of a board is larger than what its main processor addresses in 24 bits, so no entry can be either; and the
// board holds little beside that one memory. Sizes are checked against these before anything is unpacked, since a
// stream of zeros passes its checksum whatever its length.
constexpr int64_t LARGEST_ENTRY = 16 << 20;
constexpr int64_t LARGEST_TOTAL = 2 * LARGEST_ENTRY;

// No stream yields more than one that is made of the longest references alone.
bool canUnpackTo(int64_t packedSize, int64_t unpackedSize) {
    constexpr int64_t BEST_RATIO = lzss::LONGEST_MATCH / lzss::REFERENCE_SIZE;
    return unpackedSize == 0 || unpackedSize <= (packedSize - int64_t{PACKED_PREFIX_SIZE}) * BEST_RATIO;
}

std::string sizeRefusal(size_t entry, int64_t unpacked, int64_t total) {
    constexpr int64_t MIB = 1 << 20;
    const std::string size = "entry " + std::to_string(entry) + " unpacks to " + std::to_string(unpacked) + " bytes";
    if (unpacked > LARGEST_ENTRY)
        return size + ", more than the " + std::to_string(LARGEST_ENTRY / MIB) + " MiB that a board holds";
    return size + ", which takes the entries to " + std::to_string(total) + " bytes, more than the " +
           std::to_string(LARGEST_TOTAL / MIB) + " MiB that a board holds in all";
}

// Nothing, unless the file is large enough for all that its header promises, and no larger than a board holds; for
// the latter `refusal` says so.
std::optional<Header> readHeader(std::span<const uint8_t> file, std::string& refusal) {
    if (file.size() < headerSize(0)) return std::nullopt;
    StateReader reader{file.data()};
    uint32_t countAndFlag = 0;
    reader(countAndFlag);
    const size_t count = countAndFlag & ~PACKED_FLAG;
    if (headerSize(count) > file.size()) return std::nullopt;

    Header header{(countAndFlag & PACKED_FLAG) != 0, std::vector<int32_t>(count), std::vector<int32_t>(count),
                  std::vector<uint32_t>(count)};
    reader(header.packedSizes, header.unpackedSizes, header.checksums);

    auto left = static_cast<int64_t>(file.size() - headerSize(count));
    int64_t unpacked = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t stored = header.storedSize(i);
        left -= stored;
        unpacked += header.unpackedSizes[i];
        if (header.unpackedSizes[i] < 0 || left < 0) return std::nullopt;
        if (header.unpackedSizes[i] > LARGEST_ENTRY || unpacked > LARGEST_TOTAL) {
            refusal = sizeRefusal(i, header.unpackedSizes[i], unpacked);
            return std::nullopt;
        }
        if (header.packed && !canUnpackTo(stored, header.unpackedSizes[i])) return std::nullopt;
    }
    return header;
}

}  // namespace

bool arcFileClass::importArcFile(const ARCDATAINFO& info) {
    release();
    generator = info.generator;
    if (!info.data || info.startOffset < 0 || info.startOffset >= info.size) return false;
    if (!info.key && info.keyLength > 0) return false;

    std::vector<uint8_t> file(info.data, info.data + info.size);
    decipher(file, {info.key, static_cast<size_t>(std::max(info.keyLength, 0))}, info.startOffset);
    const auto header = readHeader(file, refusal);
    if (!header) return false;

    auto rest = std::span{file}.subspan(headerSize(header->count()));
    for (size_t i = 0; i < header->count(); ++i) {
        const auto stored = rest.first(header->storedSize(i));
        rest = rest.subspan(stored.size());

        std::vector<uint8_t> entry(header->unpackedSizes[i]);
        if (!entry.empty()) {
            if (!header->packed) {
                std::ranges::copy(stored, entry.begin());
            } else if (!unpack(stored.subspan(PACKED_PREFIX_SIZE), entry)) {
                return false;
            }
            if (calculateCrc32(entry.data(), header->unpackedSizes[i]) != header->checksums[i]) return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

void arcFileClass::release() {
    entries.clear();
    refusal.clear();
    ring.fill(0);
}

uint32_t arcFileClass::calculateCrc32(const uint8_t* bytes, int32_t length) const {
    return length > 0 ? checksum({bytes, static_cast<size_t>(length)}, generator) : 0;
}

// Succeeds when the stream fills the output exactly.
bool arcFileClass::unpack(std::span<const uint8_t> stream, std::span<uint8_t> output) {
    // The rest of the ring keeps what the entry before left there, and a stream may refer to it.
    std::fill_n(ring.begin(), lzss::FIRST_POSITION, 0);
    size_t read = 0;
    size_t written = 0;
    const auto emit = [&](uint8_t byte) {
        ring[(lzss::FIRST_POSITION + written) % lzss::RING_SIZE] = byte;
        output[written++] = byte;
    };

    // A marker bit above the eight flags shows when they are used up.
    for (uint32_t flags = 1; read < stream.size(); flags >>= 1) {
        if (flags == 1) flags = 0x100 | stream[read++];
        const bool literal = flags & 1;
        if (stream.size() - read < (literal ? 1 : lzss::REFERENCE_SIZE)) break;

        if (literal) {
            if (written == output.size()) return false;
            emit(stream[read++]);
        } else {
            const size_t position = stream[read] | (stream[read + 1] >> 4) << 8;
            const size_t length = (stream[read + 1] & 0x0F) + lzss::SHORTEST_MATCH;
            read += lzss::REFERENCE_SIZE;
            if (length > output.size() - written) return false;
            for (size_t i = 0; i < length; ++i) emit(ring[(position + i) % lzss::RING_SIZE]);
        }
    }
    return written == output.size();
}
