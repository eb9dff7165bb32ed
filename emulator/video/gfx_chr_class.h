// A set of characters (tiles or sprites), decoded once from the graphics ROM into one pen per byte.
// Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class gfxChrClass {
public:
    using PlaneOffsets = std::array<int32_t, 4>;
    using Decoder = void (gfxChrClass::*)(int32_t character);

    // This many bytes before the first character and after the last may be read, so that the compositor can fetch a
    // whole row of a character that the picture's edge cuts.
    static constexpr int32_t OVERREAD = 16;

    // The ROM is not copied and must last until the characters are decoded.
    bool setup(const uint8_t* rom, int32_t length, int32_t width, int32_t height, int32_t planes,
               const PlaneOffsets& planeOffsets);
    void release();

    // A decoder does nothing for a character that is out of range, already decoded, or not of the decoder's size.
    void decodeChr(int32_t character);             // 8 x 8, two pairs of interleaved planes.
    void decodeChr_halvex(int32_t character);      // 8 x 8, four planes.
    void decodeChr_halvexText(int32_t character);  // 8 x 8, three planes.
    void decodeChr_halvexSpr(int32_t character);   // 16 x 16, four planes.
    void decodeChr_quorrin(int32_t character);     // 16 x 16, a pen in each nibble.
    void decodeEvery(Decoder decoder);

    // These two need a set that is set up.
    // The pens, row after row. A character out of range yields character 0.
    const uint8_t* getDecodeData(uint32_t character) const {
        return pens.data() + OVERREAD + inRange(character) * pensPerCharacter;
    }
    // True when no pen is other than 0, so that nothing shows where the character is transparent.
    bool isBlank(uint32_t character) const { return contents[inRange(character)] != Content::VISIBLE; }

    int32_t characterCount() const { return static_cast<int32_t>(contents.size()); }

private:
    enum class Content : uint8_t { UNDECODED, BLANK, VISIBLE };

    size_t inRange(uint32_t character) const { return character < contents.size() ? character : 0; }
    // Empty when there is nothing to decode.
    std::span<uint8_t> pensToDecode(int32_t character, int32_t side);
    void noteDecoded(int32_t character, std::span<const uint8_t> decoded);
    void decodePlanes(int32_t character, int32_t side, std::span<const int32_t> offsets, int32_t interleave);

    std::span<const uint8_t> source;
    PlaneOffsets planeOffsets{};
    int32_t width = 0;
    int32_t height = 0;
    size_t pensPerCharacter = 0;
    std::vector<uint8_t> pens;
    std::vector<Content> contents;
};
