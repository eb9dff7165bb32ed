// What a more-games site can make of a launch, and what the catalogue shipped for the desktop shows.
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "tests/e2e/program_test.h"
#include "tests/support/more_games_site.h"
#include "tests/support/png_parts.h"
#include "tests/support/webp_parts.h"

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
        return serveWith([this, sides, padding](const std::string& name) {
            const int side = name == "BG" ? sides.background : sides.icon;
            std::string& picture = made[{side, padding}];
            if (picture.empty()) picture = MoreGamesSite::png(side, side, engine::WHITE) + std::string(padding, '\0');
            return picture;
        });
    }

    // With fitting pictures for all but the apps' icons.
    MoreGamesSite& serveIcons(const std::string& icon) {
        const std::string background = MoreGamesSite::png(720, 1280, engine::WHITE);
        const std::string other = MoreGamesSite::png(64, 64, engine::WHITE);
        return serveWith([=](const std::string& name) {
            if (name == "BG") return background;
            return name.starts_with("app") ? icon : other;
        });
    }

    MoreGamesSite& serveWith(std::function<std::string(const std::string& name)> pictureOf) {
        site.emplace("com.varnolt.jp.Halvex", std::move(pictureOf));
        settings = R"("moreGames": {"address": ")" + site->server.url() + R"("},)";
        return *site;
    }

    size_t picturesAsked() const {
        size_t count = 0;
        for (const LoopbackServer::Request& request : site->server.requests())
            count += request.path.starts_with("/img/");
        return count;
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

// The signature, a header of 64 x 64, one complete text chunk, and then the end of the file.
std::string cutAfterText() {
    using namespace png_parts;
    const engine::Bytes file = joined({header(64, 64, 8, RGBA), chunk("tEXt", {'a', 0, 'b'})});
    return {file.begin(), file.end()};
}

// A picture of 512 x 512 whose stream of pixels goes on with a thousand mebibytes of zeros, which packs into just
// under a mebibyte.
std::string endlessAfterPicture() {
    using namespace png_parts;
    const engine::Bytes white((1 + 512 * 3) * 512, 0xFF);
    engine::Bytes rows = white;
    for (size_t row = 0; row < 512; ++row) rows[row * (1 + 512 * 3)] = 0;
    const engine::Bytes file =
        joined({header(512, 512, 8, RGB), pixelChunks(packed(rows, size_t{1000} << 20, true, 6)), chunk("IEND", {})});
    return {file.begin(), file.end()};
}

TEST_F(MoreGamesLaunch, NoPictureStallsALaunchAndEachRefusedIsLoggedOnce) {
    const std::string TO_TITLE = "wait Title\n";
    const auto refusals = [](size_t count) {
        return testing::AllOf(
            testing::Field("exitCode", &Outcome::exitCode, 0),
            testing::Field("errorLines", &Outcome::errorLines,
                           testing::AllOf(testing::SizeIs(count), testing::Each(HasSubstr("refused the picture")))));
    };
    serveIcons(cutAfterText());
    for (int launch = 0; launch < 2; ++launch) {
        const Outcome outcome = play(launch == 0 ? TO_MAIN_MENU : TO_TITLE);
        EXPECT_THAT(outcome, refusals(12)) << "launch " << launch;
        EXPECT_LT(outcome.peakMemory, MEMORY_BUDGET);
    }
    // The other pictures were kept at the first launch.
    EXPECT_EQ(picturesAsked(), OTHER_PICTURES + 2 * 12);
    EXPECT_EQ(pictures().size(), OTHER_PICTURES);

    // The picture is kept as the game writes it, without the stream that goes on past it, so it is not read again.
    const std::string endless = endlessAfterPicture();
    ASSERT_LE(endless.size(), PICTURE_LIMIT);
    serveIcons(endless);
    // A returning player meets the screen after the logos, since the pictures are ready by then.
    const Outcome first = play("wait MoreScene\n");
    EXPECT_THAT(first, succeeds());
    EXPECT_LT(first.peakMemory, MEMORY_BUDGET);
    EXPECT_EQ(picturesAsked(), OTHER_PICTURES + 12);
    for (const fs::path& kept : pictures()) EXPECT_LT(fs::file_size(kept), 64U << 10) << kept;
    const Outcome later = play("wait MoreScene\nscreenshot more\n");
    EXPECT_THAT(later, succeeds());
    EXPECT_EQ(picturesAsked(), OTHER_PICTURES + 12);
    EXPECT_EQ(picture("out/01-more.png").width, 720);
}

// Of 1,024 x 1,024, with as much detail as a download of a mebibyte can hold.
std::string largeIcon() {
    engine::Bitmap icon;
    icon.reset(1024, 1024, engine::toPixel(engine::WHITE));
    std::minstd_rand random;
    for (size_t pixel = 0; pixel < 1024 * 200; ++pixel)
        icon.pixels[pixel] = engine::toPixel(
            {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())});
    return MoreGamesSite::png(icon);
}

