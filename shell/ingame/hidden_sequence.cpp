/*
 * Checks the configured order once, then matches presses against it one at a time.
 */
#include "shell/ingame/hidden_sequence.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"

HiddenSequence::HiddenSequence(const std::string& settingKey, size_t length)
    : order(engine::config::integerList(settingKey)) {
    const auto isSymbol = [](int64_t value) { return value == SOUND || value == BUTTON; };
    if (order.size() == length && std::all_of(order.begin(), order.end(), isSymbol)) return;
    engine::logError("pause menu", settingKey + " must list " + std::to_string(length) + " presses, each 0 or 1");
    order.clear();
}

bool HiddenSequence::press(Symbol symbol) {
    if (order.empty()) return false;
    // With the order 0, 0, 1, a third 0 in a row returns the position to 0, and all three presses
    // are needed again.
    position = symbol == order[position] ? position + 1 : 0;
    if (position < order.size()) return false;
    reset();
    return true;
}
