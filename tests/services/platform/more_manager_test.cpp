/*
 * Runs the manager of the other games' screen against a local web server and a real folder. A
 * notice starts the flow: main catalogue, category catalogue, a check of the pictures on disk,
 * then a download of those that are missing. Replies and check results return through the main
 * thread's queue, while pictures are checked on a worker that runs when the stepped clock is
 * advanced. The tests count requests to tell reuse from download, and recognise pictures by
 * colour, as their file names say nothing of the content. Readiness is read through two successive
 * checks, which may differ.
 */
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "tests/services/services_test.h"
#include "tests/support/disk_limit.h"
#include "tests/support/more_games_site.h"

namespace {

class MoreGames : public ServicesTest, protected MoreGamesSite {
protected:
    using Icons = std::array<_IconInfo, MoreManager::ICONS_SHOWN>;

    // The picture maker is a static function because the site is built before the fixture's own
    // members exist.
    MoreGames() : MoreGamesSite("our.game", pictureOf) { engine::config::setText("device.language", "en"); }

    // Takes three bytes of the name's hash. The same name gives the same colour for the whole run
    // of the program, which is as long as the tests need.
    static engine::Color colourOf(const std::string& name) {
        const size_t hash = std::hash<std::string>{}(name);
        return {static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(hash >> 16)};
    }

    // Each has a colour of its own, and the background is of the screen's size.
    static std::string pictureOf(const std::string& name) {
        // The small pictures lie far below the size at which items are scaled, so they are kept
        // pixel for pixel and holds() can compare them exactly.
        return name == "BG" ? png(720, 1280, colourOf(name)) : png(8, 8, colourOf(name));
    }

    // Gives nothing for an empty path, an unreadable file or one that does not decode, so the
    // result of picturePath() can be passed in without a check.
    static std::optional<engine::Bitmap> pictureIn(const std::string& path) {
        const std::optional<engine::Bytes> bytes = path.empty() ? std::nullopt : engine::readFile(path);
        return bytes ? engine::decodePicture(*bytes) : std::nullopt;
    }

    // Whether the file holds the picture served under that name.
    static bool holds(const std::string& path, const std::string& name) {
        const std::optional<engine::Bitmap> picture = pictureIn(path);
        const std::optional<engine::Bitmap> served = engine::decodePicture(engine::asBytes(pictureOf(name)));
        return picture && served && picture->pixels == served->pixels;
    }

    // Packing cannot make it much smaller.
    static std::string noise(int width, int height) {
        engine::Bitmap picture{width, height, {}};
        // Seeded by default, so the picture is the same on every run.
        std::minstd_rand random;
        for (int pixel = 0; pixel < width * height; ++pixel)
            picture.pixels.push_back(engine::toPixel(
                {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())}));
        return png(picture);
    }

    // Found by its colour, since the name that it is kept under says nothing of what it shows. Empty if none.
    std::string picturePath(const std::string& name) const {
        // The folder may not have been made yet, and iterating over a missing one would throw.
        if (!std::filesystem::is_directory(folder.path("more_games"))) return "";
        for (const auto& file : std::filesystem::directory_iterator{folder.path("more_games")}) {
            // The first pixel is enough, since each served picture has a single colour, and it
            // stays the same when the picture is scaled down. Files that do not decode are passed
            // over.
            const std::optional<engine::Bitmap> picture = pictureIn(file.path());
            if (picture && !picture->pixels.empty() && picture->pixels[0] == engine::toPixel(colourOf(name)))
                return file.path();
        }
        return "";
    }

    std::set<std::string> picturesOnDisk() const {
        std::set<std::string> names;
        // Throws if the folder does not exist, so callers must know that it does.
        for (const auto& file : std::filesystem::directory_iterator{folder.path("more_games")})
            names.insert(file.path());
        return names;
    }

    static void announce(const char* package = "our.game", bool deny = false) {
        // Sent from a thread of its own, as the notices need not come from the main one. After the
        // join the notice has been handed over, but its effect may still wait in the main thread's
        // queue.
        std::thread{[=] { notices::NativeMoreSet("AOS_PACKAGE", "png", "DE", package, "", true, deny); }}.join();
    }

