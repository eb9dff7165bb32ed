#include "bench/busy_title.h"

#include <random>

#include "emulator/board/halvex_map.h"

namespace busy {
namespace {

using namespace halvex;
using namespace m68k;

// Loops are long and shuffled, so that the host cannot predict them better than it would a real program.
template <class Code>
Code shuffled(std::mt19937& random, const std::vector<Code>& pieces, size_t length) {
    Code code;
    while (code.size() < length) {
        const Code& piece = pieces[random() % pieces.size()];
        code.insert(code.end(), piece.begin(), piece.end());
    }
    return code;
}

void addMainProgram(HalvexRoms& roms, std::mt19937& random) {
    constexpr uint32_t LOOP = 0x1000, SUBROUTINE = 0x800;
    const std::vector<Words> pieces{
        {0x3019},                  // MOVE.W (A1)+,D0
        {0x2228, 0x0010},          // MOVE.L 16(A0),D1
        {0x3140, 0x0012},          // MOVE.W D0,18(A0)
        {0x1430, 0x7004},          // MOVE.B 4(A0,D7.W),D2
        {0x7605},                  // MOVEQ #5,D3
        {0xD280},                  // ADD.L D0,D1
        {0x9441},                  // SUB.W D1,D2
        {0x5268, 0x0010},          // ADDQ.W #1,16(A0)
        {0x0243, 0x0FFF},          // ANDI.W #0x0FFF,D3
        {0xB343},                  // EOR.W D1,D3
        {0xE54A},                  // LSL.W #2,D2
        {0x4841},                  // SWAP D1
        {0x45E8, 0x0020},          // LEA 32(A0),A2
        {0xB441, 0x6502, 0x5244},  // CMP.W D1,D2; BCS over an ADDQ
        {0x4A50, 0x6602, 0x4245},  // TST.W (A0); BNE over a CLR
        jsr(SUBROUTINE),
    };
    roms.main(START, poke(CONTROL_PORT, INTERRUPT_ON) + setSr(0x2000) + jmp(LOOP));
    roms.main(SUBROUTINE, Words{0xD641} + RTS);
    // LEA to A0 and A1.
    const Words pointers = Words{0x41F9} + longWord(WORK_RAM.start + 0x100) + Words{0x43F9} + longWord(LOOP);
    roms.main(LOOP, pointers + shuffled(random, pieces, 1000) + jmp(LOOP));

    Words routine = count(FRAME_COUNT);
    for (uint32_t layer = 0; layer < LAYER_COUNT; ++layer) {
        const uint32_t registers = LAYER_REGISTERS.start + layer * LAYER_REGISTER_STRIDE;
        routine = routine + count(registers + SCROLL_X) + count(registers + SCROLL_Y);
    }
    roms.main(INTERRUPT_ROUTINE, routine + poke(CONTROL_PORT, START_SIGNAL_CPU) + RTE);
}

void addSoundProgram(HalvexRoms& roms, std::mt19937& random) {
    constexpr uint16_t SET_UP = 0x0100, LOOP = 0x1000;
    const Bytes jumpToLoop{0xC3, LOOP & 0xFF, LOOP >> 8};
    const std::vector<Bytes> pieces{
        {0x7E},                    // LD A,(HL)
        {0x77},                    // LD (HL),A
        {0x2C},                    // INC L
        {0x80},                    // ADD A,B
        {0x4F},                    // LD C,A
        {0xA9},                    // XOR C
        {0x05},                    // DEC B
        {0x13},                    // INC DE
        {0xE6, 0x7F},              // AND 0x7F
        {0xCB, 0x11},              // RL C
        {0xDD, 0x86, 0x05},        // ADD A,(IX+5)
        {0xC5, 0xD1},              // PUSH BC; POP DE
        {0xB8, 0x38, 0x01, 0x3C},  // CP B; JR C over an INC
    };
    roms.sound(0, {0xC3, SET_UP & 0xFF, SET_UP >> 8});
    roms.sound(0x38, {
                         0xF5, 0x3E, 0xA0, 0xD3, 0x00,  // PUSH AF; select the first channel's pitch.
                         0x3A, 0x00, 0x80, 0x3C, 0x32, 0x00, 0x80, 0xD3, 0x01,  // Count, and make the count the pitch.
                         0x3E, 0x04, 0xD3, 0x00, 0x3E, 0x80, 0xD3, 0x01,        // Clear the status.
                         0x3E, 0x01, 0xD3, 0x01, 0xF1, 0xFB, 0xC9,  // Start the timer again; POP AF; EI; RET.
                     });
    // SP, HL and IX point into RAM; IM 1; EI.
    Bytes setUp{0x31, 0x00, 0x88, 0x21, 0x00, 0x81, 0xDD, 0x21, 0x00, 0x81, 0xED, 0x56, 0xFB};
    for (const FmWrite write : fmWrites()) {
        setUp.insert(setUp.end(), {0x3E, write.address, 0xD3, 0x00, 0x3E, write.value, 0xD3, 0x01});
    }
    roms.sound(SET_UP, setUp);
    roms.sound(SET_UP + setUp.size(), jumpToLoop);
    const Bytes loop = shuffled(random, pieces, 600);
    roms.sound(LOOP, loop);
    roms.sound(LOOP + loop.size(), jumpToLoop);
}

void addSignalProgram(HalvexRoms& roms, std::mt19937& random) {
    // LAC, ADD, SUB, SACL, SACH, LT, MPY, APAC, AND and DMOV, all of one cycle, on data words from 8 on.
    const std::vector<Words> pieces{{0x2008}, {0x0409}, {0x100A}, {0x5008}, {0x5909},
                                    {0x6A08}, {0x6D09}, {0x7F8F}, {0x790A}, {0x6909}};
    constexpr uint16_t ROUNDS = 250, ROUND_CYCLES = SIGNAL_CYCLES / ROUNDS;
    // Data word 1 := the link address of work RAM, which is then selected; AR0 counts the rounds.
    const Words entry{0x7E03, 0x5000, 0x2D00, 0x5001, 0x4801, 0x7000 + ROUNDS - 1};
    const auto loop = static_cast<uint16_t>(HalvexRoms::SIGNAL_ROUTINE + entry.size());
    // A round starts with an IN of two cycles and ends with a BANZ of one.
    const Words round = Words{0x410A} + shuffled(random, pieces, ROUND_CYCLES - 3) + Words{0xF400, loop};
    // Data word 4, which is 0, goes to work RAM and to the control port; EINT; RET.
    roms.signal(HalvexRoms::SIGNAL_ROUTINE, entry + round + Words{0x4904, 0x4B04, 0x7F82, 0x7F8D});
}

void fillVideoRam(titleDriverBase& board) {
    std::mt19937 random{2};
    const auto any = [&] { return static_cast<uint16_t>(random()); };
    for (uint32_t at = PALETTE_RAM.start; at < PALETTE_RAM.end; at += 2) board.setWord(at, any());
    for (uint32_t layer = 0; layer < LAYER_COUNT; ++layer) {
        for (uint16_t entry = 0; entry < 64 * 64; ++entry) {
            board.setWord(LAYER_REGISTERS.start + layer * LAYER_REGISTER_STRIDE + RAM_OFFSET, entry);
            board.setWord(TEXT_DATA + 2 * layer, any());
        }
    }
    for (uint32_t at = SPRITE_RAM.start; at < SPRITE_RAM.end; at += 8) {
        board.setWord(at, any());
        board.setWord(at + 2, (any() & 0x033F) | (1 + any() % 3) << 10);
        // Wholly inside the picture, mirrored or not.
        board.setWord(at + 4, (46 + any() % 290) << 7);
        board.setWord(at + 6, (16 + any() % 225) << 7);
    }
}

}  // namespace

std::vector<FmWrite> fmWrites() {
    std::vector<FmWrite> writes;
    const auto write = [&](int address, int value) {
        writes.push_back({static_cast<uint8_t>(address), static_cast<uint8_t>(value)});
    };
    for (int channel = 0; channel < 9; ++channel) {
        const int modulator = channel / 3 * 8 + channel % 3;
        for (const int slot : {modulator, modulator + 3}) {
            // Every note is held; one in three has tremolo and vibrato.
            write(0x20 + slot, channel % 3 == 0 ? 0xE1 : 0x21);
            write(0x40 + slot, 0x10);
            write(0x60 + slot, 0xF4);
            write(0x80 + slot, 0x24);
        }
        write(0xC0 + channel, channel % 4 * 2);
        write(0xA0 + channel, 0x20 + channel * 24);
        write(0xB0 + channel, 0x31);
    }
    write(0x02, 256 - 24);  // About 500 times a second.
    write(0x04, 0x01);
    return writes;
}

HalvexRoms roms() {
    std::mt19937 random{1};
    HalvexRoms images;
    addMainProgram(images, random);
    addSoundProgram(images, random);
    addSignalProgram(images, random);
    images.randomGraphics(random);
    return images;
}

titleDriver_halvex* start() {
    auto* const board = roms().start<titleDriver_halvex>();
    if (!board) return nullptr;
    fillVideoRam(*board);
    for (int frame = 0; frame < 4; ++frame) kelemu_execEmulator(false);
    board->copyToDispSpriteRam();
    return board;
}

}  // namespace busy
