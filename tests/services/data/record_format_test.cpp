/*
 * Pins down the msgpack bytes in which records are stored, and that the reader takes back exactly
 * what the writer produces. Expected bytes are written out by hand and compared in both
 * directions; after that come damaged, oversized and random inputs. A record is read whole or not
 * at all, so one wrong key, type or encoding length yields no record instead of a partly filled
 * one. Because stored data depends on these bytes, a failure in the handwritten cases means that
 * records saved earlier may no longer load.
 */
#include "services/data/record_format.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <random>

#include "tests/services/services_test.h"

namespace {

// The msgpack codes for false and true, each a single byte.
const std::string NO = "\xC2";
const std::string YES = "\xC3";

std::string repeated(const std::string& text, size_t count) {
    std::string all;
    while (count--) all += text;
    return all;
}

// Builds a msgpack map from values that are already encoded, in the order given. The count sits in
// the low four bits of the one header byte, so this works for at most 15 pairs: nine pairs give
// 0x89.
std::string mapOf(std::initializer_list<std::pair<std::string_view, std::string>> pairs) {
    std::string map(1, static_cast<char>(0x80 + pairs.size()));
    for (const auto& [key, value] : pairs) map += packed(key) + value;
    return map;
}

// Checks both directions against the same bytes, so a mistake that the writer and the reader share
// cannot cancel itself out as it could in a plain round trip.
template <class Record>
void expectStoredAs(const Record& record, const std::string& bytes) {
    EXPECT_EQ(packRecord(record), bytesOf(bytes));
    EXPECT_EQ(unpackRecord<Record>(bytesOf(bytes)), record);
}

using RecordFormat = ServicesTest;

TEST_F(RecordFormat, ANewPlayer) {
    // The count 300 takes the three bytes CD 01 2C, while zero takes one. The time is the lowest
    // that 64 bits of microseconds hold: -9,223,372,036,855 s plus 224,192,000 ns, since the
    // nanoseconds always count upwards from the second. Being negative, it needs the 12-byte form.
    expectStoredAs(Player{},
                   mapOf({
                       {"scores_", "\x94\0\0\0\0"s},
                       {"high_scores_", "\x94\0\0\0\0"s},
                       {"diamond_count_", "\xCD\x01\x2C"},
                       {"total_diamond_count_", "\0"s},
                       {"play_count_", "\0"s},
                       {"locked_difficulty_", "\x94" + NO + NO + YES + YES},
                       {"reviewed_", NO},
                       {"diamond_timestamp_", "\xC7\x0C\xFF\x0D\x5C\xE6\x00\xFF\xFF\xF7\x9C\x84\x2F\xA5\x09"s},
                       {"cleared_stages_", "\xDC\x00\x28"s + repeated(NO, 40)},
                   }));
}

TEST_F(RecordFormat, APlayerWithProgress) {
    Player record;
    record.score(Difficulty::Normal, 0x12345);
    // The second, lower score replaces the last score but not the high score, so the two arrays
    // differ: CC C8 is 200, and CE 00 01 23 45 is the first score.
    record.score(Difficulty::Normal, 200);
    record.addDiamond(7, true);
    record.incrementPlayCount();
    record.unlock(Difficulty::Hard);
    record.doneReview();
    // Stages are stored as one flat array of ten for each difficulty. Hard is the third
    // difficulty, so its stage 3 is element 2 * 10 + 3 = 23, after 23 uncleared ones.
    record.clearStage(Difficulty::Hard, Stage{3});
    expectStoredAs(record, mapOf({
                               {"scores_", "\x94\0\xCC\xC8\0\0"s},
                               {"high_scores_", "\x94\0\xCE\x00\x01\x23\x45\0\0"s},
                               {"diamond_count_", "\xCD\x01\x33"},
                               {"total_diamond_count_", "\x07"},
                               {"play_count_", "\x01"},
                               {"locked_difficulty_", "\x94" + NO + NO + NO + YES},
                               {"reviewed_", YES},
                               // 123,456,000 ns above 34 bits of 1,700,000,000 s.
                               {"diamond_timestamp_", "\xD7\xFF\x1D\x6F\x28\x00\x65\x53\xF1\x00"s},
                               {"cleared_stages_", "\xDC\x00\x28"s + repeated(NO, 23) + YES + repeated(NO, 16)},
                           }));
}

TEST_F(RecordFormat, SettingsAndConsents) {
    GameSetting setting;
    setting.controllerType(GameSetting::ControllerType::Right);
    setting.markLoadedFromFirebase();
    // This bool is stored as the number 1 and not as the msgpack flag, unlike sound_. Changing its
    // type would change the stored bytes.
    setting.inGameScreenPosition(true);
    expectStoredAs(setting, mapOf({
                                {"controller_type_", "\x01"},
                                {"sound_", YES},
                                {"view_sns_type_", "\0"s},
                                {"uuid_", packed("0123456789012345")},
                                {"valid_uuid_", NO},
                                {"loaded_from_firebase_", YES},
                                {"in_game_screen_type_", "\0"s},
                                {"in_game_screen_position_", "\x01"},
                                {"weapon_shot_type_", "\0"s},
                            }));

    KoreaTerms terms;
    terms.agreeInformationConsent();
    // The key text is part of the stored format exactly as spelled here; changing one letter would
    // make saved records unreadable.
    expectStoredAs(terms, mapOf({{"information_conset_", YES}, {"terms_of_service_", NO}}));

    Gdpr consent;
    consent.enable();
    expectStoredAs(consent, mapOf({{"agreement_", NO}, {"enable_", YES}}));
}

TEST_F(RecordFormat, TimestampsTakeTheShortestForm) {
    // Whole seconds below 2^32 take 4 bytes, times with nanoseconds or up to 34 bits of seconds
    // take 8, and the rest take 12. In the fourth row 1000 ns is shifted left by two to 0xFA0, and
    // the top two bits of the seconds make it 0xFA3. In the last row -1 us becomes -1 s plus
    // 999,999,000 ns, which is 0x3B9AC618.
    const std::pair<std::chrono::microseconds, std::string> cases[] = {
        {0s, "\xD6\xFF\0\0\0\0"s},
        {0xFFFFFFFFs, "\xD6\xFF\xFF\xFF\xFF\xFF"s},
        {0x100000000s, "\xD7\xFF\0\0\0\x01\0\0\0\0"s},
        {0x3FFFFFFFFs + 1us, "\xD7\xFF\0\0\x0F\xA3\xFF\xFF\xFF\xFF"s},
        {0x400000000s, "\xC7\x0C\xFF\0\0\0\0\0\0\0\x04\0\0\0\0"s},
        {-1us, "\xC7\x0C\xFF\x3B\x9A\xC6\x18"s + repeated("\xFF", 8)},
    };
    for (const auto& [start, bytes] : cases)
        expectStoredAs(timerStartedAt(Clock::TimePoint{start}), mapOf({{"start_", bytes}, {"first_", NO}}));
}

// A new player's bytes with one value replaced, so that only that value is at fault.
std::string newPlayerWith(std::string_view key, const std::string& value) {
    // The keys are gathered in the order in which the record writes them, because a value has no
    // end mark here: it ends where the next key begins.
    std::vector<std::string> keys;
    Player{}.fields([&](const char* name, const auto&) { keys.push_back(packed(name)); });
    const engine::Bytes whole = packRecord(Player{});
    std::string bytes{whole.begin(), whole.end()};
    // The key must be one of Player's fields, since the step to the next one would run past the
    // end for a key that is not found.
    const auto next = std::find(keys.begin(), keys.end(), packed(key)) + 1;
    // Searching for the packed key, with its length byte in front, keeps scores_ from matching
    // inside high_scores_.
    const size_t at = bytes.find(packed(key)) + packed(key).size();
    const size_t end = next == keys.end() ? bytes.size() : bytes.find(*next);
    return bytes.replace(at, end - at, value);
}

TEST_F(RecordFormat, ReadsOddValuesThatItWritesItself) {
    GameSetting setting;
    // Visits the members by type to set values that have no setter here: a controller type of -1,
    // which needs a negative number in the bytes, and 5 in the int32_t fields.
    setting.fields([]<class T>(const char*, T& value) {
        if constexpr (std::is_same_v<T, GameSetting::ControllerType>) value = GameSetting::ControllerType{-1};
        if constexpr (std::is_same_v<T, int32_t>) value = 5;
    });
    const engine::Bytes bytes = packRecord(setting);
    const GameSetting read = unpackRecord<GameSetting>(bytes).value();
    // The reader must not narrow such values to the known ones, or a record that the game wrote
    // itself would be refused at the next launch.
    EXPECT_EQ(static_cast<int>(read.controllerType()), -1);
    EXPECT_TRUE(read.weaponShotType());
}

// These inputs are mostly well-formed msgpack that another writer could produce. Refusing them
// keeps one encoding for each record, so that damage is noticed instead of being read as something
// else.
TEST_F(RecordFormat, RefusesWhatItWouldNotHaveWritten) {
    const engine::Bytes whole = packRecord(Player{});
    const std::string newPlayer{whole.begin(), whole.end()};
    // The header 0x89 is a single byte; cutting it off lets the cases put another pair count in
    // front of the same pairs.
    const std::string withoutTheMap = newPlayer.substr(1);
    // Where pairs are added or dropped, the header is adjusted to match, so that the key itself is
    // at fault: 0x88 without scores_, 0x8A with one pair more. Among the times, 0x7FFFFFFFFFFFFFFF
    // seconds overflow when multiplied into microseconds, 0x7CF is 1999 ns and would lose 999 of
    // them, and time zero in 8 bytes should have taken 4.
    const std::pair<const char*, std::string> cases[] = {
        {"a missing key", "\x88" + withoutTheMap.substr(withoutTheMap.find(packed("high_scores_")))},
        {"an unknown key", "\x8A" + withoutTheMap + packed("later_") + NO},
        {"a key twice", "\x8A" + withoutTheMap + packed("reviewed_") + NO},
        {"a key with a flipped bit", newPlayer.substr(0, newPlayer.find("diamond_count_") + 13) + "u" +
                                         newPlayer.substr(newPlayer.find("diamond_count_") + 14)},
        {"a key in another case",
         newPlayer.substr(0, newPlayer.find("reviewed_")) + "R" + newPlayer.substr(newPlayer.find("reviewed_") + 1)},
        {"keys in another order", "\x89" + withoutTheMap.substr(withoutTheMap.find(packed("high_scores_"))) +
                                      withoutTheMap.substr(0, withoutTheMap.find(packed("high_scores_")))},
        {"a map too short", "\x88" + withoutTheMap},
        {"a wider integer", newPlayerWith("play_count_", "\xD3\0\0\0\0\0\0\0\x01"s)},
        {"a wider map header", "\xDE\x00\x09" + withoutTheMap},
        {"a short array", newPlayerWith("locked_difficulty_", "\x93" + NO + NO + YES)},
        {"ten stages", newPlayerWith("cleared_stages_", "\x9A" + repeated(YES, 10))},
        {"bytes after the end", newPlayer + "\xC1"},
        {"a second record after the end", newPlayer + newPlayer},
        {"a time beyond what microseconds hold",
         newPlayerWith("diamond_timestamp_", "\xC7\x0C\xFF\0\0\0\0\x7F"s + repeated("\xFF", 7))},
        {"nanoseconds below a microsecond",
         newPlayerWith("diamond_timestamp_", "\xC7\x0C\xFF\0\0\x07\xCF"s + repeated("\0"s, 8))},
        {"a long form of a short time", newPlayerWith("diamond_timestamp_", "\xD7\xFF"s + repeated("\0"s, 8))},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(unpackRecord<Player>(bytesOf(bytes))) << name;

    // The text is replaced by msgpack binary of two bytes, C4 02, which must not pass for a string
    // although the content would fit one.
    const std::string setting = mapOf({{"controller_type_", "\0"s},
                                       {"sound_", YES},
                                       {"view_sns_type_", "\0"s},
                                       {"uuid_", "\xC4\x02XY"},
                                       {"valid_uuid_", NO},
                                       {"loaded_from_firebase_", NO},
                                       {"in_game_screen_type_", "\0"s},
                                       {"in_game_screen_position_", "\0"s},
                                       {"weapon_shot_type_", "\0"s}});
    EXPECT_FALSE(unpackRecord<GameSetting>(bytesOf(setting))) << "a user id as bytes";
}

TEST_F(RecordFormat, RefusesTheWholeRecordForOneFault) {
    // The large inputs guard the reader's own memory and stack. Each header DD 00 0F 00 00 claims
    // 983,040 elements, and the input has a million bytes, so the outer claims look possible by
    // length alone; reserving room for each would add up quickly. The 100,000 arrays of one
    // element would need as many stack frames in a reader that recurses without a limit.
    const std::pair<const char*, std::string> cases[] = {
        {"no bytes", ""},
        {"an unused code", "\xC1"},
        {"no map", "\x90"},
        {"a key that is no text", "\x81\x01\x01"},
        {"a text for a number", newPlayerWith("diamond_count_", packed("300"))},
        {"a negative count", newPlayerWith("diamond_count_", "\xFF")},
        {"a count beyond 32 bits", newPlayerWith("diamond_count_", "\xCF\0\0\0\x01\0\0\0\0"s)},
        {"a float for a count", newPlayerWith("diamond_count_", "\xCA\x3F\x80\0\0"s)},
        {"a number for a flag", newPlayerWith("reviewed_", "\x01")},
        {"nil for an array", newPlayerWith("scores_", "\xC0")},
        {"a wrong element", newPlayerWith("scores_", "\x91" + YES)},
        {"41 stages", newPlayerWith("cleared_stages_", "\xDC\x00\x29"s + repeated(NO, 41))},
        {"a number for a time", newPlayerWith("diamond_timestamp_", "\x01")},
        {"another extension", newPlayerWith("diamond_timestamp_", "\xD6\x01\0\0\0\0"s)},
        {"a timestamp of two bytes", newPlayerWith("diamond_timestamp_", "\xD5\xFF\0\0"s)},
        {"a map that claims 2^32 pairs", "\xDF\xFF\xFF\xFF\xFF"},
        {"nested arrays that each claim the rest", repeated("\xDD\x00\x0F\x00\x00"s, 200'000)},
        {"nesting without end", mapOf({{"later_", repeated("\x91", 100'000) + NO}})},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(unpackRecord<Player>(bytesOf(bytes))) << name;

    EXPECT_FALSE(unpackRecord<GameSetting>(bytesOf(mapOf({{"view_sns_type_", "\xCE\x80\0\0\0"s}}))));

    const engine::Bytes whole = packRecord(Player{});
    // Tries every shorter length, zero included, so a cut at the edge between two pairs is covered
    // as well as one inside a value.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(unpackRecord<Player>(std::span{whole}.first(length))) << "cut at " << length;
}

// Fills every member of a record with a random value of its type, ends of the ranges included.
struct RandomMembers {
    // A reference, so that copies of this visitor draw from one sequence; a copied generator would
    // give every record the same values.
    std::mt19937_64& random;

    // Has the shape that a record's fields() calls for each member; the overloads of fill() then
    // choose by the member's type.
    template <class T>
    void operator()(const char*, T& value) {
        fill(value);
    }
    // Numbers of every size of encoding.
    uint64_t number() { return random() >> random() % 64; }
    void fill(bool& value) { value = random() % 2; }
    void fill(uint32_t& value) { value = static_cast<uint32_t>(number()); }
    void fill(uint64_t& value) { value = number(); }
    void fill(int32_t& value) { value = static_cast<int32_t>(number()) * (random() % 2 ? 1 : -1); }
    template <class Enum>
    requires std::is_enum_v<Enum>
    void fill(Enum& value) {
        // Draws from the whole int32_t range, so values without a named enumerator occur too.
        int32_t number;
        fill(number);
        value = Enum{number};
    }
    void fill(Clock::TimePoint& value) {
        // A shift of zero keeps the top bit, so times before the epoch occur as well as small and
        // very large ones.
        value = Clock::TimePoint{std::chrono::microseconds{static_cast<int64_t>(random() >> random() % 64)}};
    }
    // Up to 39 characters, which goes beyond the 31 that msgpack's shortest string header can
    // hold.
    void fill(std::string& value) { value.assign(random() % 40, static_cast<char>('a' + random() % 26)); }
    // Up to 299 bytes, so that lengths above 255 need the two-byte length.
    void fill(std::vector<uint8_t>& value) { value.assign(random() % 300, static_cast<uint8_t>(random())); }
    void fill(std::vector<UnbackedGrants::Upload>& uploads) {
        // The size runs from 0 to one more than MOST_UNCONFIRMED_UPLOADS, so lists just over the
        // limit are tried too.
        uploads.resize(random() % (UnbackedGrants::MOST_UNCONFIRMED_UPLOADS + 2));
        for (UnbackedGrants::Upload& upload : uploads) upload.fields(*this);
    }
    template <class T, size_t N>
    void fill(std::array<T, N>& values) {
        for (T& value : values) fill(value);
    }
};

TEST_F(RecordFormat, ReadsEveryRecordItWrites) {
    // The fixed seed makes a failing round repeat exactly in the next run.
    std::mt19937_64 random{17};
    // A count whose fields contradict each other is read as no count at all.
    const auto readable = [](const auto& record) {
        // Only a type that has isConsistent() is asked; for the others this line vanishes at
        // compile time and each record counts as readable.
        if constexpr (requires { record.isConsistent(); }) return record.isConsistent();
        return true;
    };
    const auto roundTrip = [&]<class Record>(Record record) {
        record.fields(RandomMembers{random});
        // An inconsistent record must come back as nothing, even though its bytes are well formed.
        EXPECT_EQ(unpackRecord<Record>(packRecord(record)), readable(record) ? std::optional{record} : std::nullopt);
    };
    for (int round = 0; round < 500; ++round) {
        roundTrip(Player{});
        roundTrip(GameSetting{});
        roundTrip(BonusTimer{});
        roundTrip(KoreaTerms{});
        roundTrip(Gdpr{});
        roundTrip(UnbackedGrants{});
    }
}

// Without a checksum, a flipped bit inside a value may still encode some other value in its shortest form. Every
// other flip, of a key, a header or a type, must make the record unreadable.
TEST_F(RecordFormat, AFlippedBitReadsAsTheSameRecordOrNotAtAll) {
    // The record has values of several sizes, so that the flips reach multi-byte numbers as well
    // as flags and headers.
    Player record;
    record.addDiamond(3000, true);
    record.score(Difficulty::Hard, 123450);
    record.clearStage(Difficulty::Easy, Stage{4});
    const engine::Bytes bytes = packRecord(record);

    std::vector<bool> inKey(bytes.size());
    record.fields([&](const char* key, const auto&) {
        const std::string text = packed(key);
        const auto at = std::ranges::search(bytes, text).begin() - bytes.begin();
        std::fill_n(inKey.begin() + at, text.size(), true);
    });
    std::map<std::string, int> outcomes;
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        engine::Bytes flipped = bytes;
        // Each flip starts from a fresh copy, so exactly one bit differs from the written record.
        flipped[bit / 8] ^= 1 << bit % 8;
        const std::optional<Player> read = unpackRecord<Player>(flipped);
        // An unreadable result also counts as different. Equality would mean that two byte strings
        // stand for the same record, so that the encoding is not unique.
        EXPECT_NE(read, record) << "bit " << bit;
        if (read) {
            // Byte 0 is the map header. Only a flip outside it and outside the keys may leave a
            // readable record.
            EXPECT_FALSE(inKey[bit / 8] || bit / 8 == 0) << "bit " << bit;
        }
        ++outcomes[read ? "another value" : "unreadable"];
    }
    // The counts go into the test report for information; no expectation depends on how the flips
    // divide.
    RecordProperty("unreadable", outcomes["unreadable"]);
    RecordProperty("another value", outcomes["another value"]);
    std::cout << "of " << bytes.size() * 8 << " flips: " << outcomes["unreadable"] << " unreadable, "
              << outcomes["another value"] << " another value\n";
}

}  // namespace
