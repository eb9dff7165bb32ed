// Puts an interstitial between a press and what it leads to. Main thread only.
#pragma once

#include "shell/app/screen_kit.h"

namespace screen {

enum class TuneAfterAd { Resumes, StaysOff };

// Silences the sound player, shows the ad, and calls `goOn` when it has closed; with no ad loaded, calls it at once.
// The screen that asked may have gone by then, so a `goOn` that touches it has to be guarded by its Lifeline.
void showInterstitial(Handler goOn, TuneAfterAd tune = TuneAfterAd::Resumes);

// A new player is spared the ads on the way into a play until the review prompt has been shown.
bool showsAdsBeforePlay();

}  // namespace screen
