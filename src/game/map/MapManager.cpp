// MapManager: the node table, building and reusing the run's node list, preparation and the
// operations the map screen calls.
#include "game/map/MapManager.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/map/MapStageArt.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/StageNodeTable.hpp"

namespace game {

using eng::Array;
using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

namespace {

const Dictionary kEmptyRecord;

// 8 bits a channel: the editor's rounded components and the authored hex digits meet here.
Color quantized(const Color& c) { return Color::from_rgba8(c.r8(), c.g8(), c.b8(), c.a8()); }

// Returns false with out untouched when the value is neither a colour nor 6 or 8 hex digits after
// one optional '#'. build_map_node relies on that to keep the type's colour as the default.
bool read_color(const Variant& v, Color& out) {
    if (v.is_color()) {
        out = quantized(v.as_color());
        return true;
    }
    if (v.is_string()) {
        std::string s = v.as_string();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        for (char ch : s)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        out = Color::from_hex(s);
        return true;
    }
    return false;
}

// Accepts a Vector2 or an array of exactly two numbers, and reports success only when both
// coordinates are finite.
bool read_point(const Variant& v, Vector2& out) {
    if (v.is_vector2()) {
        out = v.as_vector2();
        return std::isfinite(out.x) && std::isfinite(out.y);
    }
    const Array& a = v.as_array();
    if (v.is_array() && a.size() == 2 && a[0].is_number() && a[1].is_number()) {
        out = Vector2(a[0].as_float(), a[1].as_float());
        return std::isfinite(out.x) && std::isfinite(out.y);
    }
    return false;
}

// Drops entries that are not numbers and keeps the order of the rest, so [1, "x", 3] becomes [1,
// 3].
Array int_list(const Variant& v) {
    Array out;
    for (const Variant& e : v.as_array())
        if (e.is_number()) out.emplace_back(e.as_int());
    return out;
}

// A missing size and an explicit 66 give the same result, so can_reuse_nodes treats them as equal.
double size_of(const Variant& node) {
    const Variant s = node.get("node_size_px");
    return s.is_number() ? s.as_float(MapManager::DEFAULT_NODE_SIZE_PX) : MapManager::DEFAULT_NODE_SIZE_PX;
}

struct TableCache {
    uint64_t revision = ~uint64_t(0);
    Array specs;
    Dictionary colors;
};

// Compares the constants file's revision on every call and rebuilds both tables in place when it
// changed. Code holding a reference into the specs or colours must not keep elements across a
// reload.
TableCache& table_cache() {
    static TableCache cache;
    const uint64_t revision = eng::ConstantsFile::get(MapManager::CONSTANTS_PATH).revision();
    if (cache.revision != revision) {
        cache.revision = revision;
        cache.specs = MapManager::normalize_node_specs(StageNodeTable::node_specs());
        cache.colors.clear();
        // Entries with a non-string key or an unreadable colour are left out; node_color_for_type
        // then answers white for that type.
        for (const auto& [k, v] : StageNodeTable::node_colors().as_dict()) {
            Color c;
            if (k.is_string() && read_color(v, c)) cache.colors.set(k, Variant(c));
        }
    }
    return cache;
}

}  // namespace

// ---------------------------------------------------------------- the table

const Array& MapManager::NODE_SPECS() { return table_cache().specs; }

const Dictionary& MapManager::NODE_COLORS() { return table_cache().colors; }

Array MapManager::normalize_node_specs(const Variant& raw) {
    Array out;
    int index = 0;
    for (const Variant& row : raw.as_array()) {
        // Counted before the checks, so the warning gives the row's 1-based place with skipped
        // rows included.
        ++index;
        if (!row.is_dict() || !row.get("id").is_int()) {
            eng::log_warning("[MapManager] NODE_SPECS row " + std::to_string(index) + " has no integer id; skipped");
            continue;
        }
        Dictionary authored;
        authored.set("id", Variant(row.get("id").as_int()));
        authored.set("type", Variant(row.get_string("type")));
        authored.set("label", Variant(row.get_string("label")));
        Color color;
        // Optional keys are written only when they can be read. A missing key is what lets
        // build_map_node fall back to the type's colour, the origin or the default size.
        if (read_color(row.get("marker_color"), color)) authored.set("marker_color", Variant(color));
        Vector2 pos;
        if (read_point(row.get("map_pos_px"), pos)) authored.set("map_pos_px", Variant(pos));
        if (row.get("node_size_px").is_number()) authored.set("node_size_px", Variant(size_of(row)));
        if (row.get_bool("starts_available")) authored.set("starts_available", Variant(true));
        Array req = int_list(row.get("requires"));
        if (!req.empty()) authored.set("requires", Variant(std::move(req)));
        authored.set("connections", Variant(int_list(row.get("connections"))));
        out.emplace_back(std::move(authored));
    }
    return out;
}

bool MapManager::load_node_specs(const std::string& path, Array& out) {
    eng::ConstantsFile file;
    eng::Error err = file.load(path);
    // Only these two errors end the read here. After other errors the lookup below decides, and
    // out is assigned last, so a false return leaves it as it was.
    if (err == eng::Error::ERR_FILE_NOT_FOUND || err == eng::Error::ERR_FILE_CANT_READ) return false;
    const Variant* raw = file.find("NODE_SPECS");
    if (!raw || !raw->is_array()) return false;
    out = normalize_node_specs(*raw);
    return true;
}

Color MapManager::node_color_for_type(const std::string& type) {
    const Variant c = NODE_COLORS().get(Variant(type));
    return c.is_color() ? c.as_color() : Color(1, 1, 1, 1);
}

Dictionary MapManager::build_map_node(const Dictionary& authored) {
    const int id = static_cast<int>(authored.get("id", Variant(-1)).as_int(-1));
    const std::string type = authored.get_string("type");
    const bool starts_available = authored.get_bool("starts_available");
    // Node 0 is open even without starts_available. Any other node without the flag starts locked,
    // and locked is stored as the opposite of available.
    const bool available = id == 0 || starts_available;
    Color color = node_color_for_type(type);
    read_color(authored.get("marker_color"), color);
    Vector2 pos;
    read_point(authored.get("map_pos_px"), pos);

    Dictionary n;
    n.set("id", Variant(id));
    n.set("type", Variant(type));
    n.set("label", Variant(authored.get_string("label")));
    n.set("marker_color", Variant(color));
    n.set("map_pos_px", Variant(pos));
    n.set("node_size_px", Variant(size_of(Variant(authored))));
    n.set("visited", Variant(false));
    n.set("available", Variant(available));
    n.set("locked", Variant(!available));
    n.set("starts_available", Variant(starts_available));
    n.set("requires", Variant(int_list(authored.get("requires"))));
    n.set("connections", Variant(int_list(authored.get("connections"))));
    return n;
}

int MapManager::node_id(const Dictionary& node) {
    return static_cast<int>(node.get("id", Variant(-1)).as_int(-1));
}

// Matches by id, so list order does not matter, and compares position, size and requirements.
// Types, labels, colours and connections are not compared: a change to those alone keeps the
// stored list and its progress.
bool MapManager::can_reuse_nodes(const Dictionary& map_data, const Array& specs) {
    const Variant* list = map_data.find(Variant("nodes"));
    if (!list || !list->is_array()) return false;
    const Array& stored = list->as_array();
    if (stored.empty() || stored.size() != specs.size()) return false;
    for (const Variant& authored : specs) {
        const int id = node_id(authored.as_dict());
        const Variant* match = nullptr;
        for (const Variant& n : stored)
            if (n.is_dict() && n.get("id").is_number() && node_id(n.as_dict()) == id) {
                match = &n;
                break;
            }
        if (!match) return false;
        // A table row without a position leaves want at (0, 0), which is what build_map_node
        // stored for it, so such a row still matches.
        Vector2 want, have;
        read_point(authored.get("map_pos_px"), want);
        if (!read_point(match->get("map_pos_px"), have) || have != want) return false;
        if (size_of(*match) != size_of(authored)) return false;
        const Array want_req = int_list(authored.get("requires"));
        const Array& have_req = match->get_array("requires");
        // Requirements must match in order as well: [1, 2] against [2, 1] forces a rebuild.
        if (have_req.size() != want_req.size()) return false;
        for (size_t i = 0; i < want_req.size(); ++i)
            if (!have_req[i].is_number() || have_req[i].as_int() != want_req[i].as_int()) return false;
    }
    return true;
}

// ---------------------------------------------------------------- lifecycle

MapManager::MapManager() : eng::Node2D("MapManager") {}

MapManager::~MapManager() = default;

RunState* MapManager::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}
AudioManager* MapManager::_audio() const {
    return get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr;
}
DisplayProfile* MapManager::_display() const {
    return get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
}
GameData* MapManager::_game_data() const {
    return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
}

