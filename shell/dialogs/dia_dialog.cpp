/*
 * Puts the question whether to go to the shop: yes swaps this dialog for a ShopDialog, no removes
 * it.
 */
#include "shell/dialogs/dia_dialog.h"

#include "shell/app/screen_kit.h"
#include "shell/dialogs/shop_dialog.h"

using namespace engine;

namespace {

constexpr uint8_t EXTRA_DIM_OPACITY = 192;

}  // namespace

bool DiaDialog::init() {
    if (!DialogLayer::init()) return false;
    setName("DiaDialog");
    screen::addDimLayer(*this, EXTRA_DIM_OPACITY);

    Node& root = screen::addLayout(*this, "scene/dialog_diamond.csb");
    screen::localiseLabel(root, "label_message", "MSG_PURCHAE_GEMS");
    closeOn(root, "button_no");
    screen::wireButton(root, "button_yes", [this] {
        // The shop is added first, while this dialog still has a parent to add it to.
        getParent()->addChild(create<ShopDialog>());
        removeFromParent();
    });

    auto& close = root.require<Button>("button_close");
    close.setVisible(false);
    close.setEnabled(false);
    return true;
}
