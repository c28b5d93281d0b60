// ShopScreenClassic: opening, the card build, purchases, the counter, leaving and the ambient effect.
#include "game/shop/ShopScreenClassic.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/scene/ClassRegistry.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/GridContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/shop/ShopCard.hpp"

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

namespace {

constexpr double TAU = 6.283185307179586;

}  // namespace

ShopScreenClassic::ShopScreenClassic() = default;
ShopScreenClassic::~ShopScreenClassic() = default;

void ShopScreenClassic::register_class(eng::ClassRegistry& reg) {
    reg.add_class<ShopScreenClassic>("ShopScreenClassic", "Control")
        .field("card_scene_path", &ShopScreenClassic::card_scene_path);
}

void ShopScreenClassic::register_scenes(eng::SceneRegistry& scenes) {
    // Without its scene file the screen builds the skeleton itself and uses its constants.
    _add_screen_scene<ShopScreenClassic>(scenes, SCENE_PATH, "la tienda clasica");
}

// ---------------------------------------------------------------- opening

void ShopScreenClassic::_enter_tree() {
    // Entering the tree again keeps the cards and sparks of the first opening.
    if (_opened) return;
    _opened = true;
    // Opened without the menu, the shop shows and sells from the saved run.
    if (RunState* rs = _run_state()) rs->adopt_saved_run();
    // Comes before the looks and the cards: _build_cards fills _grid without testing it for null.
    _ensure_skeleton();
    _apply_fixed_looks();
    _seed_sparks();
    _build_cards();
    _take_desktop_rects();
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
}

void ShopScreenClassic::_ready() {
    _ready_done = true;
    _apply_layout();
    _update_counter();
    // The call above sets the first value and the signal keeps it current from here on. The int it
    // carries is ignored, as _update_counter reads the total from RunState.
    if (RunState* rs = _run_state()) rs->diamonds_changed.connect(this, [this](int) { _update_counter(); });
    _connect_back_button();
}

void ShopScreenClassic::_resized() { _apply_layout(); }

// ---------------------------------------------------------------- cards

void ShopScreenClassic::_build_cards() {
    while (_grid->get_child_count() > 0) _grid->remove_child(_grid->get_child(_grid->get_child_count() - 1));
    eng::SceneTree* tree = get_tree();
    // An unregistered card scene leaves the grid empty with a warning; the rest of the screen
    // still opens.
    if (!tree || !tree->scenes().has(card_scene_path)) {
        eng::log_warning(CARD_SCENE_WARNING);
        return;
    }
    GameData* gd = _game_data();
    for (const std::string& id : _offered_ids()) {
        // A null gd gives an empty definition, which _offered refuses on the next line, so *gd
        // further down is not reached without the service.
        const Dictionary def = gd ? gd->get_shop_character_def_for_tower(id) : Dictionary();
        // _offered_ids returns the whole list when no mage is active, so each id is tested again;
        // in that case no card is built.
        if (!_offered(def)) continue;
        std::unique_ptr<eng::Node> node = tree->scenes().instantiate(card_scene_path);
        // One wrong type ends the whole build, since the later cards would come from the same
        // scene path. Cards already added stay, and the rejected node is freed with its
        // unique_ptr.
        if (!dynamic_cast<ShopCard*>(node.get())) {
            eng::log_warning(CARD_SCENE_WARNING);
            return;
        }
        // A plain pointer for the setup; it remains usable after the move below, which hands
        // ownership to the grid.
        auto* card = static_cast<ShopCard*>(node.get());
        card->set_name("Card_" + id);
        // The older card data: no visual scale, so every card keeps its default of 1.
        Dictionary data = card_data(*gd, id, 1.0);
        data.erase(Variant("visual_scale"));
        // The data and the connection are in place before the card joins the grid.
        card->setup(data);
        card->upgrade_requested.connect(this, [this](ShopCard* c, const std::string& k) { _on_upgrade_requested(c, k); });
        _grid->add_child(std::move(node));
    }
}

// ---------------------------------------------------------------- purchase and counter

void ShopScreenClassic::_on_upgrade_requested(ShopCard* card, const std::string& kind) {
    // _leaving is tested first, so a click during the exit delay costs nothing. A null card also
    // makes _pay_for_upgrade return false, so card can be used below without a test.
    if (_leaving || !_pay_for_upgrade(card, kind)) return;
    card->mark_recent_upgrade(kind);
    card->play_upgrade_effect();
    // A failed save keeps the purchase in memory; the next save writes the whole run again.
    if (RunState* rs = _run_state()) rs->save_grant(SAVE_TRIGGER);
    _update_counter();
}

