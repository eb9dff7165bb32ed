/*
 * Tests the reading of the two JSON catalogues behind the list of other games, and of picture
 * names from their addresses, as plain functions without network or files. The main catalogue
 * leads from our package to the address of a category; the category's catalogue then gives extra
 * pictures and apps, filtered for the device. A document of the wrong shape is refused as a whole,
 * whereas an app that does not suit the device is merely left out.
 */
#include "services/platform/more_catalogue.h"

#include <gmock/gmock.h>

namespace {

using namespace std::literals;

// The system and screen are left at their defaults, under which the tests below read the AOS_ keys
// and the "col" background.
const MoreDevice DEVICE{.imageSuffix = ".png", .package = "our.game", .country = "DE"};

// Wraps the given members in a catalogue that is otherwise complete. They come last, and for a
// repeated key the later value counts, so a test can replace one of the default pictures by naming
// it again.
std::optional<CategoryCatalogue> readWith(const std::string& members, const MoreDevice& device = DEVICE) {
    return readCategoryCatalogue(R"({"BG_IMG_URL_COL": "col", "BG_IMG_URL_ROW": "row", "GOTIT_IMG_URL": "gotit",
        "ICONBACK_IMG_URL": "frame", "MORE_IMG_URL": "more", "START_IMG_URL": "start", "X_IMG_URL": "x", )" +
                                     members + "}",
                                 device);
}

bool takes(const std::string& entry, const MoreDevice& device = DEVICE) {
    // value() throws if the whole catalogue was refused, so a refusal is not mistaken for an app
    // that was filtered out.
    return !readWith(R"("PACKAGE": [{)" + entry + "}]", device).value().apps.empty();
}

TEST(MainCatalogue, LeadsFromThePackageToItsCategory) {
    const auto read = [](const std::string& apps, const std::string& categories) {
        return readMainCatalogue(R"({"APPS": )" + apps + R"(, "CATEGORYS": )" + categories + "}", "our.game");
    };
    // The package gives "b", and "b" gives "second".
    EXPECT_EQ(read(R"({"our.game": "b"})", R"({"a": "first", "b": "second"})"), "second");

    // No address may result when our package is not listed, when its category or that category's
    // address begins with "none" in any case, or when a part has the wrong type or is cut short.
    const std::pair<std::string, std::string> deadEnds[] = {
        {R"({"other": "a"})", R"({"a": "first"})"},
        {R"({"our.game": "NONE yet"})", R"({"NONE yet": "first"})"},
        {R"({"our.game": "a"})", R"({"a": "None"})"},
        {R"({"our.game": "a"})", "null"},
        {R"({"our.game": {}})", R"({"a": "first"})"},
        {"[1]", "{}"},
        {"{", "{}"},
    };
    for (const auto& [apps, categories] : deadEnds) EXPECT_FALSE(read(apps, categories)) << apps << categories;
}

TEST(CategoryCatalogue, AppsAreFilteredByCountry) {
    // Countries are compared by their first two letters in any case, so "DEU" matches "de-x" but
    // "D" matches nothing. An allowed list of "all" or "empty" leaves the decision to the denied
    // list, where "ALL" bars nobody. A list of countries decides alone, which is why DE is taken
    // when both name it. An unknown country fails as soon as either list names a country.
    const std::tuple<std::string, std::string, std::string, bool> cases[] = {
        // Allowed, denied, the device's country.
        {"all", "ALL", "", true},     {"empty", "", "DE", true}, {"all", "fr|de", "DE", false},
        {"all", "FR|US", "DE", true}, {"all", "FR", "", false},  {"FR|DEU", "", "de-x", true},
        {"FR|US", "", "DE", false},   {"DE", "DE", "DE", true},  {"DE|", "", "", false},
        {"D", "", "DE", false},
    };
    for (const auto& [allowed, denied, country, taken] : cases) {
        MoreDevice device = DEVICE;
        device.country = country;
        const std::string entry = R"("AOS_PACKAGE": "app", "IMG_URL": "icon", "AOS_ALLOW_CONTRY_CODE": ")" + allowed +
                                  R"(", "AOS_DENY_CONTRY_CODE": ")" + denied + '"';
        EXPECT_EQ(takes(entry, device), taken) << allowed << ", " << denied << ", " << country;
    }
}

