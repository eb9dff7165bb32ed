// What a more-games site can make of a launch, and what the catalogue shipped for the desktop shows.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>

#include "tests/e2e/program_test.h"
#include "tests/support/more_games_site.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A sanitizer's own memory is part of every peak, so the budget holds in plain builds only.
constexpr size_t MEMORY_BUDGET = HALVEX_SANITIZED ? SIZE_MAX : 300 << 20;
constexpr size_t PICTURE_LIMIT = 1 << 20;
constexpr size_t OTHER_PICTURES = 6;
constexpr size_t APPS_READ = 36;

struct PictureSizes {
    int background;
    int icon;
};

class MoreGamesLaunch : public ProgramTest {
protected:
    inline static const std::string OPEN_IT = TO_MAIN_MENU + "tap button_more_games\nwait MoreScene\nscreenshot more\n";
    // Then the button leaves the menu where it is.
    inline static const std::string TRY_IT = TO_MAIN_MENU + "tap button_more_games\nframes 60\nwait MainMenu\n";

    // Square pictures of one colour, the background as high as it is wide. Each size is made once.
    MoreGamesSite& serve(PictureSizes sides, size_t padding = 0) {
        const auto pictureOf = [this, sides, padding](const std::string& name) {
            const int side = name == "BG" ? sides.background : sides.icon;
            std::string& picture = made[{side, padding}];
            if (picture.empty()) picture = MoreGamesSite::png(side, side, engine::WHITE) + std::string(padding, '\0');
            return picture;
        };
        site.emplace("com.varnolt.jp.Halvex", pictureOf);
        settings = R"("moreGames": {"address": ")" + site->server.url() + R"("},)";
        return *site;
    }

    std::vector<fs::path> pictures() const {
        std::vector<fs::path> found;
        if (!fs::exists(path("data/more_games"))) return found;
        for (const auto& file : fs::directory_iterator{path("data/more_games")}) found.push_back(file.path());
        return found;
    }

    std::map<std::pair<int, size_t>, std::string> made;
    std::optional<MoreGamesSite> site;
};

TEST_F(MoreGamesLaunch, TheScreenStaysWithinItsMemoryWhateverThePictures) {
    struct Row {
        PictureSizes sides;
        bool opens;
    };
    // The background sets the scale of everything else to min(720 / width, 1280 / height). Larger icons are scaled
    // down as they are kept.
    for (const Row& row : {Row{{720, 64}, true}, {{1, 64}, false}, {{720, 4096}, true}}) {
        // A fresh install each time, which the cloud copy would otherwise make a returning player's.
        for (const char* folder : {"data", "cloud"}) fs::remove_all(path(folder));
        serve(row.sides);
        const std::string about =
            "background " + std::to_string(row.sides.background) + ", icons " + std::to_string(row.sides.icon);
        // The second launch is a returning player's, whom the screen may meet after the logos.
        const std::string launches[] = {row.opens ? OPEN_IT : TRY_IT, row.opens ? "wait MoreScene" : "wait Title"};
        for (const std::string& script : launches) {
            const Outcome launch = play(script);
            if (row.opens)
                EXPECT_THAT(launch, succeeds()) << about;
            else
                EXPECT_THAT(launch, succeedsLogging(HasSubstr("refused the picture"))) << about;
            EXPECT_LT(launch.peakMemory, MEMORY_BUDGET) << about;
        }
    }
}

TEST_F(MoreGamesLaunch, ALongCatalogueIsReadToThreeScreensAndWhatItNoLongerNamesIsClearedAway) {
    serve({720, 64}).publish(MoreGamesSite::numbered(50'000));
    const std::string old = MoreGamesSite::png(8, 8, engine::WHITE);
    ASSERT_TRUE(engine::writeFileAtomically(path("data/more_games/old.png"), engine::asBytes(old)));

    const Outcome launch = play(OPEN_IT);
    EXPECT_THAT(launch, succeeds());
    EXPECT_LT(launch.peakMemory, MEMORY_BUDGET);
    EXPECT_EQ(site->server.requests().size(), 2 + OTHER_PICTURES + APPS_READ);
    EXPECT_EQ(pictures().size(), OTHER_PICTURES + APPS_READ);
    EXPECT_FALSE(fs::exists(path("data/more_games/old.png")));
    EXPECT_TRUE(storedPlayer());
}

TEST_F(MoreGamesLaunch, ACatalogueIsReadOnlyIfParsingItFitsInTheMemory) {
    struct Row {
        bool mainCatalogue;
        size_t bytes;
        bool opens;
    };
    // Just under the limit of each catalogue, and just under the old one of 8 MiB, filled with empty objects. The rest
    // of a catalogue takes less than the kilobyte or so that is left.
    constexpr size_t MAIN_LIMIT = 64 << 10;
    constexpr size_t CATEGORY_LIMIT = 4 << 20;
    const Row rows[] = {
        {true, MAIN_LIMIT - 1024, true},
        {true, (8 << 20) - 4096, false},
        {false, CATEGORY_LIMIT - 4096, true},
        {false, (8 << 20) - 4096, false},
    };
    for (const Row& row : rows) {
        fs::remove_all(path("data"));
        MoreGamesSite& served = serve({720, 64});
        const size_t objects = row.bytes / 3;
        if (row.mainCatalogue)
            served.publishMain(objects);
        else
            served.publish(MoreGamesSite::numbered(12), 100, objects);
        const std::string about = (row.mainCatalogue ? "main, " : "category, ") + std::to_string(row.bytes);

        const Outcome launch = play(row.opens ? OPEN_IT : TRY_IT);
        EXPECT_THAT(launch, succeeds()) << about;
        EXPECT_LT(launch.peakMemory, MEMORY_BUDGET) << about;
    }
}

TEST_F(MoreGamesLaunch, NothingIsWrittenOrRemovedThroughALinkAtThePicturesFolder) {
    servesShippedCatalogue = true;
    ASSERT_TRUE(engine::writeFileAtomically(path("elsewhere/keep.txt"), engine::asBytes("mine")));
    fs::create_directories(path("data"));
    fs::create_directory_symlink(path("elsewhere"), path("data/more_games"));

    EXPECT_THAT(play(TRY_IT), succeeds());
    EXPECT_TRUE(fs::is_symlink(path("data/more_games")));
    std::vector<fs::path> there;
    for (const auto& file : fs::directory_iterator{path("elsewhere")}) there.push_back(file.path().filename());
    EXPECT_THAT(there, testing::ElementsAre("keep.txt"));
    EXPECT_EQ(engine::readTextFile(path("elsewhere/keep.txt")), "mine");
}

TEST_F(MoreGamesLaunch, NoPictureFileLargerThanAMegabyteIsKept) {
    serve({720, 64}, PICTURE_LIMIT).publish(MoreGamesSite::numbered(100));
    EXPECT_THAT(play(TRY_IT), succeeds());
    EXPECT_EQ(site->server.requests().size(), 2 + OTHER_PICTURES + APPS_READ);
    EXPECT_THAT(pictures(), testing::IsEmpty());
}

TEST_F(MoreGamesLaunch, TheShippedCatalogueOpensTheScreenWithoutANetwork) {
    servesShippedCatalogue = true;
    const Outcome launch = play(OPEN_IT);
    ASSERT_THAT(launch, succeeds());
    EXPECT_EQ(pictures().size(), 6U + 12U);

    // Twelve different icons in their frames, not one flat colour.
    const engine::Bitmap screen = picture("out/01-more.png");
    std::set<engine::Pixel> colours(screen.pixels.begin(), screen.pixels.end());
    EXPECT_GT(colours.size(), 1000U);
}

}  // namespace
