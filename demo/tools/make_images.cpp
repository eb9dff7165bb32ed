// demo-make-images FOLDER MAIN SOUND SIGNAL
//
// Adds the three programs to the graphics images in FOLDER, switches a board on with them, and saves its state as
// entry 0.

#include <algorithm>
#include <array>
#include <sstream>

#include "demo/tools/images.h"
#include "emulator/board/kelemu.h"
#include "emulator/board/title_driver_halvex.h"

namespace demo {
namespace {

constexpr int ENTRY_COUNT = 28;
constexpr int START_STATE = 0;
constexpr int MAIN_LOW = 6;  // A 16-bit program takes two entries: its even bytes, then its odd bytes.
constexpr int FIRST_GRAPHICS = 8;
constexpr int LAST_GRAPHICS = 22;
constexpr int SIGNAL = 23;
constexpr int SOUND = 25;
constexpr int MAIN_HIGH = 26;
constexpr size_t MAIN_HIGH_ADDRESS = 0x20000;

// By now the main program has cleared the screen, and is half way through its wait before play.
constexpr int BOOT_FRAMES = 20;

using Images = std::array<Bytes, ENTRY_COUNT>;

void splitWords(std::span<const uint8_t> program, Images& images, int evenEntry) {
    for (size_t offset = 0; offset < program.size(); offset++)
        images[evenEntry + offset % 2].push_back(program[offset]);
}

// Each line is "address: words", in hexadecimal, and a semicolon starts a comment.
Bytes readListing(const std::filesystem::path& path) {
    const Bytes file = readFile(path);
    std::istringstream lines(std::string(file.begin(), file.end()));
    Bytes program;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line.substr(0, line.find(';')));
        if ((words >> std::ws).eof()) continue;

        uint16_t address = 0;
        words >> std::hex >> address;
        if (words.get() != ':' || address * 2u < program.size()) fail(path.string() + ": bad address in " + line);
        program.resize(address * 2);
        for (uint16_t word; words >> word;) {
            program.push_back(word >> 8);
            program.push_back(word & 0xFF);
        }
        if (!words.eof()) fail(path.string() + ": bad word in " + line);
    }
    return program;
}

Bytes makeStartState(const Images& images) {
    std::array<const uint8_t*, ENTRY_COUNT> pointers;
    std::array<int32_t, ENTRY_COUNT> sizes;
    std::ranges::transform(images, pointers.begin(), [](const Bytes& image) { return image.data(); });
    std::ranges::transform(images, sizes.begin(), &Bytes::size);

    titleDriverBase* board = kelemu_setTitleDriver(new titleDriver_halvex);
    if (!board->setup(pointers.data(), sizes.data(), ENTRY_COUNT)) fail("the board refuses the images");
    for (int frame = 0; frame < BOOT_FRAMES; frame++) kelemu_execEmulator(false);

    Bytes state(titleDriver_halvex::STATE_IMAGE_SIZE);
    if (!board->saveState(state.data(), std::ssize(state), nullptr)) fail("cannot save the start state");
    kelemu_releaseEmulator();
    return state;
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
    using namespace demo;
    if (argc != 5) fail("usage: demo-make-images FOLDER MAIN SOUND SIGNAL");
    const std::filesystem::path folder = argv[1];

    const Bytes mainProgram = readFile(argv[2]);
    if (mainProgram.size() < MAIN_HIGH_ADDRESS) fail("the main program lacks its hooks");
    Images images;
    splitWords(std::span(mainProgram).first(MAIN_HIGH_ADDRESS), images, MAIN_LOW);
    splitWords(std::span(mainProgram).subspan(MAIN_HIGH_ADDRESS), images, MAIN_HIGH);
    images[SOUND] = readFile(argv[3]);
    splitWords(readListing(argv[4]), images, SIGNAL);
    for (int entry = FIRST_GRAPHICS; entry <= LAST_GRAPHICS; entry++)
        images[entry] = readFile(imagePath(folder, entry));
    images[START_STATE] = makeStartState(images);

    for (int entry = 0; entry < ENTRY_COUNT; entry++) {
        if (entry < FIRST_GRAPHICS || entry > LAST_GRAPHICS) writeFile(imagePath(folder, entry), images[entry]);
    }
}
