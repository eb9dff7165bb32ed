/*
 * Cuts a user id for the install from a fresh UUID, and sends that id to the reward service to
 * collect diamonds. `setupUUID` has to come before the first `requestReward`, which sends whatever
 * id is stored. The reply is read as a count, added to the player's diamonds and then handed to
 * the callback.
 */
#include "services/platform/reward_client.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "platform/engine/system/config.h"
#include "platform/engine/system/http_client.h"
#include "services/data/diamond_consumer.h"
#include "services/data/repositories.h"
#include "services/platform/format.h"
#include "services/platform/service_url.h"
#include "services/platform/uuid.h"

namespace {

// The UUID's last field.
constexpr size_t USER_ID_LENGTH = 12;
constexpr size_t REPLY_BYTES_READ = 31;

// Anything but a number that the service could have sent counts as 0.
uint32_t grantIn(const std::string& reply) {
    // Text with no leading number gives 0, and a number too long for the type comes back as its
    // largest value, which the next line turns into 0. So "250" grants 250, while "-5" and
    // "2147483648" grant nothing.
    const long long count = std::strtoll(reply.substr(0, REPLY_BYTES_READ).c_str(), nullptr, 10);
    return count < 0 || count > std::numeric_limits<int32_t>::max() ? 0 : static_cast<uint32_t>(count);
}

}  // namespace

RewardClient& RewardClient::instance() {
    static RewardClient client;
    return client;
}

void RewardClient::setupUUID() {
    GameSettingRepository settings;
    if (settings.load()->isValidUUID()) return;

    std::array<char, UUID_LENGTH + 1> text{};
    M_Create_UUID(text.data());
    // The last field starts at 36 - 12 = 24, just after the final hyphen, and runs to the
    // terminating zero.
    settings.update([&](GameSetting& setting) { setting.uuid(&text[UUID_LENGTH - USER_ID_LENGTH]); });
}

bool RewardClient::requestReward(std::function<void(Result)> callback) {
    if (const std::shared_ptr<bool> out = requestOut.lock(); out && *out) return false;
    // The handler owns the mark and the member merely watches it, so a dropped handler cannot
    // block later requests.
    auto out = std::make_shared<bool>(true);
    requestOut = out;

    // Both are sent as form values, so that a stored id cannot add fields to the request.
    const std::string userId = queryValue(GameSettingRepository{}.load()->uuid());
    const std::string gameId = queryValue(engine::config::text("reward.gameId"));
    engine::HttpRequest request{
        .url = serviceUrl("reward.address", "/VarnoltGameData/GameReward.aspx"),
        .body = format("idx=%s&gameid=%s", userId.c_str(), gameId.c_str()),
    };
    engine::sendHttpRequest(std::move(request),
                            [out, callback = std::move(callback)](const engine::HttpResponse& reply) {
                                *out = false;
                                // The mark is already cleared here, so the callback may send the
                                // next request. Without a successful reply it still runs, with
                                // `ok` false and a count of 0.
                                Result result;
                                if (reply.succeeded()) {
                                    result = {.ok = true, .count = grantIn(reply.body)};
                                    DiamondConsumer::instance().addDiamond(result.count, false);
                                }
                                callback(result);
                            });
    return true;
}
