/*
 * Advances the running nodes by one frame and draws the scenes into a bitmap. The nodes with work
 * to do are gathered first and held by reference, so actions and updates may change the tree
 * meanwhile.
 */
#include "platform/engine/app/frame_loop.h"

#include <algorithm>

#include "platform/engine/app/runtime.h"
#include "platform/engine/render/canvas.h"
#include "platform/engine/system/main_thread.h"

namespace engine {

void FrameLoop::step(float dt) {
    if (stopped) return;

    for (Node* root : scenes().getRoots()) collectBusyNodes(*root);
    for (const RefPtr<Node>& node : busyNodes) node->advanceActions(dt);

    // Tested only now, because the actions just run may have changed a node's update order.
    std::erase_if(busyNodes, [](const RefPtr<Node>& node) { return node->updateOrder == 0; });
    std::sort(busyNodes.begin(), busyNodes.end(),
              [](const RefPtr<Node>& a, const RefPtr<Node>& b) { return a->updateOrder < b->updateOrder; });
    for (const RefPtr<Node>& node : busyNodes)
        if (node->running && node->updateOrder != 0) node->update(dt);
    busyNodes.clear();

    runMainThreadQueue();

    // Touches are cancelled before applyChanges(), while the scenes they began in are still in
    // place.
    if (scenes().isChanging()) input().cancelTouches();
    scenes().advanceFade(dt);
    scenes().applyChanges();
    drainAutoreleasePool();
}

void FrameLoop::collectBusyNodes(Node& node) {
    // A node that is not running hides its whole subtree from the frame.
    if (!node.running) return;
    if (node.updateOrder != 0 || !node.actions.empty()) busyNodes.emplace_back(&node);
    for (const RefPtr<Node>& child : node.children) collectBusyNodes(*child);
}

void FrameLoop::draw(Bitmap& frame) {
    const Size size = view().getFrameSize();
    frame.reset(static_cast<int>(size.width), static_cast<int>(size.height), toPixel(BLACK));
    Canvas canvas{frame};
    scenes().draw(canvas, view().toPixels());
}

}  // namespace engine
