// A state image followed by frames, on either board. The input describes changes to a valid image, since bytes taken as
// they come would rarely get past the header and the size.
#include <algorithm>

#include "tests/fuzz/board_fuzzing.h"

namespace {

// Where the driver's registers start, with the processors' records behind them.
constexpr size_t HALVEX_REGISTERS = 36'364;
constexpr size_t BRIMLOR_REGISTERS = 71'820;
constexpr size_t FM_RECORD_SIZE = 1'334;

template <class Driver>
void fuzz(FuzzInput& input, size_t registers) {
    auto& board = FuzzedBoard<Driver>::rewound();
    const Bytes before = board.save();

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

    if (!board.load(offered) && board.save() != before) __builtin_trap();
    board.runFrames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input{data, size};
    if (input.take<uint8_t>() % 2 == 0) {
        fuzz<titleDriver_halvex>(input, HALVEX_REGISTERS);
    } else {
        fuzz<titleDriver_brimlor>(input, BRIMLOR_REGISTERS);
    }
    return 0;
}
