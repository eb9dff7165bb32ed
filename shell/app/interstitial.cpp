/*
 * Runs an interstitial and then the caller's next step, with the sound player silenced in between.
 * The choice of `TuneAfterAd` decides whether the tune is merely suspended or forgotten.
 */
#include "shell/app/interstitial.h"

#include "services/data/repositories.h"
#include "services/platform/ad_interstitial.h"
#include "shell/audio/sound.h"

namespace screen {

void showInterstitial(Handler goOn, TuneAfterAd tune) {
    AdInterstitialPlayer& player = AdInterstitialPlayer::instance();
    if (!player.loaded()) {
        goOn();
        return;
    }

    const bool resumes = tune == TuneAfterAd::Resumes;
    resumes ? Sound::instance().suspend() : Sound::instance().stopAll();
    const auto whenClosed = [&player, resumes, goOn = std::move(goOn)] {
        // Sound comes back before `goOn` runs, so a tune that `goOn` asks for is played at once
        // instead of being held back.
        if (resumes) Sound::instance().resume();
        player.callback();
        goOn();
    };
    player.callback([] {}, whenClosed);
    player.play();
}

bool showsAdsBeforePlay() { return PlayerDefaultRepository{}.load()->reviewed(); }

}  // namespace screen
