/*
 * Offers a fixed table of packs, each tying a button of the layout to a product of the shop.
 * Prices are read once as the dialog opens, while the balance is refreshed by update, so diamonds
 * that arrive meanwhile show at once.
 */
#include "shell/dialogs/shop_dialog.h"

#include <array>

#include "services/platform/product_shop.h"
#include "shell/app/screen_kit.h"

using namespace engine;

namespace {

struct Pack {
    const char* button;
    const char* productId;
};

// The buttons' names are the artist's. What a pack grants is the product's business.
constexpr std::array PACKS{
    Pack{"button_300", "product01"},  Pack{"button_550", "product02"},  Pack{"button_1150", "product03"},
    Pack{"button_3600", "product04"}, Pack{"button_6250", "product05"}, Pack{"button_15000", "product06"},
};

void offer(Node& root, const Pack& pack) {
    ProductShop& shop = ProductShop::instance();
    Button& button = screen::wireButton(root, pack.button, [&shop, id = pack.productId] {
        // Looked up at the press rather than at wiring; a pack whose product is not found does
        // nothing.
        if (const Product* product = shop.find(id)) shop.buyRequest(product->name());
    });
    const std::string price = shop.price(pack.productId);
    // Without a price the label keeps the text it has in the layout.
    if (!price.empty()) screen::setLabel(button, "image_price_frame/label_price", price);
}

}  // namespace

bool ShopDialog::init() {
    if (!DialogLayer::init()) return false;
    setName("ShopDialog");

    Node& root = screen::addLayout(*this, "scene/dialog_shop.csb");
    closeOn(root, "button_close");
    for (const Pack& pack : PACKS) offer(root, pack);
    balanceLabel = &root.require<Label>("image_dia_frame/label_dia");
    scheduleUpdate();
    return true;
}

void ShopDialog::update(float /*dt*/) { screen::showBalance(*balanceLabel); }