TEST_F(MoreGamesLaunch, ThreeScreensOfLargeIconsAreScaledDownAndShown) {
    const std::string icon = largeIcon();
    ASSERT_LE(icon.size(), PICTURE_LIMIT);
    serveWith([&](const std::string& name) {
        return name == "BG" ? MoreGamesSite::png(720, 1280, engine::WHITE) : icon;
    }).publish(MoreGamesSite::numbered(APPS_READ));
    const std::string launches[] = {OPEN_IT, "wait MoreScene\nscreenshot more\n"};
    for (const std::string& script : launches) {
        const Outcome launch = play(script);
        EXPECT_THAT(launch, succeeds());
        EXPECT_LT(launch.peakMemory, MEMORY_BUDGET);
    }
    // All but the background are 512 x 512 now.
    std::multiset<std::pair<int, int>> sizes;
    for (const fs::path& kept : pictures()) {
        const engine::Bitmap shown =
            engine::decodePicture(engine::readFile(kept.string()).value()).value_or(engine::Bitmap{});
        sizes.emplace(shown.width, shown.height);
    }
    EXPECT_EQ(sizes.count({720, 1280}), 1U);
    EXPECT_EQ(sizes.count({512, 512}), OTHER_PICTURES - 1 + APPS_READ);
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
        // A catalogue refused for its length says so.
        EXPECT_THAT(launch, row.opens ? succeeds() : succeedsLogging(testing::HasSubstr("longer than"))) << about;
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
    const Outcome launch = play(TRY_IT);
    EXPECT_EQ(launch.exitCode, 0) << launch;
    // One line for each picture refused.
    EXPECT_THAT(launch.errorLines, testing::AllOf(testing::SizeIs(OTHER_PICTURES + APPS_READ),
                                                  testing::Each(testing::HasSubstr("longer than 1048576 bytes"))))
        << launch;
    EXPECT_EQ(site->server.requests().size(), 2 + OTHER_PICTURES + APPS_READ);
    EXPECT_THAT(pictures(), testing::IsEmpty());
}

TEST_F(MoreGamesLaunch, PicturesThatARedirectSendsToAnotherHostAreShown) {
    const std::string icon = MoreGamesSite::png(64, 64, engine::WHITE);
    MoreGamesSite& origin = serveIcons(icon);
    // As a content network would hold them.
    LoopbackServer network;
    for (const std::string& name : MoreGamesSite::numbered(12)) {
        network.serve("/" + name + ".png", icon);
        origin.server.redirect("/img/" + name + ".png", network.url("/" + name + ".png"));
    }
    EXPECT_THAT(play(OPEN_IT), succeeds());
    EXPECT_EQ(network.requests().size(), 12U);
    EXPECT_EQ(pictures().size(), 6U + 12U);
}

