// IapProductDef: one diamond pack of the phone's store (an entry of GameData::IAP_PRODUCT_DEFS)
// as a record.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

struct IapProductDef {
    std::string id;  // store product id
    std::string label;
    int diamonds = 0;
    std::string fallback_price;  // shown while the store gives no price
    std::string product_type;    // descriptive; the store service asks for one-time products
    eng::Dictionary entry;

    static IapProductDef from(const eng::Dictionary& entry);
    static std::vector<std::string> unknown_keys(const eng::Dictionary& entry);
};

}  // namespace game
