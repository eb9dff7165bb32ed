/*
 * Runs the step that fits the present status, and does nothing while an answer is awaited.
 */
#include "services/platform/ad_loader.h"

void AdLoader::progress() {
    switch (status()) {
        case Uninitialized: initialize(); break;
        case ReadyToLoad: loadAd(); break;
        case Loaded: loaded(); break;
        case HandedToPlayer: playWait(); break;
        case Initializing:
        case Loading: break;
    }
}
