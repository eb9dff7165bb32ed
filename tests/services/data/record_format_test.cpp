#include "services/data/record_format.h"

#include "tests/services/services_test.h"

namespace {

const std::string NO = "\xC2";
const std::string YES = "\xC3";

std::string repeated(const std::string& text, size_t count) {
    std::string all;
    while (count--) all += text;
    return all;
}

std::string mapOf(std::initializer_list<std::pair<std::string_view, std::string>> pairs) {
    std::string map(1, static_cast<char>(0x80 + pairs.size()));
    for (const auto& [key, value] : pairs) map += packed(key) + value;
    return map;
}

template <class Record>
void expectStoredAs(const Record& record, const std::string& bytes) {
    EXPECT_EQ(packRecord(record), bytesOf(bytes));
    EXPECT_EQ(unpackRecord<Record>(bytesOf(bytes)), record);
}

using RecordFormat = ServicesTest;

TEST_F(RecordFormat, ANewPlayer) {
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
    record.score(Difficulty::Normal, 200);
    record.addDiamond(7, true);
    record.incrementPlayCount();
    record.unlock(Difficulty::Hard);
    record.doneReview();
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
    expectStoredAs(terms, mapOf({{"information_conset_", YES}, {"terms_of_service_", NO}}));

    Gdpr consent;
    consent.enable();
    expectStoredAs(consent, mapOf({{"agreement_", NO}, {"enable_", YES}}));
}

TEST_F(RecordFormat, TimestampsTakeTheShortestForm) {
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

TEST_F(RecordFormat, TimestampsAreCutToWhatMicrosecondsHold) {
    const std::pair<std::string, Clock::TimePoint> cases[] = {
        {"\0\0\x07\xCF"s + repeated("\0"s, 8), Clock::TimePoint{1us}},
        {"\0\0\0\0\x7F"s + repeated("\xFF", 7), Clock::TimePoint::max()},
        {"\0\0\0\0\x80"s + repeated("\0"s, 7), Clock::NEVER},
    };
    for (const auto& [body, start] : cases) {
        const std::string bytes = mapOf({{"start_", "\xC7\x0C\xFF" + body}, {"first_", NO}});
        EXPECT_EQ(unpackRecord<BonusTimer>(bytesOf(bytes)), timerStartedAt(start));
    }
}

TEST_F(RecordFormat, ReadsWhatOtherBuildsMayHaveWritten) {
    Player expected;
    expected.incrementPlayCount();
    const std::pair<std::string_view, std::string> ONE_LAUNCH{"play_count_", "\x01"};
    const std::pair<const char*, std::string> cases[] = {
        {"missing keys", mapOf({ONE_LAUNCH})},
        {"an unknown key", mapOf({{"later_", mapOf({{"nested_", "\xC0"}})}, ONE_LAUNCH})},
        {"a deep unknown value", mapOf({{"later_", repeated("\x91", 500) + NO}, ONE_LAUNCH})},
        {"a key in another case", mapOf({{"Reviewed_", YES}, ONE_LAUNCH})},
        {"a key twice", mapOf({ONE_LAUNCH, {"play_count_", packed("not even read")}})},
        {"a wider integer", mapOf({{"play_count_", "\xD3\0\0\0\0\0\0\0\x01"s}})},
        {"short arrays", mapOf({{"locked_difficulty_", "\x91" + NO}, {"scores_", "\x90"}, ONE_LAUNCH})},
        {"bytes after the end", mapOf({ONE_LAUNCH}) + "\xC1"},
    };
    for (const auto& [name, bytes] : cases) EXPECT_EQ(unpackRecord<Player>(bytesOf(bytes)), expected) << name;

    const Player tenStages =
        unpackRecord<Player>(bytesOf(mapOf({{"cleared_stages_", "\x9A" + repeated(YES, 10)}}))).value();
    EXPECT_TRUE(tenStages.isClearedStage(Difficulty::Easy, Stage::Last));
    EXPECT_FALSE(tenStages.isClearedStage(Difficulty::Normal, Stage::First));

    const std::string odd =
        mapOf({{"controller_type_", "\xFF"}, {"uuid_", "\xC4\x02XY"}, {"weapon_shot_type_", "\x05"}});
    const GameSetting setting = unpackRecord<GameSetting>(bytesOf(odd)).value();
    EXPECT_EQ(static_cast<int>(setting.controllerType()), -1);
    EXPECT_EQ(setting.uuid(), "XY");
    EXPECT_TRUE(setting.weaponShotType());
}

TEST_F(RecordFormat, RefusesTheWholeRecordForOneFault) {
    const std::pair<const char*, std::string> cases[] = {
        {"no bytes", ""},
        {"an unused code", "\xC1"},
        {"no map", "\x90"},
        {"a key that is no text", "\x81\x01\x01"},
        {"a text for a number", mapOf({{"diamond_count_", packed("300")}})},
        {"a negative count", mapOf({{"diamond_count_", "\xFF"}})},
        {"a count beyond 32 bits", mapOf({{"diamond_count_", "\xCF\0\0\0\x01\0\0\0\0"s}})},
        {"a float for a count", mapOf({{"diamond_count_", "\xCA\x3F\x80\0\0"s}})},
        {"a number for a flag", mapOf({{"reviewed_", "\x01"}})},
        {"nil for an array", mapOf({{"scores_", "\xC0"}})},
        {"a wrong element", mapOf({{"scores_", "\x91" + YES}})},
        {"41 stages", mapOf({{"cleared_stages_", "\xDC\x00\x29"s + repeated(NO, 41)}})},
        {"a number for a time", mapOf({{"diamond_timestamp_", "\x01"}})},
        {"another extension", mapOf({{"diamond_timestamp_", "\xD6\x01\0\0\0\0"s}})},
        {"a timestamp of two bytes", mapOf({{"diamond_timestamp_", "\xD5\xFF\0\0"s}})},
        {"a map that claims 2^32 pairs", "\xDF\xFF\xFF\xFF\xFF"},
        {"nested arrays that each claim the rest", repeated("\xDD\x00\x0F\x00\x00"s, 200'000)},
        {"nesting without end", mapOf({{"later_", repeated("\x91", 100'000) + NO}})},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(unpackRecord<Player>(bytesOf(bytes))) << name;

    EXPECT_FALSE(unpackRecord<GameSetting>(bytesOf(mapOf({{"view_sns_type_", "\xCE\x80\0\0\0"s}}))));

    const engine::Bytes whole = packRecord(Player{});
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(unpackRecord<Player>(std::span{whole}.first(length))) << "cut at " << length;
}

}  // namespace
