// A secret order of presses on two of the pause menu's buttons, and how far the player has got with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HiddenSequence {
public:
    // As the settings write them.
    enum Symbol : int64_t { SOUND = 0, BUTTON = 1 };

    // Reads the order from a setting. Anything but `length` symbols is logged, and can never be completed.
    HiddenSequence(const std::string& settingKey, size_t length);

    // Whether this press completes the sequence. A wrong one starts it over, and does not count as its first.
    bool press(Symbol symbol);
    void reset() { position = 0; }

private:
    std::vector<int64_t> order;
    size_t position = 0;
};
