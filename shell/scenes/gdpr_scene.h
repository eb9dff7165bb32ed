// The data-protection consent. It is pushed over the scene that needs it, and pops itself. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

// At start-up the player can only agree or quit. From the settings consent can be withdrawn, which ends the game.
enum class GdprSceneKind { Agreement = 0, Withdrawal = 1 };

class GdprScene : public engine::Scene {
public:
    static GdprScene* create(GdprSceneKind kind);

    bool init(GdprSceneKind kind);

private:
    void offerWithdrawal(engine::Node& board, engine::Node& consentPage);
    void withdraw();
    void leave() const;

    bool withdrawn = false;
};
