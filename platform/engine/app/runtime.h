// The engine's parts, and how the game reaches them. Main thread only.
#pragma once

#include "platform/engine/app/frame_loop.h"
#include "platform/engine/app/view.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/text.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/scene_stack.h"

namespace engine {

// The host makes one before any node and destroys it after the last. There is one at a time.
struct Runtime {
    Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // Runs what is queued for the main thread and frees every scene, so that what they still hold is written.
    void freeScenes();

    View view;
    SystemFont font;
    TextureCache textures;
    SceneStack scenes;
    Input input{scenes};
    FrameLoop frameLoop;
};

View& view();
SystemFont& systemFont();
TextureCache& textures();
SceneStack& scenes();
Input& input();
FrameLoop& frameLoop();

}  // namespace engine
