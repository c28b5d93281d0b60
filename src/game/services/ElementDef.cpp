/*
 * Reads an element entry by type as well as by key: a name that is not a string, or a colour of
 * another type, is left unset like a missing one.
 */
#include "game/services/ElementDef.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
constexpr const char* const kKnownKeys[] = {"name", "color"};
}

ElementDef ElementDef::from(const std::string& id, const eng::Dictionary& e) {
    ElementDef d;
    d.id = id;
    if (const eng::Variant* n = e.find("name"); n && n->is_string()) d.name = n->as_string();
    if (const eng::Variant* c = e.find("color"); c && c->is_color()) d.color = c->as_color();
    return d;
}

std::vector<std::string> ElementDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
