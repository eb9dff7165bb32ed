/*
 * Builds full-screen cards from scene files and puts them on the overlay. Card loads the scene,
 * keeps input from what lies below and closes on its button or the Back key; AdCard adds a
 * countdown that also ends in close(). All three ways out meet in that virtual method, which is
 * where AdCard reports whether the time ran out.
 */
#include "desktop/standins/cards.h"

#include <cmath>

#include "platform/engine/app/runtime.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scene_file.h"
#include "services/platform/format.h"

namespace desktop {
namespace {

using namespace engine;

constexpr Color NAVY{6, 12, 34};
constexpr float ROW_HEIGHT = 54;

class Card : public ColorLayer {
public:
    // Adds the card to the overlay itself, so callers of create() have nothing left to attach.
    bool init(const std::string& cardName, const std::string& sceneFile) {
        if (!ColorLayer::init(NAVY)) return false;
        setName(cardName);
        takeAllInput();
        addChild(loadSceneFile(sceneFile));
        require<Button>("standin_close").setOnClick([this] { close(); });
        scenes().getOverlay().addChild(this);
        return true;
    }

protected:
    virtual void close() { removeFromParent(); }

private:
    void takeAllInput() {
        auto* touches = create<TouchListener>();
        touches->swallows = true;
        // Returning true claims the touch, and with swallows set it goes no further.
        touches->onBegan = [](const Touch&) { return true; };
        addListener(touches);

        auto* keys = create<KeyListener>();
        keys->onPressed = [](KeyCode, KeyEvent& event) { event.stop(); };
        // Back closes on release, not on press, so that the card is still up to stop both halves
        // of the keystroke.
        keys->onReleased = [this](KeyCode key, KeyEvent& event) {
            event.stop();
            if (key == KeyCode::BACK) close();
        };
        addListener(keys);
    }
};

// It counts frame time, so like a real video it does not play on in the background.
class AdCard : public Card {
public:
    bool init(const std::string& cardName, const std::string& message, double seconds,
              std::function<void(bool)> whenClosed) {
        if (!Card::init(cardName, "scene/standin_ad.csb")) return false;
        require<Label>("standin_message").setText(message);
        countdown = &require<Label>("standin_countdown");
        secondsLeft = seconds;
        onClosed = std::move(whenClosed);
        showCountdown();
        scheduleUpdate();
        return true;
    }

protected:
    // A length of zero or less closes at the first update, as watched.
    void update(float dt) override {
        secondsLeft -= dt;
        if (secondsLeft > 0)
            showCountdown();
        else
            close();
    }

    void close() override {
        Card::close();
        onClosed(secondsLeft <= 0);
    }

private:
    // Rounded up: 2.3 seconds left show as 3, and the last fraction of a second as 1.
    void showCountdown() { countdown->setText(format("%.0f", std::ceil(secondsLeft))); }

    Label* countdown = nullptr;
    double secondsLeft = 0;
    std::function<void(bool)> onClosed;
};

}  // namespace

void showAdCard(const std::string& name, const std::string& message, double seconds,
                std::function<void(bool)> onClosed) {
    create<AdCard>(name, message, seconds, std::move(onClosed));
}

void showListCard(const std::string& heading, const std::vector<ListRow>& rows, const std::string& whenEmpty) {
    Card* card = create<Card>("standin_list", "scene/standin_list.csb");
    if (!card) return;
    card->require<Label>("standin_heading").setText(heading);
    card->require<Label>("standin_message").setText(rows.empty() ? whenEmpty : "");

    Node& list = card->require("standin_rows");
    for (const auto& [title, value] : rows) {
        Node* row = loadSceneFile("scene/standin_row.csb");
        row->require<Label>("standin_title").setText(title);
        row->require<Label>("standin_value").setText(value);
        // Counts the children before this row joins them: in a list that starts empty, rows lie at
        // 0, -54, -108 and so on.
        row->setPosition({0, -ROW_HEIGHT * static_cast<float>(list.getChildren().size())});
        list.addChild(row);
    }
}

}  // namespace desktop
