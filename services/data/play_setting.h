// What the menus chose for the next play, and the repository that hands it to the in-game scene. It lives in memory
// only. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "services/data/difficulty.h"

class PlaySetting {
public:
    Difficulty difficulty() const { return level; }
    void difficulty(Difficulty chosen) { level = chosen; }

    bool isFullPower() const { return startAtFullPower; }
    void fullPower() { startAtFullPower = true; }
    bool consumeFullPower() { return std::exchange(startAtFullPower, false); }

private:
    bool startAtFullPower = false;
    Difficulty level = Difficulty::Easy;
};

class PlaySettingRepository {
public:
    static std::shared_ptr<PlaySettingRepository> create() { return std::make_shared<PlaySettingRepository>(); }

    // A copy of the saved setting, or the default one.
    std::shared_ptr<PlaySetting> load() const { return std::make_shared<PlaySetting>(cache_.value_or(PlaySetting{})); }
    void save(const std::shared_ptr<const PlaySetting>& setting) { cache_ = *setting; }
    void clear() { cache_.reset(); }

private:
    static inline std::optional<PlaySetting> cache_;
};
