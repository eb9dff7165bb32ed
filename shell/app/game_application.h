// The application object: it sets the view and the services up, owns the two worker threads and runs the first scene.
// Main thread only.
#pragma once

#include <atomic>
#include <optional>

#include "platform/engine/app/application.h"
#include "platform/engine/system/time_source.h"

class GameApplication final : public engine::Application {
public:
    // Joins both workers, so destroy it before any service that they use.
    ~GameApplication() override;

    engine::ContextAttributes getContextAttributes() const override;
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

private:
    void startAdWorker();
    void startCloudWorker();

    // Declared before the workers, which poll it until they are joined.
    std::atomic<bool> running = true;
    std::optional<engine::Worker> adWorker;
    std::optional<engine::Worker> cloudWorker;
};

// The library-load hook: installs a new GameApplication in place of any other.
void onLibraryLoad();
