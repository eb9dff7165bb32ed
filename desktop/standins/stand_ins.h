// Everything that stands in on the desktop for the app's Java classes and the ad network. None of it passes for the
// real service, and all of it is steered by the settings under `standIns`.
//
// The host makes one on the main thread, once the settings, the data folder and the clock are chosen. It destroys it
// after the game's worker threads have been joined and its scenes freed, since both still make calls, and then runs the
// main thread's queue once more, since a request under way is answered before the stand-ins' threads end.
#pragma once

#include "desktop/standins/ad_network.h"
#include "desktop/standins/cloud_storage.h"
#include "desktop/standins/games_services.h"
#include "desktop/standins/page_opener.h"
#include "platform/engine/system/time_source.h"
#include "platform/java/in_process_bridge.h"

namespace desktop {

class StandIns {
public:
    StandIns();
    ~StandIns();

    // Tests redefine single methods here.
    java::InProcessBridge& getBridge() { return bridge; }

private:
    void defineDeviceFacts();
    void definePages();
    void defineStore();
    void announceMoreGames();

    java::InProcessBridge bridge;
    PageOpener pageOpener;
    AdNetwork adNetwork{bridge};
    CloudStorage cloudStorage{bridge};
    GamesServices gamesServices{bridge};
    // For the store and the more-games class, which keep no state.
    engine::Worker worker;
};

}  // namespace desktop