void MapManager::_ready() {
    RunState* rs = _run_state();
    GameData* gd = _game_data();
    // World data comes before the texture, because the picture's path and the theme colour are
    // read from it. Without a RunState, world 1 is used.
    _world_data = gd ? gd->get_world_data(rs ? rs->world : 1) : Dictionary();
    _load_map_texture();

    if (rs && can_reuse_nodes(rs->map_data, NODE_SPECS()))
        use_run_state_nodes();
    else
        generate_map();
    // generate_map has already refreshed and laid out; these two calls serve the branch that
    // reuses stored nodes.
    if (rs) rs->refresh_map_availability();
    layout_nodes();
    set_process(true);
    set_process_input(true);
}

void MapManager::_load_map_texture() {
    std::string path = _world_data.get_string("map_texture");
    if (path.empty()) path = DEFAULT_MAP_TEXTURE_PATH;
    eng::TextureRef tex = eng::TextureCache::try_load(path);
    _map_texture_generated = false;
    if (tex && !tex->is_placeholder()) {
        _map_texture = tex;
        return;
    }
    // No packaged picture: paint the stage from the table (ground, roads, plazas, props).
    _map_texture = MapStageArt::texture(NODE_SPECS(), get_world_color());
    _map_texture_generated = _map_texture != nullptr;
}