    // Until no reply or picture check is under way. The pictures are checked on a worker, which the stepped clock runs.
    void settle() {
        // Goes round again as long as the queue had work, because that work may have sent new
        // requests or given the worker new pictures. Advancing the clock by nothing lets the
        // worker run without moving the time.
        do {
            engine::waitForHttpReplies();
            time.advance(0s);
        } while (engine::runMainThreadQueue());
    }

    // Returns the first two checks.
    std::pair<bool, bool> request(const char* package = "our.game", bool deny = false) {
        announce(package, deny);
        settle();
        // The order matters: only the first check after a request takes the rate and the denial
        // into account. Braces evaluate from left to right, so the first member is that check.
        return {manager().isMoreViewOk(), manager().isMoreViewOk()};
    }

    // Runs the flow up to its `count`th request, which the test has stalled.
    void runUntilRequest(size_t count) {
        // Polls instead of waiting for the replies, since the stalled one would not come until the
        // test releases it.
        while (server.requests().size() < count) {
            engine::runMainThreadQueue();
            time.advance(0s);
            std::this_thread::yield();
        }
    }

    static MoreManager& manager() { return MoreManager::getInstance(); }

    // What request() gives when all is ready, when only the rate or denial holds the first check
    // back, and when the pictures or catalogues are not complete.
    static constexpr std::pair ALWAYS{true, true};
    static constexpr std::pair ONLY_LATER{false, true};
    static constexpr std::pair NEVER{false, false};
    static constexpr size_t CATALOGUES = 2;
    // Six extra pictures, and one for each of the twelve apps that fill the screen.
    static constexpr size_t PICTURES = 6 + 12;

    Icons icons;
    _MoreEtcImgInfo extra;
};

TEST_F(MoreGames, DownloadsThePicturesAndMarksInstalledApps) {
    // Reported in other case than the catalogue's "app3", which must be marked all the same.
    notices::NativeInstallPackage("APP3");
    ASSERT_EQ(request(), ALWAYS);
    manager().getIconlist(icons, extra);

    std::vector<std::string> ids;
    for (const _IconInfo& icon : icons) {
        ids.push_back(icon.id);
        EXPECT_TRUE(holds(icon.picture, icon.id)) << icon.id;
        EXPECT_EQ(icon.flag, icon.id == "app3");
    }
    // Compared without regard to order, as the icons need not come in the catalogue's.
    EXPECT_THAT(ids, testing::UnorderedElementsAreArray(numbered(12)));
    EXPECT_THAT(extra, testing::FieldsAre(picturePath("BG"), picturePath("GOTIT"), picturePath("ICONBACK"),
                                          picturePath("MORE"), picturePath("START"), picturePath("X"),
                                          "varnolt/moregames/english/title.png", ElementsAre("", "")));

    relaunch();
    EXPECT_EQ(request(), ALWAYS);
    // Two launches fetch the two catalogues each, but the eighteen pictures only once: 2 * 2 + 18
    // = 22 requests.
    EXPECT_EQ(server.requests().size(), 2 * CATALOGUES + PICTURES) << "Pictures on disk are reused.";
}

TEST_F(MoreGames, KoreanAndJapaneseHaveBuiltInPictures) {
    request();
    // The language is read when the list is asked for, so no new request is needed. The texts in
    // the pictures come from the game's own files, while the background, the frame and the cross
    // stay the downloaded ones.
    for (const auto& [language, country, number] : {std::tuple{"ko", "korea"s, "1.png"}, {"ja", "japan", "2.png"}}) {
        engine::config::setText("device.language", language);
        manager().getIconlist(icons, extra);
        const std::string at = "varnolt/moregames/" + country + "/";
        EXPECT_THAT(extra, testing::FieldsAre(
                               picturePath("BG"), at + "gotit_" + number, picturePath("ICONBACK"),
                               at + "more_" + number, at + "start_" + number, picturePath("X"), at + "title_v" + number,
                               ElementsAre(at + "ad_install_0_" + number, at + "ad_install_1_" + number)));
    }
}

// The screen has room for twelve of the fifteen. The clock moves between visits, and over twenty
// of them each app must appear at least once.
TEST_F(MoreGames, EveryAppOfALongListGetsItsTurn) {
    publish(numbered(15));
    request();
    std::set<std::string> seen;
    for (int visit = 0; visit < 20; ++visit) {
        time.advance(1s);
        manager().getIconlist(icons, extra);
        for (const _IconInfo& icon : icons) seen.insert(icon.id);
    }
    EXPECT_EQ(seen.size(), 15U);
}

