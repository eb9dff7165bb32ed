/*
 * Checks settings read from a default JSON file, overridden by a second file or by setters, and
 * the language and country derived from them. Each test starts from a fresh config.json in a
 * temporary folder that stands in as the only asset root. The defaults decide which keys exist and
 * what type each takes, and overrides are held against them.
 */
#include "platform/engine/system/config.h"

#include <gmock/gmock.h>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/device.h"
#include "tests/support/temporary_data_folder.h"

namespace engine {
namespace {

using testing::HasSubstr;

class Config : public testing::Test {
protected:
    Config() {
        setAssetRoots({folder.path()});
        folder.write("config.json", R"({"device": {"language": "", "country": ""},
            "game": {"lives": 3, "speed": 1.0, "cheats": false, "names": [], "order": [1, 2], "ship": {"name": "a"}}})");
        // Comes after the roots are set and the file is written, so that the settings come from
        // this folder.
        config::reset();
    }
    ~Config() override { setAssetRoots(usualRoots); }

    TemporaryDataFolder folder;
    // Initialised before the constructor's body replaces the roots, so it holds the ones to put
    // back.
    const std::vector<std::string> usualRoots = assetRoots();
};

TEST_F(Config, AFileOverridesKeyByKey) {
    const std::string path =
        folder.write("mine.json", R"({"device": {}, "game": {"speed": 2.5, "names": ["x"], "ship": {"name": "b"}}})");
    EXPECT_EQ(config::overrideFromFile(path), std::nullopt);
    config::setFlag("game.cheats", true);

    EXPECT_EQ(config::number("game.speed"), 2.5);
    EXPECT_THAT(config::textList("game.names"), testing::ElementsAre("x"));
    EXPECT_EQ(config::text("game.ship.name"), "b");
    EXPECT_TRUE(config::flag("game.cheats"));
    // The file does not name this key, and naming its group does not clear the rest of the group.
    EXPECT_EQ(config::integer("game.lives"), 3);
    EXPECT_THAT(config::integerList("game.order"), testing::ElementsAre(1, 2));
}

TEST_F(Config, ABadFileGetsOneLineAndChangesNothing) {
    // Several rows put a valid cheats value before the bad one, so applying a file key by key
    // until the first error would show. The number 18446744073709551615 is 2^64 - 1, whole but
    // beyond a signed 64-bit integer.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"game": {"cheats": true, "livs": 1}})", R"(there is no setting "game.livs")"},
        {R"({"game": {"cheats": true, "lives": 1.5}})", R"("game.lives" must be a whole number)"},
        {R"({"game": {"lives": 18446744073709551615}})", R"("game.lives" must be a whole number)"},
        {R"({"game": {"lives": {}}})", R"("game.lives" must be a whole number)"},
        {R"({"game": {"cheats": 1}})", R"("game.cheats" must be true or false)"},
        {R"({"game": {"order": [1, "2"]}})", R"("game.order" must be a list of whole numbers)"},
        {R"({"game": {"ship": {"name": null}}})", R"("game.ship.name" must be a text)"},
        {R"({"game": 1})", R"("game" is a group)"},
        {"{\n\"game\" 1}", "Line 2"},
        {"[]", "not a JSON object"},
        {std::string(5000, '['), "nested too deeply"},
        // A name from outside is cut as any other text from outside is.
        {R"({"game": {")" + std::string(100'000, 'k') + R"(": 1}})",
         "there is no setting \"game." + std::string(engine::LONGEST_QUOTE - 5, 'k') + "...\""},
    };
    for (const auto& [json, expected] : cases) {
        const std::string problem = config::overrideFromFile(folder.write("bad.json", json)).value_or("");
        // The problem names the file and stays on one line, even where the JSON has a newline.
        EXPECT_THAT(problem, testing::AllOf(HasSubstr("bad.json"), HasSubstr(expected), Not(HasSubstr("\n"))));
        EXPECT_LT(problem.size(), 1000U);
        EXPECT_FALSE(config::flag("game.cheats"));
    }
    EXPECT_THAT(config::overrideFromFile("/no/such.json").value_or(""), HasSubstr("/no/such.json"));
}

// A setting of another type and one that does not exist both give the type's empty value and a log
// line with the key.
TEST_F(Config, ABadLookUpIsLoggedAndEmpty) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(config::text("game.lives"), "");
    EXPECT_EQ(config::integer("game.absent"), 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::AllOf(HasSubstr("game.lives"), HasSubstr("game.absent")));
}

// The default file leaves both settings empty, so the locale decides. Whole codes are compared:
// kok begins with ko but is not Korean. An encoding or a modifier such as @euro is dropped, C
// counts as en without a country, and a language the engine does not know falls back to English.
TEST_F(Config, LanguageAndCountryFollowTheLocaleUnlessSet) {
    const struct {
        const char *locale, *language, *country;
        Language known;
    } cases[] = {
        {"ko_KR.UTF-8", "ko", "KR", Language::Korean}, {"ja", "ja", "", Language::Japanese},
        {"kok_IN", "kok", "IN", Language::English},    {"C.UTF-8", "en", "", Language::English},
        {"de_AT@euro", "de", "AT", Language::English},
    };
    for (const auto& row : cases) {
        setenv("LC_ALL", row.locale, true);
        EXPECT_EQ(languageCode(), row.language);
        EXPECT_EQ(countryCode(), row.country);
        EXPECT_EQ(currentLanguage(), row.known) << row.locale;
    }
    // Case and the part after the hyphen do not matter for the language.
    config::setText("device.language", "KO-kr");
    EXPECT_EQ(currentLanguage(), Language::Korean);
    // Still from the last row's locale, de_AT@euro: the KR in the language setting does not set
    // the country.
    EXPECT_EQ(countryCode(), "AT");
    config::setText("device.country", "US");
    EXPECT_EQ(countryCode(), "US");
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace engine
