/*
 * Gives the battle HUD rectangles string ids and moves them to and from a config file. Lookup,
 * reading and saving all walk the one table in members(), so a row added there reaches all three.
 * Both load functions pass an opened file to read and differ in what they log and return on
 * failure. TARGET_IDS is a separate list that has to be kept in step with the table by hand.
 */
#include "game/combat/BattleHudLayout.hpp"

#include <utility>

#include "engine/core/ConfigFile.hpp"
#include "engine/core/Log.hpp"

namespace game {

namespace {
// Target id -> member, in the file's property order.
const std::vector<std::pair<std::string, eng::Rect2 BattleHudLayout::*>>& members() {
    // Pointers to members, not addresses, so one table built on first use serves every layout
    // object.
    static const std::vector<std::pair<std::string, eng::Rect2 BattleHudLayout::*>> m = {
        {"battle_area", &BattleHudLayout::battle_area_rect},
        {"top_bar_art", &BattleHudLayout::top_bar_art_rect},
        {"message", &BattleHudLayout::message_rect},
        {"lives", &BattleHudLayout::lives_rect},
        {"gold", &BattleHudLayout::gold_rect},
        {"wave", &BattleHudLayout::wave_rect},
        {"start", &BattleHudLayout::start_rect},
        {"pause", &BattleHudLayout::pause_rect},
        {"speed_1x", &BattleHudLayout::speed_1x_rect},
        {"speed_2x", &BattleHudLayout::speed_2x_rect},
        {"speed_3x", &BattleHudLayout::speed_3x_rect},
        {"restart", &BattleHudLayout::restart_rect},
        {"back", &BattleHudLayout::back_rect},
        {"grimoire_art", &BattleHudLayout::grimoire_art_rect},
        {"card_cannon", &BattleHudLayout::card_cannon_rect},
        {"card_flamethrower", &BattleHudLayout::card_flamethrower_rect},
        {"card_glacier", &BattleHudLayout::card_glacier_rect},
        {"card_prism", &BattleHudLayout::card_prism_rect},
        {"card_archer", &BattleHudLayout::card_archer_rect},
        {"card_lancer", &BattleHudLayout::card_lancer_rect},
    };
    return m;
}
}  // namespace

const std::vector<std::string>& BattleHudLayout::TARGET_IDS() {
    // Holds the same ids as members(), but with lancer before archer. An id added only here would
    // be listed, yet get_rect would answer it with a zero rectangle and save would not write it.
    static const std::vector<std::string> ids = {
        "battle_area", "top_bar_art", "message",     "lives",        "gold",
        "wave",        "start",       "pause",       "speed_1x",     "speed_2x",
        "speed_3x",    "restart",     "back",        "grimoire_art", "card_cannon",
        "card_flamethrower", "card_glacier", "card_prism", "card_lancer", "card_archer",
    };
    return ids;
}

eng::Rect2* BattleHudLayout::field(const std::string& target_id) {
    // Ids must match exactly. The pointer returned leads into this object, so it must not outlive
    // the layout.
    for (const auto& [id, member] : members())
        if (id == target_id) return &(this->*member);
    return nullptr;
}

const eng::Rect2* BattleHudLayout::field(const std::string& target_id) const {
    // The cast only reuses the search above: that overload changes nothing, and the result leaves
    // here as a pointer to const.
    return const_cast<BattleHudLayout*>(this)->field(target_id);
}

eng::Rect2 BattleHudLayout::get_rect(const std::string& target_id) const {
    const eng::Rect2* r = field(target_id);
    return r ? *r : eng::Rect2();
}

void BattleHudLayout::set_rect(const std::string& target_id, const eng::Rect2& rect) {
    if (eng::Rect2* r = field(target_id)) *r = rect;
}

std::shared_ptr<BattleHudLayout> BattleHudLayout::load(const std::string& path) {
    eng::ConfigFile cfg;
    eng::Error err = cfg.load(path);
    if (err != eng::Error::OK) {
        // A missing file is an expected answer here, so the caller just gets null; other errors
        // are logged as well.
        if (err != eng::Error::ERR_FILE_NOT_FOUND)
            eng::log_error("[BattleHudLayout] No se pudo leer " + path + ": " + cfg.last_error().text());
        return nullptr;
    }
    return read(cfg, path);
}

std::shared_ptr<BattleHudLayout> BattleHudLayout::load_or_default(const std::string& path) {
    eng::ConfigFile cfg;
    eng::Error err = cfg.load(path);
    if (err == eng::Error::OK) return read(cfg, path);
    // Unlike load, a missing file is logged too, since the caller gets a usable layout and could
    // not tell that defaults are in use.
    eng::log_error("[BattleHudLayout] " +
                   (err == eng::Error::ERR_FILE_NOT_FOUND ? "Falta " + path
                                                          : "No se pudo leer " + path + ": " + cfg.last_error().text()) +
                   "; se usa la disposicion por defecto.");
    return std::make_shared<BattleHudLayout>();
}

std::shared_ptr<BattleHudLayout> BattleHudLayout::read(const eng::ConfigFile& cfg, const std::string& path) {
    // Starting from the member defaults is what makes partial files work: a file holding only
    // gold_rect changes that one and leaves the other nineteen as built in.
    auto layout = std::make_shared<BattleHudLayout>();
    for (const auto& [id, member] : members()) {
        // The id "gold" is stored under "gold_rect"; save builds its keys the same way, and the
        // two must agree.
        const std::string key = id + "_rect";
        if (!cfg.has_section_key(SECTION, key)) continue;
        eng::Variant v = cfg.get_value(SECTION, key);
        if (!v.is_rect2()) {
            eng::log_warning("[BattleHudLayout] " + path + ": " + key + " no es un Rect2; se usa el valor por defecto.");
            continue;
        }
        layout.get()->*member = v.as_rect2();
    }
    return layout;
}

eng::Error BattleHudLayout::save(const std::string& path) const {
    eng::ConfigFile cfg;
    // Rectangles still at their defaults are written too, so later changes to the defaults do not
    // show through a saved file. The config starts empty, so nothing from an earlier file is
    // carried over.
    for (const auto& [id, member] : members()) cfg.set_value(SECTION, id + "_rect", this->*member);
    return cfg.save(path);
}

}  // namespace game
