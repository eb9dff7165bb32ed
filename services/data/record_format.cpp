#include "services/data/record_format.h"

#include <msgpack.hpp>

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "services/data/bonus_timer.h"
#include "services/data/game_setting.h"
#include "services/data/gdpr.h"
#include "services/data/korea_terms.h"
#include "services/data/player.h"
#include "services/data/unbacked_grants.h"

namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

// The records are three levels deep at most, in the notes of the count of grants. Anything deeper is refused anyway,
// but this stops the reading early.
constexpr size_t MAX_DEPTH = 4;

// Timestamps are converted here because the library's own conversion overflows at the ends of the range, where
// Clock::NEVER lies.
constexpr int8_t TIMESTAMP_TYPE = -1;
constexpr int PACKED_SECONDS_BITS = 34;
constexpr int64_t MICROS_PER_SECOND = 1'000'000;
constexpr int64_t NANOS_PER_MICRO = 1'000;

void appendBigEndian(std::string& bytes, uint64_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
}

uint64_t bigEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (const char byte : bytes) value = value << 8 | static_cast<uint8_t>(byte);
    return value;
}

// The shortest of the extension's three forms that holds the time.
std::string encodeTimestamp(Clock::TimePoint time) {
    const int64_t micros = time.time_since_epoch().count();
    const bool borrow = micros % MICROS_PER_SECOND < 0;
    const uint64_t seconds = micros / MICROS_PER_SECOND - borrow;
    const uint64_t nanos = (micros % MICROS_PER_SECOND + borrow * MICROS_PER_SECOND) * NANOS_PER_MICRO;

    std::string bytes;
    if (nanos == 0 && seconds >> 32 == 0) {
        appendBigEndian(bytes, seconds, 4);
    } else if (seconds >> PACKED_SECONDS_BITS == 0) {
        appendBigEndian(bytes, nanos << PACKED_SECONDS_BITS | seconds, 8);
    } else {
        appendBigEndian(bytes, nanos, 4);
        appendBigEndian(bytes, seconds, 8);
    }
    return bytes;
}

Clock::TimePoint clampedTime(int64_t seconds, uint64_t nanos) {
    using Micros = std::chrono::microseconds;
    const __int128 exact = __int128{seconds} * MICROS_PER_SECOND + nanos / NANOS_PER_MICRO;
    const __int128 clamped = std::clamp<__int128>(exact, Micros::min().count(), Micros::max().count());
    return Clock::TimePoint{Micros{static_cast<int64_t>(clamped)}};
}

std::optional<Clock::TimePoint> decodeTimestamp(std::string_view bytes) {
    constexpr uint64_t PACKED_SECONDS_MASK = (uint64_t{1} << PACKED_SECONDS_BITS) - 1;
    switch (bytes.size()) {
        case 4: return clampedTime(bigEndian(bytes), 0);
        case 8: return clampedTime(bigEndian(bytes) & PACKED_SECONDS_MASK, bigEndian(bytes) >> PACKED_SECONDS_BITS);
        case 12: return clampedTime(bigEndian(bytes.substr(4)), bigEndian(bytes.substr(0, 4)));
        default: return std::nullopt;
    }
}

// A record within a record, as the notes of a count.
template <class T>
concept Nested = requires(T& record) {
    record.fields([](const char*, auto&) {});
};

template <class Record>
void writeRecord(Packer& packer, Record record);

template <class T>
void write(Packer& packer, const T& value) {
    if constexpr (std::is_enum_v<T>) {
        packer.pack(static_cast<int32_t>(value));
    } else {
        packer.pack(value);
    }
}

template <Nested T>
void write(Packer& packer, const std::vector<T>& records) {
    packer.pack_array(records.size());
    for (const T& record : records) writeRecord(packer, record);
}

void write(Packer& packer, Clock::TimePoint time) {
    const std::string bytes = encodeTimestamp(time);
    packer.pack_ext(bytes.size(), TIMESTAMP_TYPE).pack_ext_body(bytes.data(), bytes.size());
}

template <class Record>
void writeRecord(Packer& packer, Record record) {
    // A record that carries a check of its own is written with the right one, so a record read with a wrong one
    // is not written back as it was read, and is refused as damaged.
    if constexpr (requires { record.seal(); }) record.seal();
    uint32_t fieldCount = 0;
    record.fields([&](const char*, const auto&) { ++fieldCount; });
    packer.pack_map(fieldCount);
    record.fields([&](const char* key, const auto& value) {
        packer.pack(key);
        write(packer, value);
    });
}

template <class Record>
std::optional<Record> readRecord(const msgpack::object& object);

// The library throws if the object is not of the value's type or range.
template <class T>
bool read(const msgpack::object& object, T& value) {
    if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(object.as<int32_t>());
    } else {
        object.convert(value);
    }
    return true;
}