TEST_F(MoreGames, OnlyTheFirstCheckHeedsRateAndDenial) {
    // A denied notice, and then a rate of zero, hold back the first check but not the second.
    EXPECT_EQ(request("our.game", true), ONLY_LATER);
    publish(numbered(12), 0);
    EXPECT_EQ(request(), ONLY_LATER);

    publish(numbered(12));
    announce();
    engine::runMainThreadQueue();
    // The request before this one had ended ready. Without a fresh start this check could report
    // its pictures while the new ones are still on their way.
    EXPECT_FALSE(manager().isMoreViewOk()) << "A new request starts over.";
    settle();
    EXPECT_TRUE(manager().isMoreViewOk());
}

TEST_F(MoreGames, StaysNotReadyUnlessEverythingArrives) {
    EXPECT_EQ(request("unlisted.game"), NEVER);
    // Our package is not in the main catalogue, so the flow ends there and asks for no category.
    EXPECT_EQ(server.requests().size(), 1U);

    server.serve("/img/app5.png", "gone", 404);
    // One missing picture out of eighteen is enough to keep the screen closed.
    EXPECT_EQ(request(), NEVER);
    EXPECT_FALSE(engine::fileExists(picturePath("app5")));

    // Eleven apps cannot fill the twelve places. The twelfth added below does not help, because a
    // picture's name may not start with a dot.
    std::vector<std::string> apps = numbered(11);
    publish(apps);
    EXPECT_EQ(request(), NEVER);

    apps.push_back(".hidden");
    publish(apps);
    EXPECT_EQ(request(), NEVER);
    EXPECT_FALSE(engine::fileExists(picturePath(".hidden")));

    // Asked for too early, the list must leave the output empty and not fill it in part.
    manager().getIconlist(icons, extra);
    EXPECT_EQ(icons[0].id + extra.background, "");
}

TEST_F(MoreGames, KeepsOnlyPicturesThatTheScreenCanLayOutAndScalesDownLargeItems) {
    const auto coloured = [](const char* name, int width, int height) { return png(width, height, colourOf(name)); };
    // A sound picture, from which the rows below make one that is cut short and one that is padded
    // to a byte more than 1 << 20.
    const std::string fine = coloured("X", 8, 8);
    struct Row {
        const char* name;
        std::string content;
        // As kept; none if it is not.
        std::optional<engine::PictureSize> kept;
    };
    // The rows pin both sides of each limit. The background's scale must lie between 0.5 and 2:
    // 1440x2560 gives exactly 0.5 and is kept, 1441 wide falls just below, and 359x639 gives
    // slightly more than 2. At 720x320 the scale is 1 and the height is exactly 1280 / 4, so 319
    // fails, as does a width of 179 against 720 / 4. For the items 4096 is accepted and 4097 is
    // not, and 3x1500 becomes 1x512, as 3 * 512 / 1500 is about 1.02.
    const Row rows[] = {
        // The background sets the scale of everything else to min(720 / width, 1280 / height).
        {"BG", coloured("BG", 1, 1), {}},
        {"BG", coloured("BG", 359, 639), {}},
        {"BG", coloured("BG", 360, 2000), {{360, 2000}}},
        {"BG", coloured("BG", 1440, 2560), {{1440, 2560}}},
        {"BG", coloured("BG", 1441, 1280), {}},
        // Drawn at that scale, it must span a quarter of each side of the screen.
        {"BG", coloured("BG", 1280, 720), {{1280, 720}}},
        {"BG", coloured("BG", 720, 320), {{720, 320}}},
        {"BG", coloured("BG", 720, 319), {}},
        {"BG", coloured("BG", 1440, 1), {}},
        {"BG", coloured("BG", 179, 1280), {}},
        // Any other picture is scaled down to 512 on its longest side.
        {"app4", coloured("app4", 512, 300), {{512, 300}}},
        {"app4", coloured("app4", 1024, 600), {{512, 300}}},
        {"app4", coloured("app4", 4096, 4096), {{512, 512}}},
        {"app4", coloured("app4", 4097, 1), {}},
        {"X", coloured("X", 1, 513), {{1, 512}}},
        {"X", coloured("X", 3, 1500), {{1, 512}}},
        {"X", "<html>", {}},
        {"X", fine.substr(0, fine.size() - 20), {}},
        {"X", fine + std::string((1 << 20) - fine.size() + 1, '\0'), {}},
    };
    for (const Row& row : rows) {
        // Otherwise a good copy from an earlier row would be reused and the row's content never
        // fetched.
        std::filesystem::remove(picturePath(row.name));
        server.serve("/img/"s + row.name + ".png", row.content);
        const std::string about = row.name + " of "s + std::to_string(row.content.size()) + " bytes";
        EXPECT_EQ(request(), row.kept ? ALWAYS : NEVER) << about;
        const std::optional<engine::Bitmap> kept = pictureIn(picturePath(row.name));
        // Stops here on a mismatch, since the sizes below are read from both values.
        ASSERT_EQ(kept.has_value(), row.kept.has_value()) << about;
        if (kept) {
            EXPECT_EQ(kept->width, row.kept->width) << about;
            EXPECT_EQ(kept->height, row.kept->height) << about;
        }
        // The usual picture is served again, so that the next row changes one picture only.
        server.serve("/img/"s + row.name + ".png", pictureOf(row.name));
    }
}

