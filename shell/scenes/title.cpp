/*
 * Lays out the title from its scene file, starts the background animation, and picks the logo by
 * the current language.
 */
#include "shell/scenes/title.h"

#include "platform/engine/system/device.h"
#include "platform/engine/widgets/scene_file.h"
#include "shell/app/screen_kit.h"
#include "shell/scenes/main_menu.h"

using namespace engine;

namespace {

constexpr char SCENE_FILE[] = "scene/menu_title.csb";

}  // namespace

bool Title::init() {
    if (!Scene::init()) return false;
    setName("Title");

    Node& root = screen::addLayout(*this, SCENE_FILE);
    root.runAction(loadTimeline(SCENE_FILE, "animation_bg"));

    const Language language = currentLanguage();
    // The layout holds a logo for each of three languages. At most one of these comparisons is
    // true, so two logos cannot show together, and with any other language none would show.
    root.require("image_logo").setVisible(language == Language::English);
    root.require("image_logo_jp").setVisible(language == Language::Japanese);
    root.require("image_logo_kr").setVisible(language == Language::Korean);

    screen::wireButton(root, "button_start", [] { screen::fadeTo(create<MainMenu>()); });
    return true;
}
