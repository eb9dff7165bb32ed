#include "platform/engine/app/runtime.h"

#include "platform/engine/system/main_thread.h"

namespace engine {
namespace {

// Queued functions may queue others, but one that keeps queueing itself must not hold up the exit.
constexpr int LAST_QUEUE_RUNS = 16;

Runtime* current = nullptr;

void emptyMainThreadQueue() {
    for (int run = 0; run < LAST_QUEUE_RUNS && runMainThreadQueue();) ++run;
}

}  // namespace

Runtime::Runtime() { current = this; }

Runtime::~Runtime() {
    freeScenes();
    for (const RefPtr<Node>& child : std::vector{scenes.getOverlay().getChildren()}) child->removeFromParent();
    drainAutoreleasePool();
    current = nullptr;
}

void Runtime::freeScenes() {
    emptyMainThreadQueue();
    input.cancelTouches();
    scenes.clear();
    drainAutoreleasePool();
}

View& view() { return current->view; }
SystemFont& systemFont() { return current->font; }
TextureCache& textures() { return current->textures; }
SceneStack& scenes() { return current->scenes; }
Input& input() { return current->input; }
FrameLoop& frameLoop() { return current->frameLoop; }

}  // namespace engine
