// Random ROMs on either board: noise from a seed, with a piece of the input where each processor starts. Random code
// seldom hits a device, so the rest of the input is accesses to the main processor's bus.
#include "tests/fuzz/board_fuzzing.h"

namespace {

template <class Driver>
void fuzz(FuzzInput& input) {
    std::mt19937 random{input.take<uint32_t>()};
    RomSet roms;
    for (const RomMount& mount : Driver::LAYOUT.mounts) {
        if (mount.region == RomRegion::VIDEO) continue;
        roms.entries[mount.entry] = randomBytes(random, IMAGE_SIZE);
        roms.put(mount.entry, 0, input.takeRun());
    }
    auto& board = FuzzedBoard<Driver>::rewound();
    board.replacePrograms(roms);
    // Left to chance, the main processor would hardly ever start inside its ROM.
    board.setWordDev(4, 0);
    board.setWordDev(6, 8);
    board.reset();
    board.setupExCode();

    while (!input.isUsedUp()) {
        const auto access = input.take<uint32_t>(), value = input.take<uint32_t>();
        const uint32_t address = access & 0x1FFFFF;
        switch (access >> 30) {
            case 0: board.setByte(address, value ^ board.getByte(address)); break;
            case 1: board.setLongWord(address, value ^ board.getLongWord(address)); break;
            default: board.setWord(address, value ^ board.getWord(address));
        }
    }
    board.runFrames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input{data, size};
    if (input.take<uint8_t>() % 2 == 0) {
        fuzz<titleDriver_halvex>(input);
    } else {
        fuzz<titleDriver_brimlor>(input);
    }
    return 0;
}