bool read(const msgpack::object& object, Clock::TimePoint& time) {
    if (object.type != msgpack::type::EXT || object.via.ext.type() != TIMESTAMP_TYPE) return false;
    const std::optional<Clock::TimePoint> decoded = decodeTimestamp({object.via.ext.data(), object.via.ext.size});
    if (decoded) time = *decoded;
    return decoded.has_value();
}

template <Nested T>
bool read(const msgpack::object& object, std::vector<T>& records) {
    if (object.type != msgpack::type::ARRAY) return false;
    records.clear();
    for (const msgpack::object& element : std::span{object.via.array.ptr, object.via.array.size}) {
        std::optional<T> record = readRecord<T>(element);
        if (!record) return false;
        records.push_back(std::move(*record));
    }
    return true;
}

template <class Record>
std::optional<Record> readRecord(const msgpack::object& object) {
    if (object.type != msgpack::type::MAP) return std::nullopt;
    const std::span pairs{object.via.map.ptr, object.via.map.size};
    const auto hasTextKey = [](const msgpack::object_kv& pair) { return pair.key.type == msgpack::type::STR; };
    if (!std::ranges::all_of(pairs, hasTextKey)) return std::nullopt;

    const auto keyOf = [](const msgpack::object_kv& pair) {
        return std::string_view{pair.key.via.str.ptr, pair.key.via.str.size};
    };
    Record record;
    bool readable = true;
    record.fields([&](std::string_view key, auto& value) {
        const auto pair = std::ranges::find(pairs, key, keyOf);
        if (pair != pairs.end() && !read(pair->val, value)) readable = false;
    });
    return readable ? std::optional{record} : std::nullopt;
}

// Exactly what `writeRecord` makes of some record in this layout.
template <class Record>
std::optional<Record> unpackLayout(std::span<const uint8_t> bytes) {
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const size_t size = bytes.size();
    try {
        // Unpacking allocates for as many elements as a header claims. A dry run shows that they are all there.
        msgpack::null_visitor dryRun;
        if (!msgpack::parse(data, size, dryRun)) return std::nullopt;

        const msgpack::unpack_limit limits{size, size, size, size, size, MAX_DEPTH};
        const std::optional<Record> record =
            readRecord<Record>(msgpack::unpack(data, size, nullptr, nullptr, limits).get());
        if (!record) return std::nullopt;
        // Only what this program writes is read: bytes that decode, but not to exactly this, are damaged (a key with a
        // flipped bit, a lost or repeated pair, bytes after the end), and their record must not pass for a default.
        msgpack::sbuffer repacked;
        Packer packer{repacked};
        writeRecord(packer, *record);
        if (!std::ranges::equal(std::string_view{repacked.data(), repacked.size()}, std::string_view{data, size}))
            return std::nullopt;
        return record;
    } catch (const msgpack::unpack_error&) {
        return std::nullopt;
    } catch (const msgpack::type_error&) {
        return std::nullopt;
    }
}

}  // namespace

template <class Record>
std::vector<uint8_t> packRecord(Record record) {
    msgpack::sbuffer buffer;
    Packer packer{buffer};
    writeRecord(packer, std::move(record));
    return {buffer.data(), buffer.data() + buffer.size()};
}

template <class Record>
std::optional<Record> unpackRecord(std::span<const uint8_t> bytes) {
    std::optional<Record> record = unpackLayout<Record>(bytes);
    if constexpr (requires { typename Record::EarlierLayout; }) {
        if (!record) {
            if (const auto earlier = unpackLayout<typename Record::EarlierLayout>(bytes)) record.emplace(*earlier);
        }
    }
    // A record whose fields contradict each other is damaged, however well it is written.
    if constexpr (requires { record->isConsistent(); }) {
        if (record && !record->isConsistent()) return std::nullopt;
    }
    return record;
}

template std::vector<uint8_t> packRecord(Player);
template std::vector<uint8_t> packRecord(GameSetting);
template std::vector<uint8_t> packRecord(BonusTimer);
template std::vector<uint8_t> packRecord(KoreaTerms);
template std::vector<uint8_t> packRecord(Gdpr);
template std::vector<uint8_t> packRecord(UnbackedGrants);
// Only what earlier builds stored is written in it.
template std::vector<uint8_t> packRecord(UnbackedGrants::EarlierLayout);

template std::optional<Player> unpackRecord(std::span<const uint8_t>);
template std::optional<GameSetting> unpackRecord(std::span<const uint8_t>);
template std::optional<BonusTimer> unpackRecord(std::span<const uint8_t>);
template std::optional<KoreaTerms> unpackRecord(std::span<const uint8_t>);
template std::optional<Gdpr> unpackRecord(std::span<const uint8_t>);
template std::optional<UnbackedGrants> unpackRecord(std::span<const uint8_t>);
// Only to tell a count that earlier builds stored.
template std::optional<UnbackedGrants::EarlierLayout> unpackRecord(std::span<const uint8_t>);
