// The desktop's stand-in for the maker's reward service, at http://reward.stand-in on a local socket that only the
// game reaches: it answers the reward request with standIns.reward.diamonds for the first request of each user id in a
// run, and 0 after that, as a service would once the reward has been given. It remembers nothing from one run to the
// next. It stands in only while reward.address is empty, and then points that setting at itself.
//
// The host makes one on the main thread once the settings are read, before the game starts, and keeps it until the
// game has ended. Its handler runs on the server's threads.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "desktop/standins/local_site.h"

namespace desktop {

class RewardService {
public:
    RewardService();

private:
    LocalSite::Answer answer(const std::string& form);

    const int64_t diamonds;
    std::mutex mutex;
    std::set<std::string> rewarded;
    std::optional<LocalSite> site;
};

}  // namespace desktop