void ShopScreenClassic::_update_counter() {
    const RunState* rs = _run_state();
    if (_diamonds_label) _diamonds_label->set_text(std::to_string(rs ? rs->diamonds : 0));
    // Every card is refreshed, not only the one bought from, because they all draw on the same
    // diamonds.
    for (ShopCard* c : cards()) c->refresh();
}

// ---------------------------------------------------------------- leaving

void ShopScreenClassic::_on_back_pressed() {
    // A second press during LEAVE_DELAY would otherwise start a second timer, and with it another
    // completion and scene change.
    if (_leaving || !get_tree()) return;
    _leave_to_map();
}

// ---------------------------------------------------------------- ambient effect

void ShopScreenClassic::_seed_sparks() {
    static const Color palette[] = {Color::from_hex("B78CFF"), Color::from_hex("6EE8FF"), Color::from_hex("FFE08A"),
                                    Color::from_hex("FFB46B")};
    eng::RandomNumberGenerator rng;  // freshly seeded: every opening drifts differently
    _sparks.clear();
    for (int i = 0; i < SHOP_AMBIENT_SPARK_COUNT; ++i) {
        Spark s;
        s.base = Vector2(rng.randf_range(70, 1460), rng.randf_range(120, 860));
        s.radius = rng.randf_range(1.4, 3.4);
        s.alpha = rng.randf_range(0.05, 0.18);
        s.speed = rng.randf_range(0.35, 1.1);
        s.drift = rng.randf_range(7, 22);
        s.phase = rng.randf_range(0, TAU);
        // Scales the draw to an index from 0 to 3: 0.6 gives 2.4 and so colour 2. A draw of
        // exactly 1.0 would give 4, past the end, which min brings back to 3.
        s.color = palette[std::min<int>(3, int(rng.randf() * 4))];
        _sparks.push_back(s);
    }
}

Vector2 ShopScreenClassic::spark_position(const Spark& s, double t) {
    // Computed from the time alone, so no error builds up over frames and a spark stays around its
    // base. A drift of 20 sways it 20 units to each side but only 9 up and down, with the vertical
    // swing at 0.7 of the horizontal rate.
    return s.base + Vector2(std::sin(t * s.speed + s.phase) * s.drift,
                            std::cos(0.7 * t * s.speed + s.phase) * s.drift * 0.45);
}

double ShopScreenClassic::spark_alpha(const Spark& s, double t) {
    // The factor runs from 0.30 to 1.0, so a spark dims but never goes out: an alpha of 0.10 moves
    // between 0.03 and 0.10.
    return s.alpha * (0.65 + 0.35 * std::sin(2.2 * t * s.speed + s.phase));
}

std::vector<ShopScreenClassic::Glow> ShopScreenClassic::glows(Vector2 p, Vector2 size, double t) {
    // An area without a size yet has no glows.
    if (size.x <= 0 || size.y <= 0) return {};
    // a and b each swing between 0 and 1. The first and third glow share a and pulse together,
    // while the second follows b at a slower rate. With a at 1 the first glow has radius 168 and
    // alpha 0.105; with a at 0, 150 and 0.08.
    const double a = 0.5 + 0.5 * std::sin(1.2 * t);
    const double b = 0.5 + 0.5 * std::sin(0.9 * t + 1.3);
    const double w = size.x, h = size.y;
    return {
        {p + Vector2(0.28 * w, 0.30 * h), 150 + 18 * a, Color(0.49, 0.89, 1.0, 0.08 + 0.025 * a)},
        {p + Vector2(0.64 * w, 0.22 * h), 135 + 16 * b, Color(1.0, 0.83, 0.52, 0.07 + 0.02 * b)},
        {p + Vector2(0.84 * w, 0.48 * h), 120 + 14 * a, Color(0.73, 0.54, 1.0, 0.05 + 0.018 * a)},
    };
}

// The one clock behind the glows and the sparks; both are derived from it when drawn.
void ShopScreenClassic::_process(double delta) { _ambient_time += delta; }

void ShopScreenClassic::_draw(eng::Canvas& canvas) {
    // The glows go first so that the sparks lie over them; their centres are fractions of the
    // cards area and follow it when it moves or changes size.
    if (_cards_area)
        for (const Glow& g : glows(_cards_area->get_position(), _cards_area->get_size(), _ambient_time))
            canvas.draw_circle(g.centre, g.radius, g.color);
    for (const Spark& s : _sparks) {
        const double a = spark_alpha(s, _ambient_time);
        const Vector2 p = spark_position(s, _ambient_time);
        Color c = s.color;
        c.a = a;
        canvas.draw_circle(p, s.radius, c);
        // A second, wider and fainter circle makes the halo: a spark of radius 2 and alpha 0.10
        // gets one of radius 4.4 and alpha 0.018.
        c.a = 0.18 * a;
        canvas.draw_circle(p, 2.2 * s.radius, c);
    }
}

}  // namespace game
