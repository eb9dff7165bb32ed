/*
 * Tests finding, reading and writing files against real files in a temporary folder, with two
 * asset roots inside it. Names are looked up through search paths and roots, while absolute paths
 * are used as they are. Several cases use pipes, devices, links and a limited disk, since these
 * behave unlike plain files. Failures are expected as an empty optional, false or an errno value,
 * and some also as a message on stderr.
 */
#include "platform/engine/base/file_utils.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/disk_limit.h"
#include "tests/support/temporary_data_folder.h"

namespace engine {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

class Files : public testing::Test {
protected:
    Files() { setAssetRoots({folder.path("first"), folder.path("second")}); }
    ~Files() override { setAssetRoots(usualRoots); }

    TemporaryDataFolder folder;
    // Initialised before the constructor's body changes the roots, so it holds the ones to put
    // back. The roots outlive the fixture, and other tests rely on the usual ones.
    const std::vector<std::string> usualRoots = assetRoots();
};

TEST(AssetRoots, LieBesideTheProgram) {
    EXPECT_THAT(fullPath("config.json"), testing::EndsWith("/assets/config.json"));
}

TEST_F(Files, SearchPathsComeInOrderAndBeforeTheBareName) {
    addSearchPath("near");
    addSearchPath("far");
    // Each file hides those written before it.
    for (const char* place : {"second/", "first/", "second/far/", "first/far/", "second/near/", "first/near/"}) {
        const std::string path = folder.write(place + "a.txt"s, place);
        EXPECT_EQ(fullPath("a.txt"), path);
        EXPECT_EQ(readTextFile("a.txt"), place);
    }
    EXPECT_EQ(readTextFile(folder.path("second/a.txt")), "second/");
}

TEST_F(Files, OnlyRegularFilesExist) {
    folder.write("first/folder/empty", "");
    EXPECT_EQ(readFile("folder/empty"), Bytes{});
    // The s suffix keeps the NUL inside the name. Cut off there, as a C string would be, it would
    // name the existing folder/empty.
    for (const std::string& name : {""s, "folder"s, "missing"s, "folder/empty\0.png"s, folder.path("first")}) {
        EXPECT_FALSE(fileExists(name)) << name;
        EXPECT_EQ(readFile(name), std::nullopt) << name;
    }
}

TEST_F(Files, AReadWithALimitTakesUpToItAndRefusesMore) {
    const std::string full = folder.write("full", std::string(100'000, 'f'));
    EXPECT_EQ(readTextFile(full, 100'000), std::string(100'000, 'f'));
    EXPECT_EQ(readTextFile(full), std::string(100'000, 'f'));
    EXPECT_EQ(readFile(full, 99'999), std::nullopt);

    // Neither a device with no end nor a pipe says how long it is, so they are read up to the limit.
    Bytes content;
    // The limit is what ends this read, and nothing of what was read up to then is kept.
    EXPECT_EQ(readWithin("/dev/zero", 1 << 20, content), EFBIG);
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(readWithin(folder.path("missing"), 1 << 20, content), ENOENT);
    std::FILE* pipe = popen("printf 'through a pipe'", "r");
    ASSERT_TRUE(pipe);
    // The text is exactly 14 bytes, so a pipe may fill the limit without counting as too long.
    EXPECT_EQ(readWithin("/dev/fd/" + std::to_string(fileno(pipe)), 14, content), 0);
    pclose(pipe);
    EXPECT_EQ(std::string(content.begin(), content.end()), "through a pipe");
}

TEST_F(Files, AReadOfRegularFilesOnlyFollowsLinksAndWaitsOnNothingElse) {
    const std::string file = folder.write("file", "regular");
    const std::string link = folder.path("link");
    // Opening a pipe that has no writer would normally block, so a wrong order of checks here
    // would hang the test.
    const std::string pipe = folder.path("pipe");
    std::filesystem::create_symlink(file, link);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, int> cases[]{
        {file, 0},
        {link, 0},
        {pipe, ENODEV},
        {"/dev/zero", ENODEV},
        {folder.path(""), ENODEV},
        {folder.path("missing"), ENOENT},
    };
    for (const auto& [path, error] : cases) {
        // Starts with a byte in it, to show that a failed read empties the buffer as well.
        Bytes content{1};
        EXPECT_EQ(readRegularWithin(path, 7, content), error) << path;
        EXPECT_EQ(std::string(content.begin(), content.end()), error ? "" : "regular") << path;
    }
    Bytes content;
    // "regular" has 7 bytes, one more than this limit.
    EXPECT_EQ(readRegularWithin(file, 6, content), EFBIG);
    EXPECT_EQ(readProblem(ENODEV, 1 << 20), "is not a regular file");
    EXPECT_EQ(readProblem(EFBIG, 1 << 20), "holds more than 1 MiB");
}

TEST_F(Files, AWriteThatFailsLeavesTheOldFileAndNothingElse) {
    const std::string old(100'000, 'o');
    const std::string path = folder.write("saves/slot", old);
    {
        // Applies inside this block only. 2000 bytes do not fit in 1000, so the write fails
        // partway.
        const DiskLimit limit{1000};
        EXPECT_FALSE(writeFileAtomically(path, Bytes(2000)));
    }
    // As a C string this path ends at the NUL and would name the old file itself.
    EXPECT_FALSE(writeFileAtomically(path + '\0' + ".png", Bytes(1)));
    EXPECT_EQ(readTextFile(path), old);
    // One entry means that no temporary file was left beside the slot.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder.path("saves")}, {}), 1);
}

TEST_F(Files, AWrittenFileGetsTheUsualPermissions) {
    // A plain stream shows which permissions the process gives to new files by default.
    std::ofstream{folder.path("plain")};
    using std::filesystem::status;
    EXPECT_EQ(status(folder.write("atomic", "")).permissions(), status(folder.path("plain")).permissions());
}

TEST_F(Files, AnUnusableDataFolderIsReported) {
    testing::internal::CaptureStderr();
    // A folder cannot be made below a regular file, whoever runs the test.
    EXPECT_FALSE(setWritableDirectory(folder.write("file", "") + "/data"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(folder.path("file/data")));
    EXPECT_TRUE(setWritableDirectory(folder.path("new/data")));
    EXPECT_EQ(writableDirectory(), folder.path("new/data/"));
}

TEST_F(Files, ReadsAnXmlDictionary) {
    // The entries cover an escaped character, text that is a single space and must not be trimmed,
    // and an element with no text, which gives an empty string rather than no entry.
    folder.write("first/texts.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
        <dictionary><entry key="a">약관 &amp; more</entry><entry key="space"> </entry><entry key="none"/></dictionary>)");
    using testing::Pair;
    EXPECT_THAT(readXmlDictionary("texts.xml"),
                testing::UnorderedElementsAre(Pair("a", "약관 & more"), Pair("space", " "), Pair("none", "")));
}

TEST_F(Files, ADamagedDictionaryIsEmptyAndLoggedWithItsName) {
    // The first entry is whole, yet it is not returned: a dictionary is read entirely or not at
    // all.
    folder.write("first/cut.xml", R"(<dictionary><entry key="a">text</entry><ent)");
    folder.write("first/other.xml", "<list/>");
    for (const char* name : {"cut.xml", "other.xml", "missing.xml"}) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(readXmlDictionary(name).empty()) << name;
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(name));
    }
}

}  // namespace
}  // namespace engine