std::string asText(const engine::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Lossless pictures whose prefix codes would take hundreds of megabytes, in the picture's own stream or in the alpha of
// a lossy one, for each use. Each is refused in one line before it takes any memory, at every launch.
TEST_F(MoreGamesLaunch, APictureWhoseCodesTakeMoreThanItsSizeWarrantsIsRefusedBeforeItTakesMemory) {
    using namespace webp_parts;
    const std::string fitting = MoreGamesSite::png(720, 1280, engine::WHITE);
    const std::string icon = MoreGamesSite::png(64, 64, engine::WHITE);
    struct Row {
        const char* what;
        std::string background;
        std::string icon;
        size_t refused;
    };
    const Row rows[] = {
        {"icons of 4,096 a side with 65,536 groups", fitting, asText(losslessFile(manyGroups(4096, 4096, 65'536, 4))),
         OTHER_PICTURES - 1 + 12},
        {"a background of 57,600 groups", asText(losslessFile(manyGroups(720, 1280, 57'600, 2))), icon, 1},
        {"icons with an alpha of 8,192 groups", fitting,
         asText(withLosslessAlpha(512, 512, manyGroups(512, 512, 8192, 2, false))), OTHER_PICTURES - 1 + 12},
    };
    for (const Row& row : rows) {
        fs::remove_all(path("data"));
        serveWith([&row](const std::string& name) { return name == "BG" ? row.background : row.icon; });
        for (int launch = 0; launch < 2; ++launch) {
            const Outcome outcome = play(launch == 0 ? TRY_IT : "wait Title\n");
            EXPECT_EQ(outcome.exitCode, 0) << row.what << outcome;
            EXPECT_THAT(outcome.errorLines, testing::AllOf(testing::SizeIs(row.refused),
                                                           testing::Each(HasSubstr("more prefix codes than its size"))))
                << row.what << ", launch " << launch;
            EXPECT_LT(outcome.peakMemory, MEMORY_BUDGET) << row.what << ", launch " << launch;
        }
    }
}

TEST_F(MoreGamesLaunch, APictureThatCannotBeFetchedIsNamedInTheLogWithTheReason) {
    serve({720, 64});
    site->server.serve("/img/app0.png", "gone", 404);
    site->server.redirect("/img/app1.png", "http://127.0.0.1:1/img/app1.png");
    for (int launch = 0; launch < 2; ++launch) {
        const Outcome outcome = play(launch == 0 ? TRY_IT : "wait Title\n");
        EXPECT_EQ(outcome.exitCode, 0) << outcome;
        EXPECT_THAT(
            outcome.errorLines,
            testing::UnorderedElementsAre(
                HasSubstr("cannot fetch the picture \"" + site->server.url("/img/app0.png") + "\": the answer was 404"),
                HasSubstr("cannot fetch the picture \"" + site->server.url("/img/app1.png") +
                          "\": no whole answer arrived")))
            << "launch " << launch;
    }
}

TEST_F(MoreGamesLaunch, WhatStandsAtAKeptPicturesNameIsMovedAside) {
    serve({720, 64});
    ASSERT_THAT(play(OPEN_IT), succeeds());
    const fs::path kept = pictures().front();
    fs::remove(kept);
    ASSERT_TRUE(engine::writeFileAtomically((kept / "inside.txt").string(), engine::asBytes("mine")));

    EXPECT_THAT(play("wait MoreScene\n"), succeedsLogging(testing::AllOf(HasSubstr(kept.string() + " is in the way"),
                                                                         HasSubstr("moved to " + kept.string()))));
    EXPECT_TRUE(fs::is_regular_file(kept));
    EXPECT_EQ(engine::readTextFile(kept.string() + ".damaged/inside.txt"), "mine");
}

// Each of 36 icons of 4,096 x 4,096 takes a while to read and scale down, so their checks queue up at the first launch.
TEST_F(MoreGamesLaunch, ASignalDuringThePictureChecksEndsTheRunWithoutWaitingForTheQueue) {
    const std::string background = MoreGamesSite::png(720, 1280, engine::WHITE);
    const std::string icon = MoreGamesSite::png(4096, 4096, engine::WHITE);
    serveWith([&](const std::string& name) {
        return name == "BG" ? background : icon;
    }).publish(MoreGamesSite::numbered(APPS_READ));
    dataFolder.write("script", TO_MAIN_MENU + "wait Nothing 1000000\n");
    Process game{scriptCommand("script", "data", "out")};
    ASSERT_TRUE(eventually([&] { return game.hasEnded() || !pictures().empty(); }));
    game.signal(SIGTERM);
    EXPECT_THAT(game.finish(), succeeds());
    // The one under way when the signal came may be kept, and the others wait for the next launch.
    EXPECT_LT(pictures().size(), 8U);
}

TEST_F(MoreGamesLaunch, TheShippedCatalogueOpensTheScreenWithoutANetworkAndKeepsItsPicturesFromLaunchToLaunch) {
    servesShippedCatalogue = true;
    const Outcome launch = play(OPEN_IT);
    ASSERT_THAT(launch, succeeds());
    EXPECT_EQ(pictures().size(), 6U + 12U);
    // The same files under the same names: nothing is fetched and written again.
    const auto kept = [this] {
        std::map<std::string, int64_t> files;
        for (const fs::path& file : pictures())
            files[file.filename()] = fs::last_write_time(file).time_since_epoch().count();
        return files;
    };
    const auto first = kept();
    // From the second launch on it opens after the logos.
    ASSERT_THAT(play("wait MoreScene\n"), succeeds());
    EXPECT_EQ(kept(), first);

    // Twelve different icons in their frames, not one flat colour.
    const engine::Bitmap screen = picture("out/01-more.png");
    std::set<engine::Pixel> colours(screen.pixels.begin(), screen.pixels.end());
    EXPECT_GT(colours.size(), 1000U);
}

engine::Bitmap assetPicture(const std::string& name) {
    return engine::decodePicture(engine::readFile(engine::fullPath(name)).value_or(engine::Bytes{}))
        .value_or(engine::Bitmap{});
}

TEST_F(MoreGamesLaunch, TheShippedScreenHasOneTitleInThePlayersLanguage) {
    // Across each row the background holds its gradient, and a rule at most: no words.
    const engine::Bitmap background = assetPicture("standins/more_games/BG.png");
    ASSERT_EQ(background.width, 720);
    for (int y = 0; y < background.height; ++y) {
        const std::set<engine::Pixel> colours(background.row(y), background.row(y) + background.width);
        ASSERT_LE(colours.size(), 2U) << "row " << y;
    }

    servesShippedCatalogue = true;
    struct Row {
        const char* language;
        std::string script;
        const char* title;
    };
    const Row rows[] = {
        {"en", "", "res/varnolt/moregames/english/title.png"},
        {"ja", "", "res/varnolt/moregames/japan/title_v2.png"},
        {"ko", "tap check_terms\ntap check_information\n", "res/varnolt/moregames/korea/title_v1.png"},
    };
    for (const Row& row : rows) {
        fs::remove_all(path("data"));
        settings = std::string{R"("device": {"language": ")"} + row.language + R"(", "country": "US"},)";
        ASSERT_THAT(play(row.script + OPEN_IT), succeeds()) << row.language;

        // The title stands unscaled at the top, in the middle: where it is opaque it is all there is to see, and
        // where it is clear the background shows.
        const engine::Bitmap title = assetPicture(row.title);
        const engine::Bitmap screen = picture("out/01-more.png");
        ASSERT_GT(title.width, 0) << row.title;
        ASSERT_EQ(screen.width, 720);
        const int left = (720 - title.width) / 2;
        size_t opaque = 0;
        size_t unlike = 0;
        for (int y = 0; y < title.height; ++y) {
            for (int x = 0; x < title.width; ++x) {
                const engine::Pixel shown = screen.row(y)[left + x];
                const engine::Pixel own = title.row(y)[x];
                if (engine::alphaOf(own) == engine::OPAQUE) {
                    ++opaque;
                    unlike += shown != own;
                } else if (engine::alphaOf(own) == 0) {
                    unlike += shown != background.row(y)[left + x];
                }
            }
        }
        EXPECT_GT(opaque, 1000U) << row.language;
        EXPECT_EQ(unlike, 0U) << row.language;
    }
}

}  // namespace
