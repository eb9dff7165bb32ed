// Stands in for the games services. The sign-in state, the achievements and the best scores are kept in the file
// games_services.json in the data folder; a new folder starts signed in. The lists open on the main thread only, and
// everything else may be called on any.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/engine/system/time_source.h"
#include "platform/java/in_process_bridge.h"

namespace desktop {

class GamesServices {
public:
    explicit GamesServices(java::InProcessBridge& bridge);

private:
    enum SilentSignIn : int32_t { PENDING = 0, SIGNED_IN = 1, FAILED = 2 };
    // The best value posted for each id.
    using Results = std::map<std::string, int32_t>;

    void load();
    void save() const;
    void setSignedIn(bool on);
    void post(Results& results, const std::string& id, int32_t value);
    void show(const std::string& heading, const Results& results, const std::string& unit) const;

    const std::string path;
    // Guards the results and the file.
    mutable std::mutex mutex;
    Results achievements;
    Results scores;
    std::atomic<bool> signedIn = true;
    std::atomic<SilentSignIn> silentSignIn = PENDING;
    engine::Worker worker;
};

}  // namespace desktop
