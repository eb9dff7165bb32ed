// Offers the diamond packs at the store's prices, above the current balance. Main thread only.
#pragma once

#include "platform/engine/widgets/label.h"
#include "shell/dialogs/dialog_layer.h"

class ShopDialog : public DialogLayer {
public:
    bool init();

private:
    void update(float dt) override;

    engine::Label* balanceLabel = nullptr;
};
