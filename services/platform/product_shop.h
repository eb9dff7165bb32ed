// The store's diamond packs. A completed purchase comes back as a notice, which grants the diamonds. Main thread only.
#pragma once

#include <span>
#include <string>

#include "services/data/product.h"

class ProductShop {
public:
    static ProductShop& instance();

    std::span<const Product> products() const;
    // Null if no product has exactly this id.
    const Product* find(const std::string& id) const;

    // The store's localised price; empty if it has none.
    std::string price(const std::string& id) const;
    // Starts a purchase and returns at once.
    void buyRequest(const std::string& id);
};