// The two uses need different sizes: the background stays 720x1280, while the icon is scaled to
// 512 on its longer side, and 720 * 512 / 1280 = 288. One shared file would be wrong for one of
// them.
TEST_F(MoreGames, APictureThatIsBothBackgroundAndIconIsKeptForEach) {
    // The app's icon has the background's address.
    std::vector<std::string> apps = numbered(11);
    apps.push_back("BG");
    publish(apps);
    for (int launch = 0; launch < 2; ++launch) {
        // The second launch finds both files on disk and must still tell which is which.
        relaunch();
        ASSERT_EQ(request(), ALWAYS) << "launch " << launch;
        manager().getIconlist(icons, extra);
        const auto icon = std::ranges::find(icons, "BG", &_IconInfo::id);
        ASSERT_NE(icon, icons.end());
        const std::optional<engine::Bitmap> background = pictureIn(extra.background);
        const std::optional<engine::Bitmap> scaled = pictureIn(icon->picture);
        ASSERT_TRUE(background && scaled);
        EXPECT_EQ(std::pair(background->width, background->height), std::pair(720, 1280));
        EXPECT_EQ(std::pair(scaled->width, scaled->height), std::pair(288, 512));
    }
    // The shared address is fetched once for each use, so the count is that of eighteen separate
    // pictures, and the second launch adds only its catalogues.
    EXPECT_EQ(server.requests().size(), 2 * CATALOGUES + PICTURES);
}

TEST_F(MoreGames, APictureOnDiskThatNoLongerDecodesOrIsALinkIsFetchedAgain) {
    request();
    const std::string kept = picturePath("app3");
    ASSERT_NE(kept, "");
    // A good picture, but not the manager's own file.
    const std::string outside = folder.path("outside.png");
    ASSERT_TRUE(engine::writeFileAtomically(outside, engine::asBytes(pictureOf("app3"))));
    // Three things that may stand at the picture's path: a file with only the beginning of a PNG,
    // a link to a perfectly good picture elsewhere, and a folder with something in it.
    const std::function<void()> spoilers[] = {
        [&] { ASSERT_TRUE(engine::writeFileAtomically(kept, engine::asBytes("\x89PNG\r\n"))); },
        [&] {
            std::filesystem::remove(kept);
            std::filesystem::create_symlink(outside, kept);
        },
        // Which cannot be removed, and is moved aside.
        [&] {
            std::filesystem::remove(kept);
            ASSERT_TRUE(engine::writeFileAtomically(kept + "/inside.txt", engine::asBytes("mine")));
        },
    };
    for (const auto& spoil : spoilers) {
        spoil();
        const size_t before = server.requests().size();
        relaunch();
        EXPECT_EQ(request(), ALWAYS);
        EXPECT_EQ(engine::entryAt(kept), engine::Entry::RegularFile);
        EXPECT_TRUE(holds(kept, "app3"));
        // The two catalogues and the one spoiled picture. The other seventeen are reused.
        EXPECT_EQ(server.requests().size(), before + CATALOGUES + 1);
    }
    // The link itself was replaced. Had the download been written through it, or the link been
    // followed in clearing up, this file could have changed.
    EXPECT_EQ(engine::readTextFile(outside), pictureOf("app3"));
    EXPECT_EQ(engine::readTextFile(kept + ".damaged/inside.txt"), "mine");
}

