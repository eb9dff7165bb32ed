/*
 * Packs small files with the packer, run as a separate process, and loads the result through
 * RomFile, which offers the entries by number. The fixture writes the settings and the input files
 * into a temporary folder. Tests load into the same rom more than once, so each load also has to
 * replace what the one before it left. Failures are checked on both sides: a failed load offers no
 * entries, and a failed run of the packer leaves no file.
 */
#include "emulator/rom/rom_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "emulator/rom/archive_settings.h"
#include "platform/engine/base/file_utils.h"
#include "tests/support/temporary_data_folder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class RomFileTest : public testing::Test {
protected:
    RomFileTest() {
        // These values must equal those of the settings member below, since the packer works with
        // the one and the reader with the other.
        folder.write("settings.json", R"({"archive": {"key": "abc", "startOffset": 9, "generator": "0x12345679"}})");
        folder.write("first", "one");
        folder.write("second", "two, two, two");
        folder.write("empty", "");
    }

    // Runs the packer in the folder and returns its exit status.
    int pack(const std::string& arguments) const {
        const int status = std::system(("cd '" + folder.path() + "' && '" HALVEX_PACK "' " + arguments).c_str());
        return WEXITSTATUS(status);
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < rom.getRomImageCount(); ++i)
            texts.emplace_back(rom.getRomImageList()[i], rom.getRomImageList()[i] + rom.getRomImageSizeList()[i]);
        return texts;
    }

    TemporaryDataFolder folder;
    const ArchiveSettings settings{{'a', 'b', 'c'}, 9, 0x12345679};
    // Members are initialised in the order of their declaration, so this has to stay below
    // settings.
    ARCDATAINFO info = settings.readerInput();
    KELEMUPROCESS::RomFile rom;
};

TEST_F(RomFileTest, OffersThePackersEntriesByNumber) {
    for (const std::string option : {"", "--unpacked "}) {
        ASSERT_EQ(pack(option + "settings.json out/rom.dat first - second"), 0);
        ASSERT_TRUE(rom.loadArc(info, folder.path("out/rom.dat")));
        EXPECT_THAT(entries(), ElementsAre("one", "", "two, two, two"));
        EXPECT_EQ(engine::Bytes(info.data, info.data + info.size), engine::readFile(folder.path("out/rom.dat")));

        EXPECT_EQ(rom.getRomImage(2)[0], 't');
        EXPECT_EQ(rom.getRomImageSize(2), 13);
        // Entry 1, which the dash made empty, answers just like a number out of range.
        for (const int32_t index : {-1, 1, 3}) {
            EXPECT_EQ(rom.getRomImage(index), nullptr);
            EXPECT_EQ(rom.getRomImageSize(index), 0);
        }
    }
}

TEST_F(RomFileTest, OffersNothingAfterAFailedLoad) {
    ASSERT_EQ(pack("settings.json good.dat first second"), 0);
    std::string damaged = engine::readTextFile(folder.path("good.dat")).value();
    // The flipped bit lies in the last entry. The reader may already have unpacked the one before
    // it, and that must not be offered either.
    damaged[damaged.size() - 4] ^= 1;
    folder.write("damaged.dat", damaged);

    for (const char* name : {"missing", "empty", "damaged.dat"}) {
        ASSERT_TRUE(rom.loadArc(info, folder.path("good.dat")));
        EXPECT_FALSE(rom.loadArc(info, folder.path(name))) << name;
        EXPECT_THAT(entries(), IsEmpty());
    }
}

TEST_F(RomFileTest, LoadsSeparateFilesAllOrNone) {
    ASSERT_TRUE(rom.loadRomImage({folder.path("second"), "", folder.path("first")}));
    EXPECT_THAT(entries(), ElementsAre("two, two, two", "", "one"));
    // An empty name, as above, is a gap that loads as an empty entry, while a file without bytes
    // is a failure.
    for (const char* name : {"missing", "empty"}) {
        EXPECT_FALSE(rom.loadRomImage({folder.path("first"), folder.path(name)})) << name;
        EXPECT_THAT(entries(), IsEmpty());
    }
}

TEST_F(RomFileTest, ThePackerWritesNothingWhenItsInputIsWrong) {
    folder.write("bad.json", R"({"archive": {"generator": "12"}})");
    // Status 2 answers a command that names no entries, and 1 a file that is missing or settings
    // that are wrong.
    EXPECT_EQ(pack("settings.json rom.dat"), 2);
    EXPECT_EQ(pack("settings.json rom.dat first missing"), 1);
    EXPECT_EQ(pack("missing.json rom.dat first"), 1);
    EXPECT_EQ(pack("bad.json rom.dat first"), 1);
    EXPECT_FALSE(engine::fileExists(folder.path("rom.dat")));
}

}  // namespace
