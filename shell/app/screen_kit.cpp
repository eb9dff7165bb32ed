/*
 * Gives the screens shared building blocks: loading layouts, wiring widgets by name, and changing
 * scenes. The button helpers build on each other, ending in `wireSilentButton`, which does the
 * lookup and sets the handler. The text helpers look up a key and write the result once, so a
 * later change of language or balance needs another call.
 */
#include "shell/app/screen_kit.h"

#include <algorithm>

#include "platform/engine/app/runtime.h"
#include "platform/engine/widgets/scene_file.h"
#include "services/data/repositories.h"
#include "services/platform/localization.h"
#include "shell/audio/sound.h"

using namespace engine;

namespace screen {
namespace {

constexpr float FADE_SECONDS = 0.4F;
constexpr int DIM_LAYER_TAG = 999;
constexpr uint32_t LARGEST_BALANCE_SHOWN = 9'999'999;
constexpr Color GREY{128, 128, 128};

}  // namespace

Node& addLayout(Node& owner, const std::string& path, int zOrder) {
    Node* top = loadSceneFile(path);
    owner.addChild(top, zOrder);
    // The node that joins `owner` is the file's top node, not the one returned, so removing the
    // returned node leaves the top in place.
    return top->require("root");
}

// It has z-order 0, so children meant to stay bright must be added later or with a higher order.
// The tag lets the layer be found again.
void addDimLayer(Node& owner, uint8_t opacity) { owner.addChild(create<ColorLayer>(BLACK, opacity), 0, DIM_LAYER_TAG); }

Scene* sceneAround(Layer* layer) {
    // Passing null through lets a layer that could not be made reach `fadeTo`, which ignores it.
    if (!layer) return nullptr;
    auto* scene = create<Scene>();
    scene->setName(layer->getName());
    scene->addChild(layer);
    return scene;
}

void playPressEffect() { Sound::instance().playSE(Sound::SE_PRESS); }

Handler afterPressEffect(Handler onClick) {
    return [onClick = std::move(onClick)] {
        playPressEffect();
        onClick();
    };
}

Button& wireButton(Node& root, std::string_view name, Handler onClick) {
    // The press effect is part of the handler itself, so setting another handler on the button
    // later loses it.
    return wireSilentButton(root, name, afterPressEffect(std::move(onClick)));
}

Button& wireSilentButton(Node& root, std::string_view name, Handler onClick) {
    auto& button = root.require<Button>(name);
    button.setOnClick(std::move(onClick));
    return button;
}

void wireTitledButton(Node& root, std::string_view name, const std::string& key, Handler onClick) {
    localiseTitle(wireButton(root, name, std::move(onClick)), key);
}

Label& setLabel(Node& root, std::string_view name, std::string text) {
    auto& label = root.require<Label>(name);
    label.setText(std::move(text));
    return label;
}

Label& localiseLabel(Node& root, std::string_view name, const std::string& key) {
    return setLabel(root, name, Localization::text(key));
}

void localiseTitle(Button& button, const std::string& key) { button.getTitle().setText(Localization::text(key)); }

void showBalance(Label& label) {
    // Just the text is capped: a balance of 12,345,678 shows as 9999999, and the stored count is
    // untouched.
    label.setText(std::to_string(std::min(PlayerDefaultRepository{}.load()->diamondCount(), LARGEST_BALANCE_SHOWN)));
}

void setAvailable(Button& button, std::initializer_list<Label*> labels, bool available) {
    button.setEnabled(available);
    // The labels are coloured here because they are passed in separately from the button. The list
    // may be empty, but must hold no null.
    for (Label* label : labels) label->setColor(available ? WHITE : GREY);
}

KeyListener& listenForBack(Node& owner, Handler onBack) {
    auto* listener = create<KeyListener>();
    // Acts on the release, and ignores the other keys.
    listener->onReleased = [onBack = std::move(onBack)](KeyCode key, KeyEvent&) {
        if (key == KeyCode::BACK) onBack();
    };
    owner.addListener(listener);
    return *listener;
}

void fadeTo(Scene* next) { scenes().replace(next, FADE_SECONDS); }

}  // namespace screen
