// A high score in the forms that the titles' programs keep it in. They count in tens, to eight decimal places.
#pragma once

#include <array>
#include <cstdint>

struct HighScore {
    static constexpr uint8_t BLANK = 45;  // The character that stands for a leading zero.

    explicit constexpr HighScore(uint32_t score) {
        uint32_t rest = score / 10;
        for (size_t place = 0; place < characters.size(); ++place, rest /= 10) {
            bcd |= rest % 10 << 4 * place;
            characters[characters.size() - 1 - place] = rest == 0 && place > 0 ? BLANK : rest % 10;
        }
    }

    uint32_t bcd = 0;
    std::array<uint8_t, 8> characters{};  // The most significant first.
};
