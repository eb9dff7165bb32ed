/*
 * Keeps the packs on sale in a constant table and leaves prices and purchases to the Java store
 * client. `products` and `find` answer from the table alone, while `price` and `buyRequest` pass
 * the id on as given, without looking it up.
 */
#include "services/platform/product_shop.h"

#include <algorithm>
#include <array>

#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"

namespace {

const std::array PRODUCTS{
    Product{"product01", Item{300}},  Product{"product02", Item{500}},  Product{"product03", Item{1100}},
    Product{"product04", Item{3600}}, Product{"product05", Item{6500}}, Product{"product06", Item{15000}},
};

}  // namespace

ProductShop& ProductShop::instance() {
    static ProductShop shop;
    return shop;
}

std::span<const Product> ProductShop::products() const { return PRODUCTS; }

const Product* ProductShop::find(const std::string& id) const {
    const auto product = std::ranges::find(PRODUCTS, id, &Product::name);
    // The pointer leads into the constant table, so it stays valid and the caller must not delete
    // it.
    return product == PRODUCTS.end() ? nullptr : &*product;
}

std::string ProductShop::price(const std::string& id) const {
    return java::callStatic<std::string>(java_classes::STORE_CLIENT, "price", id);
}

void ProductShop::buyRequest(const std::string& id) { java::callStatic(java_classes::STORE_CLIENT, "purchase", id); }
