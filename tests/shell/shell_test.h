// What the tests of the menus and those of a play both ask of the running game.
#pragma once

#include <algorithm>
#include <functional>

#include "services/data/repositories.h"
#include "tests/support/screen_test.h"

class ShellTest : public ScreenTest {
protected:
    bool shows(std::string_view path) const { return driver->find(path) != nullptr; }

    // In design units.
    engine::Point middleOf(std::string_view path) const {
        const engine::Node* node = driver->find(path);
        return node ? node->toView(node->getSize().centre()) : engine::Point{-1, -1};
    }

    // For what happens before the game has had a frame in which to react.
    void tapWithinFrame(std::string_view path) {
        ASSERT_TRUE(driver->waitFor(path)) << path;
        const engine::Point middle = middleOf(path);
        driver->touchDown(middle);
        driver->touchUp(middle);
    }

    bool hearsAnything() {
        bool heard = false;
        driver->setSoundHandler([&heard](std::span<const int16_t> samples) {
            heard |= std::ranges::any_of(samples, [](int16_t sample) { return sample != 0; });
        });
        driver->step(20);
        driver->setSoundHandler({});
        return heard;
    }

    // Listens once any press effect has died away.
    bool isAudible() {
        driver->step(30);
        return hearsAnything();
    }

    static Player player() { return *PlayerDefaultRepository{}.load(); }
    static uint32_t diamonds() { return player().diamondCount(); }
    static void changePlayer(const std::function<void(Player&)>& change) { PlayerDefaultRepository{}.update(change); }
    static void setDiamonds(uint32_t count) {
        changePlayer([count](Player& record) {
            record.subDiamond(record.diamondCount());
            record.addDiamond(count, false);
        });
    }
};