TEST(CategoryCatalogue, AnAppNeedsAPictureAndAnIdOtherThanOurs) {
    EXPECT_TRUE(takes(R"("AOS_PACKAGE": "app", "IMG_URL": "icon")"));
    // Each entry breaks one condition: no picture, an empty id, an id only for the other system,
    // and our own package in different case.
    for (const char* entry :
         {R"("AOS_PACKAGE": "app")", R"("AOS_PACKAGE": "", "IMG_URL": "icon")",
          R"("iOS_APPID": "1", "IMG_URL": "icon")", R"("AOS_PACKAGE": "OUR.game", "IMG_URL": "icon")"})
        EXPECT_FALSE(takes(entry)) << entry;
}

TEST(CategoryCatalogue, TheDeviceChoosesTheKeys) {
    // Another system, screen, suffix and country. The first app is kept, since its denial is under
    // the other system's key, and its numeric id becomes the text "1". The second is denied and
    // the third is allowed only elsewhere.
    const MoreDevice other{VARN_OS_IOS, VARN_SCREEN_LANDSCAPE, ".webp", "99", "DE"};
    const CategoryCatalogue catalogue = readWith(R"("PACKAGE": [
        {"iOS_APPID": 1, "IMG_URL": "one", "AOS_DENY_CONTRY_CODE": "DE"},
        {"iOS_APPID": "2", "IMG_URL": "two", "IOS_DENY_CONTRY_CODE": "DE"},
        {"iOS_APPID": "3", "IMG_URL": "three", "IOS_ALLOW_CONTRY_CODE": "FR"}])",
                                                 other)
                                            .value();
    // The rate used when the catalogue names none.
    EXPECT_EQ(catalogue.rate, 10);
    EXPECT_THAT(catalogue.extraAddresses,
                testing::ElementsAre("row.webp", "gotit.webp", "frame.webp", "more.webp", "start.webp", "x.webp"));
    EXPECT_THAT(catalogue.apps, testing::ElementsAre(testing::FieldsAre("1", "one.webp")));
}

TEST(CategoryCatalogue, ReadingStopsAtAMissingExtraPicture) {
    // The pictures are read in a fixed order and "EMPTY" counts as missing. The two before it are
    // kept, but neither the later ones nor the apps are read.
    const CategoryCatalogue catalogue =
        readWith(R"("ICONBACK_IMG_URL": "EMPTY", "PACKAGE": [{"AOS_PACKAGE": "app", "IMG_URL": "icon"}])").value();
    EXPECT_THAT(catalogue.extraAddresses, testing::ElementsAre("col.png", "gotit.png"));
    EXPECT_TRUE(catalogue.apps.empty());
}

TEST(CategoryCatalogue, IsRefusedIfItBarsUsOrHasTheWrongShape) {
    // Denied ids are compared whole, so neither a longer id nor the beginning of ours bars us.
    EXPECT_TRUE(readWith(R"("DENY_APPID": "our.game.two|our")"));
    // Besides wrong types, this has a number too large for an int and a nesting so deep that a
    // parser recursing without limit could run out of stack.
    const std::string refused[] = {
        R"("DENY_APPID": "other|Our.Game")",
        R"("DENY_APPID": [])",
        R"("RATE": "ten")",
        R"("RATE": 1e30)",
        R"("X_IMG_URL": {})",
        R"("PACKAGE": {})",
        R"("PACKAGE": [1])",
        R"("PACKAGE": [{"IMG_URL": []}])",
        R"("DEEP": )" + std::string(100'000, '['),
    };
    for (const std::string& members : refused) EXPECT_FALSE(readWith(members)) << members.substr(0, 40);
    for (const char* document : {"", "[]", "7"}) EXPECT_FALSE(readCategoryCatalogue(document, DEVICE)) << document;
}

TEST(PictureFileName, IsThePlainEndOfTheAddress) {
    EXPECT_EQ(pictureFileName("http://host/../a/icon.png"), "icon.png");
    // Refused are an empty name, one that starts with a dot, one with a backslash and one with a
    // zero byte. The sv suffix keeps that zero, where a plain C string would end at it.
    for (const auto address :
         {"http://host/"sv, "http://host/.png"sv, "http://host/a\\..\\b.png"sv, "x/settings.db\0.png"sv})
        EXPECT_FALSE(pictureFileName(address)) << address;
}

}  // namespace
