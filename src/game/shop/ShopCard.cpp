// ShopCard: data, refresh, rows and the card's rules.
#include "game/shop/ShopCard.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/input/InputEvent.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/shop/ShopGlyphLabel.hpp"

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Variant;

namespace {

std::string upper(std::string s) {
    // toupper() is undefined for negative values, hence the cast. It works byte by byte, so in the
    // C locale a multi-byte UTF-8 letter keeps its case.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The format has to consume exactly one double; results beyond 63 characters are cut.
std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

struct TypeInfo {
    const char* character_id;
    const char* tower_id;
    const char* type;
    const char* glyph;
    Color color;
    bool dark_mage_portrait = false;  // without a portrait file: the tutorials' dark mage
};

// The type strings are unique, so a lookup by type finds one entry. card_type_for() returns a type
// from this table or its own "dark" fallback, which is listed here too.
const TypeInfo TYPES[] = {
    {"mago_oscuro", "cannon", "dark", "\u2726", {0.5, 0.2, 0.8, 1}, true},
    {"mago_fuego", "flamethrower", "fire", "\u2739", {1.0, 0.38, 0.1, 1}},
    {"mago_hielo", "glacier", "ice", "\u2744", {0.4, 0.72, 1.0, 1}},
    {"mago_luz", "prism", "light", "\u2736", {1.0, 0.85, 0.4, 1}},
    {"arquero", "archer", "archer", "\u27B6", {0.3, 0.82, 0.42, 1}},
    {"lancero", "lancer", "lancer", "\u2727", {0.74, 0.68, 0.84, 1}},
};

}  // namespace

// Indexed by the result of star_tier(), from 0 to 2, so a tier of -1 has to be caught before the
// lookup. The local static is created on first use, independent of the order in which globals
// start up.
const std::array<Color, 3>& ShopCard::STAR_TIER_COLORS() {
    static const std::array<Color, 3> c = {Color::from_hex("F4C763"), Color::from_hex("67B8FF"),
                                           Color::from_hex("B96CFF")};
    return c;
}

ShopCard::ShopCard() : eng::Control("ShopCard") {
    set_custom_minimum_size(CARD_BASE_SIZE);
    set_size(CARD_BASE_SIZE);
    // The nodes are made in the constructor, so refresh() can use them without null checks
    // whenever it runs.
    _ensure_skeleton();
}

ShopCard::~ShopCard() = default;

// The services hang on the tree, so these lookups give null while the card is outside it. Callers
// then fall back to level 0, no diamonds, the bare tower id and non-mobile behaviour.
RunState* ShopCard::_run_state() const { return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr; }
GameData* ShopCard::_game_data() const { return get_tree() ? get_tree()->service<GameData>("GameData") : nullptr; }
bool ShopCard::_mobile() const {
    const auto* dp = get_tree() ? get_tree()->service<DisplayProfile>("DisplayProfile") : nullptr;
    return dp && dp->is_mobile_runtime();
}

// ---------------------------------------------------------------- rules

std::string ShopCard::card_type_for(const std::string& character_id, const std::string& tid) {
    // The character id is tried against the whole table before the tower id, so "mago_fuego" with
    // the tower "glacier" gives "fire". Empty ids match nothing, and two unknown ids end in
    // "dark".
    for (const TypeInfo& t : TYPES)
        if (!character_id.empty() && character_id == t.character_id) return t.type;
    for (const TypeInfo& t : TYPES)
        if (!tid.empty() && tid == t.tower_id) return t.type;
    return "dark";
}

std::string ShopCard::glyph_for_type(const std::string& type) {
    for (const TypeInfo& t : TYPES)
        if (type == t.type) return t.glyph;
    return "\u2726";
}

Color ShopCard::default_color_for_type(const std::string& type) {
    for (const TypeInfo& t : TYPES)
        if (type == t.type) return t.color;
    // A violet of its own, not the table's colour for "dark".
    return {0.55, 0.3, 0.92, 1};
}

bool ShopCard::dark_mage_portrait_for_type(const std::string& type) {
    for (const TypeInfo& t : TYPES)
        if (type == t.type) return t.dark_mage_portrait;
    return false;
}

// Stars fill in rounds of five levels, a later round recolouring those of the one before, and -1
// means unlit. Level 3 lights indices 0 to 2 in tier 0. Level 7 puts indices 0 and 1 in tier 1 and
// leaves the others in tier 0. From level 15 on, every star stays in tier 2.
int ShopCard::star_tier(int level, int index) {
    if (level <= 0) return -1;
    const int cycles = level / 5, progress = level % 5;
    if (progress == 0) return std::clamp(cycles - 1, 0, 2);
    if (index < progress) return std::clamp(cycles, 0, 2);
    return std::clamp(cycles - 1, -1, 2);
}

int ShopCard::header_lit_stars(int total, int count, int max_level) {
    // The floor of 1 avoids dividing by zero on a card without upgrades, which then lights no
    // star. With 3 upgrades of at most 10 levels, 15 levels bought light half of the stars,
    // rounded.
    const int most = std::max(1, count * max_level);
    return static_cast<int>(std::round(double(total) / most * STAR_VISUAL_COUNT));
}

std::string ShopCard::short_name(const std::string& kind, const std::string& label) {
    static const std::pair<const char*, const char*> names[] = {
        {"damage", "Ataque"},  {"speed", "Veloc."},  {"range", "Rango"}, {"rate", "Cadenc."},
        {"burn", "Quem."},     {"slow", "Ralent."},  {"multishot", "Multi"}, {"double_hit", "Doble"},
    };
    for (const auto& [k, n] : names)
        if (kind == k) return n;
    return label.empty() ? "Mejora" : label;
}

std::string ShopCard::value_text(const std::string& kind, const std::string& tid, const Dictionary& stats, int level) {
    // Level 0 gives a factor of 1 and so the plain base stat; a stat missing from the dictionary
    // counts as 0.
    const double m = std::pow(GameData::SHOP_STAR_UPGRADE_MULT, level);
    auto stat = [&stats](const char* key) { return stats.get(key, Variant(0.0)).as_float(0.0); };
    if (kind == "damage") return fmt("%.1f", stat("dmg") * m);
    if (kind == "speed") return fmt("%.0f", std::round(stat("bullet_speed") * m));
    if (kind == "range") return fmt("%.1f", stat("range") * m);
    if (kind == "rate") return fmt("%.2f", stat("rate") * m);
    if (kind == "burn") return fmt("%.2f", stat("status_power") * m);
    // The stat is a fraction shown as a percentage: 0.3 at level 0 reads "30%".
    if (kind == "slow") return fmt("%.0f", std::round(stat("status_power") * m * 100.0)) + "%";
    if (kind == "multishot") {
        if (level <= 0) return "1";
        // Levels 1 and 2 give 2 shots, levels 3 and 4 give 3, and so on until the extra shots
        // reach the tower's cap. The integer division makes the second level of each pair show no
        // change.
        const int cap = MageKind::build(tid).multishot_cap;
        return std::to_string(1 + std::min(cap, 1 + (level - 1) / 2));
    }
    // Ten points per level, capped at fifty: level 3 reads "30%", level 7 still "50%".
    if (kind == "double_hit") return fmt("%.0f", std::round(std::clamp(level * 0.1, 0.0, 0.5) * 100.0)) + "%";
    // An unknown kind shows its bare level.
    return std::to_string(level);
}

std::string ShopCard::tag_for(const Dictionary& def) {
    std::string tag = def.get("tag", Variant("")).as_string();
    // A label "Rango" without a tag yields "RAN". The cut counts bytes, and a shorter label is
    // taken whole.
    if (tag.empty()) tag = def.get("label", Variant("")).as_string().substr(0, 3);
    if (tag.empty()) tag = "UP";
    return upper(tag);
}

Color ShopCard::lighten(const Color& c, double a) {
    // Moves each colour channel the share a of its way to 1 and leaves alpha alone: 0.5 with a =
    // 0.2 becomes 0.6.
    return {c.r + (1.0 - c.r) * a, c.g + (1.0 - c.g) * a, c.b + (1.0 - c.b) * a, c.a};
}

int ShopCard::scaled(double n, double scale, int minimum) {
    // The minimum applies after rounding: 17 at a scale of 0.8 is 13.6, so 14, unless the minimum
    // is higher.
    return std::max(minimum, static_cast<int>(std::round(n * scale)));
}

std::string ShopCard::refusal_text(int level, int top, int cost, int diamonds) {
    // The top level is tested first, because there the cost no longer matters. With a cost of 30
    // and 12 diamonds the text asks for 18 more.
    if (level >= top) return "Nivel maximo";
    if (diamonds < cost) return "Faltan " + std::to_string(cost - diamonds) + " diamantes";
    return "No se pudo mejorar";
}

// ---------------------------------------------------------------- operations

void ShopCard::setup(const Dictionary& data) {
    _data = data;
    _has_data = true;
    tower_id = data.get("tower_id", Variant("")).as_string();
    visual_scale = data.get("visual_scale", Variant(1.0)).as_float(1.0);
    // Levels, names and diamonds come from services found through the tree. Data set earlier waits
    // until _enter_tree() refreshes the card.
    if (is_inside_tree()) refresh();
}

void ShopCard::set_visual_scale(double value) {
    const double s = std::max(MIN_VISUAL_SCALE, value);
    // A refresh redoes the whole card, so differences too small to see are dropped.
    if (std::fabs(s - visual_scale) < 1e-4) return;
    visual_scale = s;
    if (is_inside_tree()) refresh();
}

void ShopCard::_enter_tree() {
    // The pivot is kept at the centre, here and on each resize, so that scaling spreads evenly to
    // all sides.
    set_pivot_offset(get_size() * 0.5);
    // On a phone a drag that starts on a card scrolls the list behind it.
    mouse_filter = _mobile() ? eng::MouseFilter::Pass : eng::MouseFilter::Stop;
    if (_has_data) refresh();
}

void ShopCard::_resized() { set_pivot_offset(get_size() * 0.5); }

// Also finds rows that are currently hidden because their kind is absent from the latest data.
const ShopCard::Row* ShopCard::row(const std::string& kind) const {
    for (const auto& r : _rows)
        if (r->kind == kind) return r.get();
    return nullptr;
}

int ShopCard::_level_of(const std::string& kind) const {
    const RunState* rs = _run_state();
    // Levels are stored per tower and kind, so tower_id has to be set before this is asked.
    return rs ? rs->get_tower_upgrade_level(RunState::get_tower_upgrade_key(tower_id, kind)) : 0;
}

void ShopCard::refresh() {
    // Brings the card in line with _data and the run's levels, and does nothing before setup(). It
    // can be called repeatedly, as rows are looked up by kind and reused.
    if (!_has_data) return;
    const Dictionary def = _data.get_dict("character_def");
    const eng::Array upgrades = _data.get_array("upgrades");
    _card_type = card_type_for(def.get("id", Variant("")).as_string(), tower_id);
    const Variant accent = def.get("accent", Variant());
    // An accent that is absent or not a colour falls back to that of the card type, which is why
    // the type is settled first.
    _base_color = accent.is_color() ? accent.as_color() : default_color_for_type(_card_type);

    _apply_card_look();

    const GameData* gd = _game_data();
    _title->set_text(upper(gd ? gd->get_tower_name(tower_id) : tower_id));
    _title->add_theme_font_size_override("font_size",
                                         fit_font_size(_title->get_text(), scaled(18, visual_scale), _title->get_size().x));
    _header_glyph->set_text(glyph_for_type(_card_type));

    _update_header_stars();

    std::vector<std::string> kinds;
    for (const Variant& u : upgrades) {
        if (!u.is_dict()) continue;
        Row& r = _ensure_row(u.as_dict());
        kinds.push_back(r.kind);
    }
    const double s = visual_scale;
    // Rows are not deleted when their kind drops out of the data, because their button handlers
    // hold raw pointers to them. They are hidden with a minimum size of zero instead and come back
    // if the kind does.
    for (auto& r : _rows) {
        const bool shown = std::find(kinds.begin(), kinds.end(), r->kind) != kinds.end();
        r->root->set_visible(shown);
        r->root->set_custom_minimum_size(shown ? eng::Vector2(STAT_ROW_WIDTH * s, STAT_ROW_HEIGHT * s)
                                               : eng::Vector2(0, 0));
    }
    // A second pass, so that visibility and minimum sizes are settled for all rows before texts
    // are fitted to label widths.
    for (const Variant& u : upgrades) {
        if (!u.is_dict()) continue;
        const std::string kind = u.get("kind", Variant("")).as_string();
        for (auto& r : _rows)
            if (r->kind == kind) _update_row(*r, u.as_dict());
    }
    // Cleared after the rows were updated, since _update_row() compares against it to launch the
    // star effect. Left set, it would repeat that effect on the next refresh.
    _recent_kind.clear();
    _shadow->set_modulate(Color(1, 1, 1, 1));
    _glow->set_modulate(Color(1, 1, 1, 0));
}

void ShopCard::_update_header_stars() {
    const eng::Array upgrades = _data.get_array("upgrades");
    const int top = static_cast<int>(_data.get("max_level", Variant(int64_t(DEFAULT_MAX_LEVEL))).as_int(DEFAULT_MAX_LEVEL));
    int total = 0, count = 0;
    for (const Variant& u : upgrades) {
        if (!u.is_dict()) continue;
        ++count;
        // Totals and count cover the same entries, so header_lit_stars() compares the levels
        // bought with the levels these upgrades can reach.
        total += _level_of(u.get("kind", Variant("")).as_string());
    }
    const int lit = header_lit_stars(total, count, top);
    const double s = visual_scale;
    const Color outline(0.08, 0.06, 0.03, 0.96);
    const int box = std::max(15, scaled(17, s));
    for (int i = 0; i < STAR_VISUAL_COUNT; ++i) {
        ShopGlyphLabel* star = _header_stars[i];
        const bool on = i < lit;
        star->set_text(on ? STAR_FILLED : STAR_EMPTY);
        // Lit header stars use the first tier's colour throughout; the tiers are told apart in the
        // rows only.
        _apply_text_look(star, scaled(17, s), on ? STAR_TIER_COLORS()[0] : unlit_header_star_color(), scaled(1, s, 1),
                         outline);
        star->set_custom_minimum_size(eng::Vector2(box, box));
        if (on && !_mobile()) _pulse_header_star(i);
    }
}

ShopCard::Row& ShopCard::_ensure_row(const Dictionary& def) {
    const std::string kind = def.get("kind", Variant("")).as_string();
    for (auto& r : _rows)
        if (r->kind == kind) return *r;
    auto row = std::make_unique<Row>();
    // Handlers below keep this raw pointer. It stays valid after the move into _rows and when that
    // vector grows, because the Row itself lives on the heap.
    Row* r = row.get();
    r->kind = kind;
    r->root = _stat_rows->add_child(std::make_unique<eng::Control>("Row_" + kind));
    r->root->mouse_filter = eng::MouseFilter::Pass;
    r->name = r->root->add_child(std::make_unique<eng::Label>("Name"));
    r->name->set_clip_text(true);
    r->name->vertical_alignment = eng::VAlign::Center;
    r->value = r->root->add_child(std::make_unique<eng::Label>("Value"));
    r->value->horizontal_alignment = eng::HAlign::Right;
    r->value->vertical_alignment = eng::VAlign::Center;
    r->level = r->root->add_child(std::make_unique<eng::Label>("Level"));
    r->level->horizontal_alignment = eng::HAlign::Center;
    r->level->vertical_alignment = eng::VAlign::Center;
    r->stars_box = r->root->add_child(std::make_unique<eng::Control>("RowStars"));
    for (int i = 0; i < STAR_VISUAL_COUNT; ++i) {
        r->stars[i] = r->stars_box->add_child(std::make_unique<ShopGlyphLabel>("Star" + std::to_string(i), STAR_EMPTY));
        r->stars[i]->horizontal_alignment = eng::HAlign::Center;
        r->stars[i]->vertical_alignment = eng::VAlign::Center;
    }
    r->diamond = r->root->add_child(std::make_unique<eng::TextureRect>("DiamondIcon"));
    r->price = r->root->add_child(std::make_unique<eng::Label>("Price"));
    r->price->horizontal_alignment = eng::HAlign::Center;
    r->price->vertical_alignment = eng::VAlign::Center;
    r->glow = r->root->add_child(std::make_unique<eng::Panel>("PlusGlow"));
    r->plus = r->root->add_child(std::make_unique<eng::Button>("PlusButton"));
    r->plus->set_text("+");
    r->plus->focus_mode = eng::FocusMode::None;
    r->plus->mouse_default_cursor_shape = eng::CursorShape::PointingHand;
    r->core = r->plus->add_child(std::make_unique<eng::Panel>("Core"));
    r->spark = r->plus->add_child(std::make_unique<ShopGlyphLabel>("Spark", "\u2726"));
    // These parts lie around or on top of the button and must not catch the pointer, or presses
    // and hovering would not reach it.
    for (eng::Control* c : std::initializer_list<eng::Control*>{r->name, r->value, r->level, r->stars_box, r->diamond,
                                                               r->price, r->glow, r->core, r->spark})
        c->mouse_filter = eng::MouseFilter::Ignore;
    for (ShopGlyphLabel* st : r->stars) st->mouse_filter = eng::MouseFilter::Ignore;
    r->plus->pressed.connect(this, [this, r] { _on_plus_pressed(r); });
    r->plus->gui_input.connect(this, [this, r](const eng::InputEvent& ev) { _on_plus_gui_input(r, ev); });
    r->plus->mouse_entered.connect(this, [this, r] { _hover_enter(*r); });
    r->plus->mouse_exited.connect(this, [this, r] { _hover_leave(*r); });
    _rows.push_back(std::move(row));
    _apply_row_look(*r);
    _reset_plus(*r);
    if (!_mobile()) _start_idle(*r);
    return *r;
}

void ShopCard::_update_row(Row& r, const Dictionary& def) {
    const int level = _level_of(r.kind);
    const int top = static_cast<int>(_data.get("max_level", Variant(int64_t(DEFAULT_MAX_LEVEL))).as_int(DEFAULT_MAX_LEVEL));
    const int base_cost = static_cast<int>(def.get("base_cost", Variant(int64_t(DEFAULT_BASE_COST))).as_int(DEFAULT_BASE_COST));
    // The price of the next step, derived from the base cost and the level already reached.
    const int cost = GameData::get_shop_upgrade_cost(base_cost, level);
    const std::string label = def.get("label", Variant("")).as_string();
    const Dictionary stats = _data.get_dict("tower_stats");

    _apply_row_look(r);
    const std::string name = short_name(r.kind, label);
    r.name->set_text(name);
    r.name->add_theme_font_size_override("font_size", fit_font_size(name, scaled(14, visual_scale), r.name->get_size().x));
    // The visible name is shortened, so the tooltip carries the full label.
    r.name->set_tooltip_text(label.empty() ? name : label);
    r.name->add_theme_color_override("font_color", stat_color(tag_for(def), _base_color));
    r.value->set_text(value_text(r.kind, tower_id, stats, level));
    r.value->add_theme_font_size_override(
        "font_size", fit_font_size(r.value->get_text(), scaled(14, visual_scale), r.value->get_size().x));
    r.level->set_text("L" + std::to_string(level));
    const bool at_top = level >= top;
    r.price->set_text(at_top ? "MAX" : std::to_string(cost));
    r.price->add_theme_font_size_override(
        "font_size", fit_font_size(r.price->get_text(), scaled(13, visual_scale), r.price->get_size().x + 4 * visual_scale));
    // Made transparent instead of hidden, while the price next to it reads "MAX".
    r.diamond->set_modulate(at_top ? Color(1, 1, 1, 0) : Color(1, 1, 1, 1));
    for (int i = 0; i < STAR_VISUAL_COUNT; ++i) {
        const int tier = star_tier(level, i);
        r.stars[i]->set_text(tier >= 0 ? STAR_FILLED : STAR_EMPTY);
        r.stars[i]->add_theme_color_override("font_color", tier >= 0 ? STAR_TIER_COLORS()[tier] : unlit_row_star_color());
    }
    const RunState* rs = _run_state();
    const int diamonds = rs ? rs->diamonds : 0;
    // The same two conditions in refusal_text() choose the message, so a change to one has to be
    // made in the other. Without a run there are 0 diamonds, which disables any upgrade that costs
    // something.
    r.plus->set_disabled(at_top || diamonds < cost);
    _apply_plus_style(r);
    _reset_plus(r);
    // idle_started keeps the idle effect from being launched again on later refreshes.
    if (!r.plus->is_disabled() && !r.idle_started && !_mobile()) _start_idle(r);
    if (r.kind == _recent_kind && level > 0) {
        // The effect runs after the current calls have finished, so the lambda takes copies of the
        // kind and level and no reference to the row.
        const std::string kind = r.kind;
        call_deferred([this, kind, level] { _pop_row_star(kind, level); });
    }
}

void ShopCard::_on_plus_pressed(Row* r) {
    _play_press(*r);
    // The card itself spends no diamonds and raises no level here; it reports the request to
    // whoever listens. The new level appears with the next refresh.
    upgrade_requested.emit(this, r->kind);
}

// A tap on a + that is disabled says why instead of doing nothing.
void ShopCard::_on_plus_gui_input(Row* r, const eng::InputEvent& ev) {
    // An enabled button is served by its pressed signal; without this test a tap would be handled
    // twice.
    if (!r->plus->is_disabled()) return;
    // Reacts to the press and not to the release, so one tap gives one notice.
    if (ev.type != eng::InputType::MouseButton || ev.button != eng::MouseButton::Left || !ev.pressed) return;
    const eng::Array upgrades = _data.get_array("upgrades");
    // The default cost stands if the row's kind is no longer in the data.
    int base_cost = DEFAULT_BASE_COST;
    for (const Variant& u : upgrades)
        if (u.get("kind", Variant("")).as_string() == r->kind)
            base_cost = static_cast<int>(u.get("base_cost", Variant(int64_t(DEFAULT_BASE_COST))).as_int(DEFAULT_BASE_COST));
    const int level = _level_of(r->kind);
    const int top = static_cast<int>(_data.get("max_level", Variant(int64_t(DEFAULT_MAX_LEVEL))).as_int(DEFAULT_MAX_LEVEL));
    const RunState* rs = _run_state();
    show_refusal(r->kind, refusal_text(level, top, GameData::get_shop_upgrade_cost(base_cost, level), rs ? rs->diamonds : 0));
}

void ShopCard::show_refusal(const std::string& kind, const std::string& text) {
    if (!_notice || !_notice_panel) return;
    _notice->set_text(text);
    _notice_panel->set_visible(true);
    // An earlier notice may have faded out or been halfway through, so full opacity is restored.
    _notice_panel->set_modulate(Color(1, 1, 1, 1));
    if (const Row* r = row(kind)) {
        // Just above the row that was refused.
        const eng::Rect2 rr = r->root->get_global_rect();
        // The row's position is global while the notice is placed in the card's own space. The
        // inverse transform also undoes any scaling of the card.
        const eng::Vector2 local = get_global_transform().affine_inverse().xform(rr.position);
        // A row at 60 with a notice 24 high puts it at 34; a row at 20 would give -6, so it stops
        // at 0 and remains inside the card. The horizontal position is kept.
        _notice_panel->set_position(
            eng::Vector2(_notice_panel->get_position().x, std::max(0.0, local.y - _notice_panel->get_size().y - 2)));
    }
    // Otherwise the earlier countdown would go on and hide the new notice too soon.
    if (_notice_tween) _notice_tween->kill();
    // Without a tree there is no tween, and the notice stays visible.
    if (!get_tree()) return;
    _notice_tween = get_tree()->create_tween(_notice_panel);
    _notice_tween->tween_interval(NOTICE_SECONDS);
    _notice_tween->tween_property(_notice_panel, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                                  Color(1, 1, 1, 0), 0.3);
    // Holds a weak reference and tests it, since the panel may be gone by the time this runs.
    _notice_tween->tween_callback([n = eng::NodeRef<eng::Panel>(_notice_panel)] {
        if (eng::Panel* p = n.get()) p->set_visible(false);
    });
}

bool ShopCard::notice_shown() const { return _notice_panel && _notice_panel->is_visible(); }

eng::Rect2 ShopCard::get_upgrade_button_global_rect(const std::string& kind) const {
    if (_rows.empty()) return {};
    const Row* r = kind.empty() ? nullptr : row(kind);
    // An empty or unknown kind falls back to the first row, so a rectangle is returned as long as
    // the card has a row at all.
    if (!r) r = _rows.front().get();
    return r->plus->get_screen_rect();
}

void ShopCard::play_upgrade_effect(const std::string& kind_in) {
    // An empty argument means the kind noted last. refresh() clears that note, so a caller relying
    // on it has to come before the refresh.
    const std::string kind = kind_in.empty() ? _recent_kind : kind_in;
    Row* r = nullptr;
    for (auto& row : _rows)
        if (!kind.empty() && row->kind == kind) r = row.get();
    if (r) _play_row_effect(*r);
    // Emitted even when no row matches, so listeners can receive an empty or unknown kind.
    upgrade_confirmed.emit(this, kind);
}

}  // namespace game
