// A state image followed by frames, on either board. The input describes changes to a valid image, since bytes taken as
// they come would rarely get past the header and the size.
#include <algorithm>

#include "emulator/board/title_driver_brimlor.h"
#include "emulator/board/title_driver_halvex.h"
#include "tests/fuzz/board_fuzzing.h"

namespace {

// Where the driver's registers start, with the processors' records behind them.
constexpr size_t HALVEX_REGISTERS = 36'364;
constexpr size_t BRIMLOR_REGISTERS = 71'820;
constexpr size_t FM_RECORD_SIZE = 1'334;

template <class Driver>
void fuzz(FuzzInput& input, size_t registers, int32_t soundFrames) {
    titleDriverBase* const board = RomSet{}.start<Driver>();
    const auto save = [&] {
        Bytes image(Driver::STATE_IMAGE_SIZE);
        board->saveState(image.data(), Driver::STATE_IMAGE_SIZE, nullptr);
        return image;
    };
    const Bytes before = save();

    Bytes image = before;
    const size_t missing = input.take<uint8_t>() == 0xFF ? input.take<uint16_t>() % image.size() : 0;
    while (!input.isUsedUp()) {
        // Most of an image is plain RAM, so two changes in three are aimed at the records.
        const auto aim = input.take<uint8_t>() % 3;
        const auto offset = input.take<uint32_t>();
        const size_t at = aim == 0   ? offset % image.size()
                          : aim == 1 ? registers + offset % 192
                                     : image.size() - FM_RECORD_SIZE + offset % FM_RECORD_SIZE;
        const Bytes run = input.takeRun();
        std::copy_n(run.begin(), std::min(run.size(), image.size() - at), image.begin() + at);
    }
    const Bytes offered(image.begin(), image.end() - missing);

    if (!kelemu_loadState(offered.data(), static_cast<int32_t>(offered.size())) && save() != before) __builtin_trap();
    runFrames(soundFrames);
    kelemu_releaseEmulator();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input{data, size};
    if (input.take<uint8_t>() % 2 == 0) {
        fuzz<titleDriver_halvex>(input, HALVEX_REGISTERS, HALVEX_SOUND_FRAMES);
    } else {
        fuzz<titleDriver_brimlor>(input, BRIMLOR_REGISTERS, BRIMLOR_SOUND_FRAMES);
    }
    return 0;
}
