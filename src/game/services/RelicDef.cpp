/*
 * Converts relic table entries into records, and back into the dictionary form that a run stores.
 */
#include "game/services/RelicDef.hpp"

#include "game/services/TableKeys.hpp"

namespace game {

namespace {
constexpr const char* const kKnownKeys[] = {"name", "icon", "rarity", "desc", "apply_key"};
}

// Works on a copy of the entry. The id comes from the table key rather than the entry, and
// RunState::has_relic() looks for it inside the record.
eng::Dictionary RelicDef::to_dict() const {
    eng::Dictionary d = entry;
    d.set("id", eng::Variant(id));
    return d;
}

RelicDef RelicDef::from(const std::string& id, const eng::Dictionary& e) {
    RelicDef r;
    r.id = id;
    r.entry = e;
    r.name = e.get_string("name");
    r.icon = e.get_string("icon");
    r.rarity = e.get_string("rarity");
    r.desc = e.get_string("desc");
    r.apply_key = e.get_string("apply_key");
    return r;
}

std::vector<std::string> RelicDef::unknown_keys(const eng::Dictionary& entry) {
    return unknown_entry_keys(entry, kKnownKeys);
}

}  // namespace game
