/*
 * Keeps a sign-in flag and two tables of best results, and answers the game's calls about them
 * through the bridge. The file is read once, in the constructor, and written whole at each change.
 * Sign-in and sign-out go through the worker after answerDelay(), whereas a posted result is
 * stored on the caller's thread. The mutex keeps a change and its save together.
 */
#include "desktop/standins/games_services.h"

#include <cctype>
#include <cstdio>

#include "desktop/standins/answer_delay.h"
#include "desktop/standins/cards.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/system/json.h"
#include "services/platform/java_classes.h"
#include "services/platform/java_notices.h"

namespace desktop {
namespace {

using java_classes::GAMES_SERVICES;

// The results of every achievement and leaderboard take a few kilobytes.
constexpr size_t LARGEST_FILE_BYTES = 1 << 20;

// Values that are not 32-bit integers are skipped without an error, and a missing object gives an
// empty table.
std::map<std::string, int32_t> readResults(const Json::Value& object) {
    std::map<std::string, int32_t> results;
    if (!object.isObject()) return results;
    for (const std::string& id : object.getMemberNames())
        if (object[id].isInt()) results[id] = object[id].asInt();
    return results;
}

// The real service knows a title for each id. Here "Clear1stStage" has to do as "Clear 1st Stage".
std::string titleOf(const std::string& id) {
    std::string title;
    unsigned char previous = 0;
    for (const unsigned char c : id) {
        // A space goes before a capital that follows a digit, and between a small letter and
        // anything else. "Clear1stStage" breaks before the 1 and the second S; "Stage10Boss"
        // becomes "Stage 10 Boss".
        if ((std::isupper(c) && std::isdigit(previous)) || (!std::islower(c) && std::islower(previous))) title += ' ';
        title += static_cast<char>(c);
        previous = c;
    }
    return title;
}

}  // namespace

GamesServices::GamesServices(java::InProcessBridge& bridge)
    : path(engine::writableDirectory() + "games_services.json") {
    // Runs before the worker and the bridge can reach this object, so load() takes no lock.
    load();
    // Until this runs the status is PENDING; later sign-ins and sign-outs leave it as it is.
    worker.post([this] { silentSignIn = signedIn ? SIGNED_IN : FAILED; }, answerDelay());

    bridge.define(GAMES_SERVICES, "silentSignInStatus", [this]() -> int32_t { return silentSignIn; });
    bridge.define(GAMES_SERVICES, "isSignIn", [this]() -> bool { return signedIn; });
    bridge.define(GAMES_SERVICES, "signOut", [this] { worker.post([this] { setSignedIn(false); }, answerDelay()); });
    bridge.define(GAMES_SERVICES, "signIn", [this] {
        const auto complete = [this] {
            setSignedIn(true);
            notices::onCompleteSignIn(true);
        };
        worker.post(complete, answerDelay());
    });
    bridge.define(GAMES_SERVICES, "postAchievement",
                  [this](const std::string& id, int32_t percent) { post(achievements, id, percent); });
    bridge.define(GAMES_SERVICES, "postLeaderboard",
                  [this](const std::string& id, int32_t score) { post(scores, id, score); });
    bridge.define(GAMES_SERVICES, "showAchivements", [this] { show("ACHIEVEMENTS", achievements, "%"); });
    bridge.define(GAMES_SERVICES, "showLeaderBoard", [this] { show("LEADERBOARDS", scores, ""); });
}

void GamesServices::load() {
    if (!engine::fileExists(path)) return;
    const std::optional<Json::Value> stored = engine::readJsonObject(path, LARGEST_FILE_BYTES);
    if (!stored) {
        // Moved aside, or the next save would write over it.
        std::rename(path.c_str(), (path + ".damaged").c_str());
        return;
    }
    // Only a stored false means signed out; a missing entry counts as signed in.
    signedIn = (*stored)["signedIn"] != false;
    achievements = readResults((*stored)["achievements"]);
    scores = readResults((*stored)["scores"]);
}

// The caller must hold the mutex.
void GamesServices::save() const {
    Json::Value stored;
    stored["signedIn"] = signedIn.load();
    for (const auto& [id, percent] : achievements) stored["achievements"][id] = percent;
    for (const auto& [id, score] : scores) stored["scores"][id] = score;
    engine::writeFileAtomically(path, engine::asBytes(stored.toStyledString()));
}

void GamesServices::setSignedIn(bool on) {
    std::lock_guard lock{mutex};
    signedIn = on;
    save();
}

void GamesServices::post(Results& results, const std::string& id, int32_t value) {
    std::lock_guard lock{mutex};
    // Results only rise: with 40 stored, 30 or 40 changes nothing and writes no file. A first
    // result is stored even if it is 0.
    if (!signedIn || (results.contains(id) && results[id] >= value)) return;
    results[id] = value;
    save();
}

void GamesServices::show(const std::string& heading, const Results& results, const std::string& unit) const {
    // Signing out hides the results but does not erase them.
    if (!signedIn) return showListCard(heading, {}, "You are not signed in.");
    std::vector<ListRow> rows;
    std::lock_guard lock{mutex};
    for (const auto& [id, value] : results) rows.push_back({titleOf(id), std::to_string(value) + unit});
    showListCard(heading, rows, "Nothing yet.");
}

}  // namespace desktop
