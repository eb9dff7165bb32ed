/*
 * Passes sign-in, achievement and leaderboard requests on to static methods of one Java class. The
 * constructor fills two maps from enumerator to service id, which the two send methods look up
 * before they call Java. The other methods use neither map.
 */
#include "services/platform/play_center.h"

#include <array>
#include <span>

#include "platform/engine/system/config.h"
#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"

using java_classes::GAMES_SERVICES;

namespace {

// In the order of the enumerations. The configuration holds the service's id under each name.
constexpr std::array ACHIEVEMENT_NAMES{
    "Clear1stStageInEasyLevel",    "Clear5thStageInEasyLevel",     "Clear5thStageInNormalLevel",
    "Clear5thStageInHardLevel",    "Clear3rdStageInVeryHardLevel", "Clear10thStageInEasyLevel",
    "Clear10thStageInNormalLevel", "Clear10thStageInHardLevel",    "Clear10thStageInVeryHardLevel",
    "ClearEasyLevel2Times",        "ClearNormalLevel2Times",       "ClearHardLevel2Times",
    "ClearVeryHardLevel2Times",
};
constexpr std::array LEADERBOARD_NAMES{
    "HighScoreRankingEasy",
    "HighScoreRankingNormal",
    "HighScoreRankingHard",
    "HighScoreRankingVeryHard",
};

template <class Key, class Entry>
void fill(std::map<Key, Entry>& entries, std::span<const char* const> names, const std::string& group) {
    for (size_t index = 0; index < names.size(); ++index) {
        // The position becomes the key, so the enumerators must count up from zero without gaps:
        // index 3 among the leaderboards gives HighScoreRankingVeryHard. A name inserted in the
        // list alone would shift the later ids to the wrong keys.
        const auto key = static_cast<Key>(index);
        // The group ends in a dot, which gives keys such as
        // gamesServices.leaderboards.HighScoreRankingEasy.
        entries[key] = {key, names[index], engine::config::text(group + names[index])};
    }
}

template <class Key, class Entry>
void post(const char* method, const std::map<Key, Entry>& entries, Key key, int value) {
    // A value outside the table, such as a leaderboard cast from 4, is dropped without a call to
    // Java.
    const auto entry = entries.find(key);
    if (entry != entries.end()) java::callStatic(GAMES_SERVICES, method, entry->second.serviceId, value);
}

}  // namespace

PlayCenter& PlayCenter::instance() {
    // The ids are read at the first call and kept as strings, so a later change of configuration
    // does not reach this object.
    static PlayCenter center;
    return center;
}

PlayCenter::PlayCenter() {
    fill(achievements, ACHIEVEMENT_NAMES, "gamesServices.achievements.");
    fill(leaderboards, LEADERBOARD_NAMES, "gamesServices.leaderboards.");
}

bool PlayCenter::isSignIn() const { return java::callStatic<bool>(GAMES_SERVICES, "isSignIn"); }

void PlayCenter::signIn() { java::callStatic(GAMES_SERVICES, "signIn"); }

void PlayCenter::signOut() { java::callStatic(GAMES_SERVICES, "signOut"); }

// A status that cannot be asked will never change, so waiting for it would last for ever.
int PlayCenter::silentSignInStatus() const {
    return java::tryCallStatic<int32_t>(GAMES_SERVICES, "silentSignInStatus").value_or(SILENT_SIGN_IN_FAILED);
}

// That is how the Java class spells it.
void PlayCenter::showAchievements() { java::callStatic(GAMES_SERVICES, "showAchivements"); }

void PlayCenter::showLeaderboards() { java::callStatic(GAMES_SERVICES, "showLeaderBoard"); }

void PlayCenter::sendAchievement(Achievements achievement, int value) {
    post("postAchievement", achievements, achievement, value);
}

void PlayCenter::sendLeaderboard(Leaderboards leaderboard, int score) {
    post("postLeaderboard", leaderboards, leaderboard, score);
}
