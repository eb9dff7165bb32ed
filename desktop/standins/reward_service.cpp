#include "desktop/standins/reward_service.h"

#include <string_view>

#include "platform/engine/system/config.h"

namespace desktop {
namespace {

namespace config = engine::config;

constexpr char REWARD_PATH[] = "/VarnoltGameData/GameReward.aspx";
constexpr std::string_view USER_FIELD = "idx=";
// Only the game's own process is answered, which sends its one id; these only keep a run of tests within bounds.
constexpr size_t LONGEST_USER_ID = 64;
constexpr size_t MOST_USERS = 1024;

// The value of the form's first field, as it was sent.
std::string userIn(const std::string& form) {
    if (!form.starts_with(USER_FIELD)) return {};
    return form.substr(USER_FIELD.size(), form.find('&') - USER_FIELD.size());
}

}  // namespace

RewardService::RewardService() : diamonds(config::integer("standIns.reward.diamonds")) {
    if (!config::text("reward.address").empty()) return;
    LocalSite& server = site.emplace("reward.stand-in");
    if (server.address().empty()) return;
    server.onPost(REWARD_PATH, [this](const std::string&, const std::string& form) { return answer(form); });
    server.start();
    config::setText("reward.address", server.address());
}

LocalSite::Answer RewardService::answer(const std::string& form) {
    const std::string user = userIn(form);
    if (user.empty() || user.size() > LONGEST_USER_ID) return {400, "no user"};
    std::lock_guard lock{mutex};
    const bool owed = rewarded.size() < MOST_USERS && rewarded.insert(user).second;
    return {200, std::to_string(owed ? diamonds : 0)};
}

}  // namespace desktop
