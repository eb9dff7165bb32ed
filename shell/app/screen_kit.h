// What the screens and dialogs of the shell do alike. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/scene/layer.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/label.h"

namespace screen {

using Handler = std::function<void()>;

// The custom event that the application sends when it leaves the foreground.
inline constexpr char BACKGROUND_EVENT[] = "event_come_to_background";

inline constexpr engine::Size DESIGN_SIZE{720, 1280};
inline constexpr uint8_t DIM_OPACITY = 168;

// Adds the scene file's nodes to `owner` and returns the one named "root", below which the widgets are.
engine::Node& addLayout(engine::Node& owner, const std::string& path, int zOrder = 0);
// Darkens everything behind `owner`'s later children.
void addDimLayer(engine::Node& owner, uint8_t opacity = DIM_OPACITY);

// Adds a node made in code, with its anchor at `position`.
template <class T>
T& place(engine::Node& parent, T* node, engine::Point position) {
    node->setPosition(position);
    parent.addChild(node);
    return *node;
}

// A scene that holds nothing but the layer, and goes by its name. Null if the layer is.
engine::Scene* sceneAround(engine::Layer* layer);

void playPressEffect();
// The handler, run after the press effect.
Handler afterPressEffect(Handler onClick);

// Gives the button of that name its handler, which runs after the press effect.
engine::Button& wireButton(engine::Node& root, std::string_view name, Handler onClick);
engine::Button& wireSilentButton(engine::Node& root, std::string_view name, Handler onClick);
// As `wireButton`, and titles it with the text for `key`.
void wireTitledButton(engine::Node& root, std::string_view name, const std::string& key, Handler onClick);

// Writes a text into the label of that name: as it stands, or the one for a key in the player's language.
engine::Label& setLabel(engine::Node& root, std::string_view name, std::string text);
engine::Label& localiseLabel(engine::Node& root, std::string_view name, const std::string& key);
void localiseTitle(engine::Button& button, const std::string& key);
// Writes the player's diamonds, as far as seven digits can show them.
void showBalance(engine::Label& label);
// Enables a button with its labels in white, or disables it with them in grey.
void setAvailable(engine::Button& button, std::initializer_list<engine::Label*> labels, bool available);

// Runs `onBack` whenever the Back key is released while `owner` runs and no dialog in front of it takes the key.
engine::KeyListener& listenForBack(engine::Node& owner, Handler onBack);

// Replaces the running scene through the usual fade. A null scene is ignored.
void fadeTo(engine::Scene* next);

}  // namespace screen
