/*
 * Connects the dialog's buttons to the play center and keeps the sign-in button's title true to
 * the session. The title is not changed by the press itself: update compares the live state with
 * the one last shown, so a sign-in that completes or fails later is picked up too.
 */
#include "shell/dialogs/achievement_dialog.h"

#include "services/platform/play_center.h"
#include "shell/app/screen_kit.h"

using namespace engine;

bool AchievementDialog::init() {
    if (!DialogLayer::init()) return false;
    setName("AchievementDialog");

    PlayCenter& center = PlayCenter::instance();
    Node& root = screen::addLayout(*this, "scene/dialog_achievements.csb");
    closeOn(root, "button_close");
    screen::wireTitledButton(root, "button_achievements", "ACHIEVEMENTS", [&center] { center.showAchievements(); });
    screen::wireTitledButton(root, "button_leaderboards", "LEADERBOARDS", [&center] { center.showLeaderboards(); });
    signInButton = &screen::wireButton(root, "button_sign_in",
                                       [&center] { center.isSignIn() ? center.signOut() : center.signIn(); });
    showSignInState(center.isSignIn());
    scheduleUpdate();
    return true;
}

void AchievementDialog::update(float /*dt*/) {
    const bool signedIn = PlayCenter::instance().isSignIn();
    // Relabelling waits for a change, so an unchanged frame costs one comparison.
    if (signedIn != shownSignedIn) showSignInState(signedIn);
}

void AchievementDialog::showSignInState(bool signedIn) {
    screen::localiseTitle(*signInButton, signedIn ? "SIGN_OUT" : "SIGN_IN");
    shownSignedIn = signedIn;
}
