/*
 * Stacks the logos on a white screen, waits, then fades to the more-games screen or the title.
 */
#include "shell/scenes/logo_scene.h"

#include <array>

#include "platform/engine/app/runtime.h"
#include "services/data/repositories.h"
#include "services/platform/more_manager.h"
#include "shell/app/screen_kit.h"
#include "shell/scenes/more_scene.h"
#include "shell/scenes/title.h"

using namespace engine;

namespace {

constexpr float SECONDS_SHOWN = 3.0F;

// From the bottom up, each in the middle of its third of the screen.
constexpr std::array LOGOS{"logo/logo_kelmora.png", "logo/logo_orventa.png", "logo/logo_v.webp"};

}  // namespace

Scene* LogoScene::scene() { return screen::sceneAround(create<LogoScene>()); }

bool LogoScene::init() {
    if (!Layer::init()) return false;
    setName("LogoScene");

    const Size visible = view().getVisibleSize();
    screen::place(*this, create<Sprite>(screen::DESIGN_SIZE), visible.centre()).setColor(WHITE);
    // With three logos and a visible height of 1200 the band is 400, and the centres lie at 200,
    // 600 and 1000.
    const float band = visible.height / LOGOS.size();
    for (float y = band / 2; const char* logo : LOGOS) {
        screen::place(*this, create<Sprite>(logo), {visible.width / 2, y});
        y += band;
    }
    scheduleOnce(SECONDS_SHOWN, [this] { goNext(SECONDS_SHOWN); });
    return true;
}

void LogoScene::goNext(float /*secondsShown*/) {
    // A first play goes on to the title: the order of the two tests means that MoreManager is then
    // not even asked.
    const bool moreGames =
        !PlayerDefaultRepository{}.load()->isFirstPlay() && MoreManager::getInstance().isMoreViewOk();
    screen::fadeTo(moreGames ? MoreScene::scene(false) : create<Title>());
}
