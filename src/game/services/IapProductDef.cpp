/*
 * Turns a store product's table entry into typed fields, keeping the raw entry beside them, and
 * reports entry keys outside the known list.
 */
#include "game/services/IapProductDef.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
// Has to match the keys from() reads, or a key in use would be reported as unknown.
constexpr const char* const kKnownKeys[] = {"id", "label", "diamonds", "fallback_price", "product_type"};
}

IapProductDef IapProductDef::from(const eng::Dictionary& e) {
    IapProductDef p;
    p.entry = e;
    p.id = e.get_string("id");
    p.label = e.get_string("label");
    p.diamonds = e.get("diamonds", 0).as_int32(0);
    p.fallback_price = e.get_string("fallback_price");
    p.product_type = e.get_string("product_type");
    return p;
}

std::vector<std::string> IapProductDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