TEST_F(MoreGames, ThePicturesAreCheckedOffTheMainThread) {
    announce();
    // Every reply arrives and the main thread runs all that it is given, but the pictures' worker is never let run.
    do engine::waitForHttpReplies();
    while (engine::runMainThreadQueue());
    EXPECT_EQ(server.requests().size(), CATALOGUES) << "Whether a picture is kept is not yet known.";
    // Either the folder has not been made or it is still empty.
    EXPECT_FALSE(std::filesystem::exists(folder.path("more_games")) && !picturesOnDisk().empty());
    // A new request, this time with the clock advanced, completes normally.
    EXPECT_EQ(request(), ALWAYS);
}

TEST_F(MoreGames, WhatIsNotAFolderAtThePicturesNameIsLeftAlone) {
    const std::string pictures = folder.path("more_games");
    const std::string elsewhere = folder.path("elsewhere");
    ASSERT_TRUE(engine::writeFileAtomically(elsewhere + "/keep.png", engine::asBytes("mine")));
    // A link to a folder with a file of its own, a link that leads nowhere, and a plain file. None
    // may be used as the pictures' folder, replaced or removed.
    const std::function<void()> strangers[] = {
        [&] { std::filesystem::create_directory_symlink(elsewhere, pictures); },
        [&] { std::filesystem::create_symlink(folder.path("nowhere"), pictures); },
        [&] { ASSERT_TRUE(engine::writeFileAtomically(pictures, engine::asBytes("mine"))); },
    };
    for (const auto& putThere : strangers) {
        // Removes the link from the round before and not what it points to, so elsewhere keeps its
        // file.
        std::filesystem::remove_all(pictures);
        putThere();
        const size_t before = server.requests().size();
        EXPECT_EQ(request(), NEVER);
        EXPECT_EQ(server.requests().size(), before + CATALOGUES) << "Nothing is downloaded to no use.";
        // The dangling link has to count as an entry here, although following it finds nothing.
        EXPECT_NE(engine::entryAt(pictures), engine::Entry::Missing);
        EXPECT_EQ(engine::readTextFile(elsewhere + "/keep.png"), "mine");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator{elsewhere}, {}), 1);
        // Writing through the dangling link would have created its target.
        EXPECT_FALSE(std::filesystem::exists(folder.path("nowhere")));
    }
}

TEST_F(MoreGames, ReadsThreeScreensOfALongListAndKeepsOnlyWhatItNames) {
    publish(numbered(100));
    ASSERT_EQ(request(), ALWAYS);
    // Of the hundred apps only the first MOST_APPS have their pictures fetched, next to the six
    // extra ones.
    EXPECT_EQ(server.requests().size(), CATALOGUES + 6 + CategoryCatalogue::MOST_APPS);
    EXPECT_EQ(picturesOnDisk().size(), 6 + CategoryCatalogue::MOST_APPS);

    // The other files of the writable folder are not the manager's to clear away.
    const std::string others[] = {folder.path("app99.png"), folder.path("settings.db.PLAYER.damaged")};
    for (const std::string& other : others) ASSERT_TRUE(engine::writeFileAtomically(other, engine::asBytes("mine")));
    // What was moved aside and cannot be removed stays, and the clearing goes on past it.
    const std::string aside = folder.path("more_games/item.png.damaged");
    ASSERT_TRUE(engine::writeFileAtomically(aside + "/inside.txt", engine::asBytes("mine")));
    // Four apps from the earlier list, whose pictures must survive, and eight new ones, which make
    // up a full screen of twelve.
    const std::vector<std::string> listed = {"app1", "app2", "app3", "app4", "new0", "new1",
                                             "new2", "new3", "new4", "new5", "new6", "new7"};
    publish(listed);
    ASSERT_EQ(request(), ALWAYS);
    std::set<std::string> expected;
    for (const char* name : {"BG", "GOTIT", "ICONBACK", "MORE", "START", "X"}) expected.insert(picturePath(name));
    for (const std::string& app : listed) expected.insert(picturePath(app));
    // The entry moved aside is the one exception: apart from it, exactly the pictures of the
    // present catalogue remain.
    expected.insert(aside);
    EXPECT_EQ(picturesOnDisk(), expected);
    for (const std::string& other : others) EXPECT_EQ(engine::readTextFile(other), "mine") << other;
}