Color MapManager::get_world_color() const {
    const Variant c = _world_data.get("theme_color");
    return c.is_color() ? c.as_color() : Color::from_hex("C84A24");
}

void MapManager::_notification_resized() {
    if (!nodes().empty()) layout_nodes();
}

void MapManager::_process(double delta) {
    // Written as a negation so that NaN is rejected along with zero and negative steps; isfinite
    // stops infinity, which would otherwise stay in the effect clock.
    if (!(delta > 0.0) || !std::isfinite(delta)) return;
    _effect_clock += delta;
    if (_press_timer > 0.0) {
        // Clamped to zero so the release test fires once: a 0.18 s hold with 0.1 s steps goes to
        // 0.08, then 0, and the pressed id is cleared.
        _press_timer = std::max(0.0, _press_timer - delta);
        if (_press_timer <= 0.0) _pressed_id = -1;
    }
    for (ClickBurst& b : _bursts) b.age += delta;
    std::erase_if(_bursts, [](const ClickBurst& b) { return b.age >= b.duration; });
}

// ---------------------------------------------------------------- the node list

Array& MapManager::nodes() {
    // The list is looked up anew on each call because generate_map can replace map_data;
    // references from an earlier call do not survive that.
    if (_uses_run_state_list)
        if (RunState* rs = _run_state()) {
            if (Array* list = rs->map_nodes()) return *list;
        }
    return _own_nodes;
}

const Array& MapManager::nodes() const { return const_cast<MapManager*>(this)->nodes(); }

void MapManager::use_run_state_nodes() {
    RunState* rs = _run_state();
    // Without a run list nothing changes, so the widget's own nodes stay in use. Otherwise the own
    // copy is cleared, leaving one list to edit.
    if (rs && rs->map_nodes()) {
        _uses_run_state_list = true;
        _own_nodes.clear();
    }
}

void MapManager::generate_map() {
    Array list;
    for (const Variant& authored : NODE_SPECS())
        if (authored.is_dict()) list.emplace_back(build_map_node(authored.as_dict()));
    RunState* rs = _run_state();
    if (rs) {
        // Replaces map_data whole, so visited flags and any other keys in it are lost.
        rs->map_data = Dictionary{{"nodes", Variant(std::move(list))}};
        _uses_run_state_list = true;
        _own_nodes.clear();
    } else {
        _own_nodes = std::move(list);
        _uses_run_state_list = false;
    }
    // The list and the flag must be set before this, since nodes() picks its list by them.
    // map_updated goes out last, when positions and availability are current.
    layout_nodes();
    if (rs) rs->refresh_map_availability();
    map_updated.emit();
}

// Returns the first record with the id, in place: writes through the pointer change the stored
// list, and the pointer is good only until that list is rebuilt.
Dictionary* MapManager::find_node(int id) {
    for (Variant& n : nodes())
        if (n.is_dict() && node_id(n.as_dict()) == id) return &n.dict_mut();
    return nullptr;
}

const Dictionary* MapManager::find_node(int id) const { return const_cast<MapManager*>(this)->find_node(id); }

const Dictionary& MapManager::get_node_by_id(int id) const {
    const Dictionary* n = find_node(id);
    return n ? *n : kEmptyRecord;
}

Vector2 MapManager::get_node_screen_position(int id) const {
    const Dictionary* n = find_node(id);
    return n ? n->get_vector2("pos") : Vector2();
}

eng::Rect2 MapManager::get_node_input_rect(int id, double extra_padding) const {
    const Dictionary* n = find_node(id);
    if (!n) return eng::Rect2();
    // With a hit radius of 38 and the default padding of 18, half is 56 and the square is 112 px
    // wide.
    const double half = get_node_hit_radius(n) + extra_padding;
    const Vector2 pos = n->get_vector2("pos");
    return eng::Rect2(pos.x - half, pos.y - half, half * 2.0, half * 2.0);
}

int MapManager::get_total_node_count() const {
    int count = 0;
    for (const Variant& authored : NODE_SPECS())
        if (authored.get_string("type") != "shop") ++count;
    return count;
}

void MapManager::complete_current_node() {
    // The run state is updated first; show_run_progress then lays out and announces the result,
    // and does so without a RunState too.
    if (RunState* rs = _run_state()) rs->complete_node(rs->current_node_id);
    show_run_progress();
}

void MapManager::show_run_progress() {
    if (_run_state()) use_run_state_nodes();
    layout_nodes();
    map_updated.emit();
}

// Any negative id means no highlight and is stored as -1.
void MapManager::set_tutorial_highlight_node(int id) { _tutorial_highlight_id = id < 0 ? -1 : id; }

}  // namespace game
