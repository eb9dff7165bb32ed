/*
 * Drives the game frame by frame and plays the finger and the Back key. Taps, drags and waits all
 * run their frames through `step`, which moves the clock, waits for HTTP replies, runs the frame
 * loop and passes on the sound, in that order. Nodes are looked up afresh in the live scene, so a
 * pointer to one should not be kept across a frame.
 */
#include "desktop/driver.h"

#include "platform/engine/system/http_client.h"
#include "platform/engine/widgets/button.h"

namespace desktop {
namespace {

// A sixtieth of a second, rounded up so that sixty frames do not fall short of a second.
constexpr engine::Duration FRAME_TIME{16'666'667};
// The division comes first, so the sample rate has to be a multiple of 60, or the sound would fall
// behind the clock.
constexpr int SAMPLES_PER_FRAME = audio::SAMPLE_RATE / Driver::FRAMES_PER_SECOND * audio::CHANNELS;

// Goes through the children from last to first, and a hidden node hides all below it. Once an "a"
// matches in "a/b", only "b" is sought beneath it; if there is none, the search goes on among the
// siblings.
engine::Node* findFrontmost(engine::Node& node, std::string_view path) {
    if (!node.isVisible()) return nullptr;
    const std::string_view name = path.substr(0, path.find('/'));
    const bool matches = node.getName() == name;
    if (matches && name == path) return &node;

    const auto& children = node.getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (engine::Node* found = findFrontmost(**child, matches ? path.substr(name.size() + 1) : path)) return found;
    return nullptr;
}

}  // namespace

bool Driver::launch(const LibraryLoadHook& loadLibrary) {
    loadLibrary();
    return game.launch();
}

void Driver::step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (endAsked && endAsked()) engine::frameLoop().endApplication();
        if (hasEnded()) return;
        clock.advance(FRAME_TIME);
        engine::waitForHttpReplies();
        engine::frameLoop().step(1.0f / FRAMES_PER_SECOND);

        std::array<int16_t, SAMPLES_PER_FRAME> samples{};
        // The handler gets the zeros in the background too, so a recording stays as long as the
        // game's time.
        if (!game.isInBackground()) output.pull(samples);
        if (onSound) onSound(samples);
    }
}

// With `frames` at 2 the condition is asked up to three times: before each frame and once after
// the last.
bool Driver::waitUntil(const std::function<bool()>& condition, int frames) {
    for (int frame = 0; !condition(); ++frame) {
        if (frame >= frames || hasEnded()) return false;
        step();
    }
    return true;
}

engine::Node* Driver::findShown(std::string_view path) const {
    if (engine::Node* found = findFrontmost(engine::scenes().getOverlay(), path)) return found;
    engine::Scene* scene = engine::scenes().getRunningScene();
    return scene ? findFrontmost(*scene, path) : nullptr;
}

engine::Node* Driver::waitFor(std::string_view path, int frames) {
    return waitUntil([&] { return !engine::scenes().isChanging() && find(path); }, frames) ? find(path) : nullptr;
}

bool Driver::waitUntilGone(std::string_view path, int frames) {
    return waitUntil([&] { return !find(path); }, frames);
}

bool Driver::tap(std::string_view path) {
    const engine::Node* node = waitFor(path);
    if (!node) return false;

    // No frame comes between the two, because the game may hide or disable the button in any frame.
    const engine::Point middle = node->toView(node->getSize().centre());
    touchDown(middle);
    // The highlight has to be read while the finger is down. A node that is no button counts as
    // tapped.
    const auto* button = dynamic_cast<const engine::Button*>(node);
    const bool taken = !button || button->isHighlighted();
    touchUp(middle);
    step();
    return taken;
}

void Driver::tapAt(engine::Point location) {
    touchDown(location);
    touchUp(location);
    step();
}

void Driver::drag(engine::Point from, engine::Point to, int frames) {
    touchDown(from);
    for (int frame = 1; frame <= frames; ++frame) {
        // From 0 to 100 in 4 frames gives 25, 50, 75 and 100, so the last move is already at `to`.
        touchMove(from + (to - from) * (static_cast<float>(frame) / frames));
        step();
    }
    touchUp(to);
}

void Driver::pressBack() {
    game.key(engine::KeyCode::BACK, true);
    game.key(engine::KeyCode::BACK, false);
    step();
}

// The next call draws over the same bitmap, so copy it to keep it.
const engine::Bitmap& Driver::screenshot() {
    engine::frameLoop().draw(picture);
    return picture;
}

}  // namespace desktop