// Each notice differs from a valid one in a single value: an unknown system key, an unknown
// picture type, no package and no extra text. An empty extra text is fine, as announce() sends
// one.
TEST_F(MoreGames, ANoticeWithUnknownOrMissingValuesIsIgnored) {
    notices::NativeMoreSet("OTHER", "png", "DE", "our.game", "", true, false);
    notices::NativeMoreSet("AOS_PACKAGE", "gif", "DE", "our.game", "", true, false);
    notices::NativeMoreSet("AOS_PACKAGE", "png", "DE", std::nullopt, "", true, false);
    notices::NativeMoreSet("AOS_PACKAGE", "png", "DE", "our.game", std::nullopt, true, false);
    // Without this the check would pass merely because nothing had been handled yet.
    settle();
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(MoreGames, APictureThatDoesNotFitOnTheDiskLeavesNoHalf) {
    // The colours alone come to 400 * 400 * 3 = 480,000 bytes and noise hardly packs, so the file
    // exceeds the limit set below. At 400 a side it is not scaled down either.
    server.serve("/img/app5.png", noise(400, 400));
    {
        const DiskLimit limit{100'000};
        EXPECT_EQ(request(), NEVER);
    }
    // A partly written file must not stay under the picture's name, where the next launch might
    // take it for a finished one.
    EXPECT_EQ(picturePath("app5"), "");
    // With the limit gone the same picture is fetched and kept, so the failure leaves nothing
    // behind that blocks a later try.
    EXPECT_EQ(request(), ALWAYS);
}

TEST_F(MoreGames, APictureThatVanishesOnTheWayIsNoticed) {
    request();
    std::filesystem::remove(picturePath("app5"));
    // With only this picture missing, its stalled download keeps the request open after the others
    // have been found on disk.
    server.stall("/img/app5.png");
    announce();
    // The first request made 2 + 18 and the second adds two catalogues, so the 23rd in all is the
    // stalled picture.
    runUntilRequest(2 * CATALOGUES + PICTURES + 1);
    // Already counted as present by now. The manager must look again at the end, or it would offer
    // the screen with a picture missing.
    std::filesystem::remove(picturePath("app7"));
    server.release("/img/app5.png");
    settle();
    EXPECT_FALSE(manager().isMoreViewOk());
}

TEST_F(MoreGames, APictureListedTwiceDoesNotClearTheInstalledMarks) {
    std::vector<std::string> apps = numbered(11);
    publish(apps);
    request();

    // The list becomes ten different apps and one that stands in it twice, which together fill the
    // twelve places.
    apps.back() = "twice";
    apps.push_back("twice");
    publish(apps);
    notices::NativeInstallPackage("twice");
    ASSERT_EQ(request(), ALWAYS);
    manager().getIconlist(icons, extra);
    // Both copies must carry the mark, and none of the others.
    for (const _IconInfo& icon : icons) EXPECT_EQ(icon.flag, icon.id == "twice") << icon.id;
}

TEST_F(MoreGames, RepliesToAnEarlierRequestOrManagerAreIgnored) {
    // A newer notice that leads nowhere, and the closing of the manager while its request is under
    // way.
    const std::function<void()> interruptions[] = {[] { announce("unlisted.game"); }, MoreManager::closeInstance};
    for (const auto& interrupt : interruptions) {
        server.stall("/a.json");
        const size_t before = server.requests().size();
        announce();
        // Both catalogues have been asked for and the second is held back, so the flow is stopped
        // just before it learns of any picture.
        runUntilRequest(before + CATALOGUES);
        interrupt();
        // Lets the interruption take effect before the late reply is released.
        engine::runMainThreadQueue();
        server.release("/a.json");
        settle();
        EXPECT_FALSE(manager().isMoreViewOk());
        // Had the late catalogue been taken up, the background would have been downloaded.
        EXPECT_FALSE(engine::fileExists(picturePath("BG")));
    }
}

}  // namespace
