// What the store sells: a product id and the diamonds that it grants. Plain values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class Item {
public:
    explicit Item(uint32_t count) : diamonds(count) {}

    uint32_t diaNum() const { return diamonds; }

private:
    uint32_t diamonds;
};

class Product {
public:
    Product(std::string productId, Item item) : id(std::move(productId)), grant(item) {}

    const std::string& name() const { return id; }
    const Item& item() const { return grant; }

private:
    std::string id;
    Item grant;
};
