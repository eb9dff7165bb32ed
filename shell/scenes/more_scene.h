// Advertises twelve of the maker's other apps, laid out from the pictures that the more-games manager has fetched.
// Main thread only.
#pragma once

#include <array>

#include "platform/engine/scene/layer.h"
#include "services/platform/more_manager.h"

class MoreScene : public engine::Layer {
public:
    // The screen leads on to the main menu, or else to the title.
    static engine::Scene* scene(bool toMainMenu);
    // What the menus' more-games buttons do: fades to the screen if the manager allows it.
    static void openFromMenu();

    bool init(bool leadsToMainMenu);
    void goNextScene();

    void menuItemsCallback(const _IconInfo& app);
    void menuStartCallback();
    void menuMoreCallback();

private:
    struct Layout;

    void addBackground();
    void addAppGrid(const Layout& layout);
    engine::Node* createAppFrame(const _IconInfo& app);
    void addButtons(const Layout& layout);

    std::array<_IconInfo, MoreManager::ICONS_SHOWN> apps;
    _MoreEtcImgInfo pictures;
    // The pictures are drawn for the background's size, so they are scaled as it would be to fit the screen.
    float itemScale = 1;
    bool toMainMenu = false;
};
