// The game as the host sees it. Main thread only.
#pragma once

#include <memory>

namespace engine {

// The bits that the game asks of its drawing surface.
struct ContextAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int multisamples = 0;
};

class Application {
public:
    virtual ~Application() = default;

    // Asked before the window is made.
    virtual ContextAttributes getContextAttributes() const { return {}; }
    // Sets the game up and runs its first scene. False ends the program.
    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};

// The process-wide holder, which the game's library-load hook fills. The application held before is destroyed.
void installApplication(std::unique_ptr<Application> application);
// Null while none is installed.
Application* installedApplication();

}  // namespace engine
