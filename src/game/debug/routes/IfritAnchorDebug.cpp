/*
 * Runs a small test scene in which one enemy walks an editable route while its look is tuned by
 * hand. The route points and the look values are the shared state: input handlers change them,
 * then push them on through hand_route_to_enemy or apply_look, and refresh_labels keeps the point
 * labels in step. The background and the markers are drawn by two child layers, and the info text
 * is rebuilt from the state each frame. When the walker reaches the end, a deferred call spawns
 * its successor with the current route and look.
 */
#include "game/debug/routes/IfritAnchorDebug.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/OS.hpp"
#include "engine/input/InputEvent.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "game/combat/CombatManager.hpp"
#include "game/debug/DebugPanelLook.hpp"
#include "game/debug/routes/RouteGeometry.hpp"
#include "game/debug/text/GameDataEntryRules.hpp"
#include "game/debug/text/SourceNotation.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/AssetPaths.hpp"
#include "game/services/GameData.hpp"
#include "game/services/TreeService.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// Route handles and markers draw above every walking enemy's depth layer.
constexpr int kMarkerZ = 1000000;

// Draws a child's picture through its owner, at its own z.
class DrawLayer : public eng::Node2D {
public:
    // The callback captures the scene that owns this layer as its child, so the layer holds no
    // state of its own beyond the z index.
    DrawLayer(std::string name, int z, std::function<void(eng::Canvas&)> draw) : eng::Node2D(std::move(name)) {
        set_z_index(z);
        draw_callback = std::move(draw);
    }
};

const Color kFirst = Color::from_hex("6BF08A");
const Color kLast = Color::from_hex("FF6B6B");
const Color kMiddle = Color::from_hex("FFF3B0");

}  // namespace

IfritAnchorDebug::IfritAnchorDebug() : eng::Node2D("IfritAnchorDebug") {
    set_process_input(true);
    set_process_unhandled_input(true);
}

IfritAnchorDebug::~IfritAnchorDebug() = default;

Enemy* IfritAnchorDebug::enemy() const {
    // An enemy that is queued for deletion counts as gone. Callers can thus use a non-null result
    // directly, and a route or look is not pushed to a walker that is about to vanish.
    Enemy* e = _enemy.get();
    return e && !e->is_queued_for_deletion() ? e : nullptr;
}

// ---------------------------------------------------------------- start

void IfritAnchorDebug::_ready() {
    // The order matters: the look and the route must exist before spawn_ifrit reads them, and
    // build_screen must create the label layer before the route reset, because refresh_labels
    // returns at once without it.
    load_look();
    build_screen();
    reset_route_to_default();
    spawn_ifrit();
    if (eng::SceneTree* tree = get_tree()) tree->size_changed.connect(this, [this] { on_window_resized(); });
    layout_screen();
}

void IfritAnchorDebug::load_look() {
    GameData* gd = tree_service<GameData>(*this, "GameData");
    const eng::Variant* v = gd ? gd->ENEMY_TYPES().find(eng::Variant(IFRIT_TYPE)) : nullptr;
    // Stands in when the service, the type's entry or its dictionary form is absent, so
    // enemy_look_of still gets a dictionary to read. It is a named local because the reference
    // below may refer to it.
    const eng::Dictionary empty;
    const eng::Dictionary& e = v && v->is_dict() ? v->as_dict() : empty;
    const EnemyLookValues l = GameDataEntryRules::enemy_look_of(e);
    _look = {l.sprite_offset, l.sprite_scale, l.shadow_offset, l.shadow_scale};
}

void IfritAnchorDebug::build_screen() {
    _background = add_child(std::make_unique<DrawLayer>("Background", -100, [this](eng::Canvas& c) { draw_background(c); }));
    _markers = add_child(std::make_unique<DrawLayer>("Markers", kMarkerZ, [this](eng::Canvas& c) { draw_markers(c); }));
    // The z is absolute, so the scene's own z index is not added to kMarkerZ.
    _markers->set_z_as_relative(false);

    // Point labels under the info panel.
    _label_layer = add_child(std::make_unique<eng::CanvasLayer>("PointLabels"));
    _label_layer->layer = OVERLAY_LAYER - 1;
    _layer = add_child(std::make_unique<eng::CanvasLayer>("Overlay"));
    _layer->layer = OVERLAY_LAYER;
    _info_panel = _layer->add_child(std::make_unique<eng::PanelContainer>("InfoPanel"));
    DebugPanelLook::style_panel(*_info_panel);
    _info_panel->set_mouse_filter(eng::MouseFilter::Ignore);
    _info = _info_panel->add_child(std::make_unique<eng::Label>("Info", ""));
    _info->set_label_settings(eng::LabelSettings::make(15, Color::from_hex("E8EEF7")));
    _info->set_autowrap_mode(eng::AutowrapMode::Word);
    _info->set_mouse_filter(eng::MouseFilter::Ignore);

    _save = _layer->add_child(std::make_unique<eng::Button>("SaveButton", "Guardar"));
    DebugPanelLook::style_button(*_save);
    _save->set_custom_minimum_size({120, 38});
    // Without focus the button cannot take key presses such as Space, which this scene uses to
    // respawn the enemy.
    _save->set_focus_mode(eng::FocusMode::None);
    _save->pressed.connect(this, [this] { save_debug_snapshot(); });

    _status = _layer->add_child(std::make_unique<eng::Label>("Status", ""));
    _status->set_label_settings(eng::LabelSettings::make(16, Color::from_hex("9FF5EA"), 2, Color(0, 0, 0, 0.85)));
    _status->set_mouse_filter(eng::MouseFilter::Ignore);
    _status->set_clip_text(true);
}

void IfritAnchorDebug::layout_screen() {
    // Both are needed: the tree gives the window size, and the widgets exist only once
    // build_screen has run.
    if (!get_tree() || !_layer) return;
    const Vector2 w = get_tree()->get_viewport_size();
    _info_panel->set_position({20, 20});
    // The panel leaves 20 pixels on both sides: a window 500 wide gives a panel of 460 and a text
    // width of 424, while from 600 upwards the panel stays at 560.
    const double iw = std::min(560.0, w.x - 40.0);
    _info->set_custom_minimum_size({iw - 36, 0});
    _info_panel->set_size({iw, std::min(360.0, w.y - 40.0)});
    _save->set_position({20, 392});
    _save->set_size({120, 38});
    _status->set_position({154, 399});
    _status->set_size({std::min(680.0, w.x - 180.0), 28});
    refresh_labels();
}

// ---------------------------------------------------------------- route and enemy

void IfritAnchorDebug::reset_route_to_default() {
    const Vector2 w = get_tree() ? get_tree()->get_viewport_size() : CombatManager::BATTLE_DESIGN_SIZE;
    const Vector2 design = CombatManager::BATTLE_DESIGN_SIZE;
    _path_points.clear();
    // Each point is scaled by its share of the design size, axis by axis: a point halfway across
    // the design lands halfway across the window, whatever its aspect. Entries that are not
    // vectors are skipped, and a missing constant leaves the route empty.
    const eng::Variant* v = eng::ConstantsFile::get(CombatManager::CONSTANTS_PATH).find("WAYPOINT_PX");
    if (v && v->is_array())
        for (const eng::Variant& p : v->as_array())
            if (p.is_vector2())
                _path_points.push_back({p.as_vector2().x / design.x * w.x, p.as_vector2().y / design.y * w.y});
    // on_window_resized divides by this size, so it must be the one the points were just mapped
    // to.
    _last_viewport_size = w;
    hand_route_to_enemy();
    refresh_labels();
}

void IfritAnchorDebug::spawn_ifrit() {
    // Clearing the flag also cancels a deferred respawn that is still waiting. If Space spawns an
    // enemy first, the waiting call finds the flag down and does not replace it.
    _respawn_queued = false;
    // The old enemy is only queued here, so it can exist beside the new one for a while; from now
    // on enemy() no longer returns it.
    if (Enemy* old = enemy()) old->queue_free();
    auto made = std::make_unique<Enemy>(ENEMY_NAME);
    Enemy* e = add_child(std::move(made));
    e->setup(IFRIT_TYPE, PREVIEW_HP, PREVIEW_SPEED, _path_points);
    _enemy = eng::NodeRef<Enemy>(e);
    // The handler compares this reference with _enemy, so a late signal from an earlier walker is
    // ignored. A reference is captured instead of a bare pointer because the enemy can be freed
    // before the comparison.
    eng::NodeRef<Enemy> ref(e);
    e->reached_end.connect(this, [this, ref](Enemy*) {
        // Only the walker of this moment brings the next one, once the frame's work is done.
        if (ref.get() != _enemy.get() || _respawn_queued) return;
        _respawn_queued = true;
        call_deferred([this] {
            if (_respawn_queued) spawn_ifrit();
        });
    });
    // A new enemy has not yet received the tuned values, so they are applied after every spawn and
    // not only after a key press.
    apply_look();
    refresh_labels();
}

void IfritAnchorDebug::apply_look() {
    Enemy* e = enemy();
    if (!e) return;
    e->apply_debug_visual_overrides(_look.sprite_offset, _look.sprite_scale, _look.shadow_offset, _look.shadow_scale);
    e->set_fire_wrap_particles_enabled(true);
}

void IfritAnchorDebug::hand_route_to_enemy() {
    if (Enemy* e = enemy()) e->set_debug_path(_path_points, true);
}

// ---------------------------------------------------------------- frame and drawing

void IfritAnchorDebug::_process(double) {
    // Because the text is rebuilt every frame, code that changes the route, the selection or the
    // look need not update the panel itself.
    if (_info) _info->set_text(info_text());
}

std::vector<std::string> IfritAnchorDebug::value_lines(const Look& look) {
    // Offsets are written with one decimal and scales with three, since the smallest scale step is
    // 0.005 and would be lost with fewer digits.
    return {
        "sprite_offset = " + SourceNotation::point(look.sprite_offset, 1),
        "sprite_scale = " + SourceNotation::point(look.sprite_scale, 3),
        "shadow_offset = " + SourceNotation::point(look.shadow_offset, 1),
        "shadow_scale = " + SourceNotation::point(look.shadow_scale, 3),
    };
}

std::string IfritAnchorDebug::info_text() const {
    std::string out =
        "Ifrit Debug\n\nMouse izquierdo: arrastrar punto de ruta\nCtrl + click izquierdo: insertar punto\n"
        "Click derecho: borrar punto intermedio\nFlechas: mover anclaje del sprite\nW A S D: mover sombra\n"
        "Z/X: escalar sprite\nC/V: ancho sombra\nB/N: alto sombra\nEspacio: respawn de Ifrit\nR: resetear ruta real\n\n";
    out += "Ruta: " + std::to_string(_path_points.size()) + " puntos | Punto seleccionado: " +
           (_selected_index >= 0 ? std::to_string(_selected_index) : std::string("ninguno"));
    for (const std::string& l : value_lines(_look)) out += "\n" + l;
    return out;
}

void IfritAnchorDebug::draw_background(eng::Canvas& c) const {
    const Vector2 w = get_tree() ? get_tree()->get_viewport_size() : CombatManager::BATTLE_DESIGN_SIZE;
    eng::TextureRef tex = eng::TextureCache::try_load(AssetPaths::BATTLEFIELD.res());
    // The size tests also guard the divisions below against zero.
    if (tex && !tex->is_placeholder() && tex->width() > 0 && tex->height() > 0) {
        // Cover: the picture keeps its aspect and fills the window, cropped where it overflows.
        const double s = std::max(w.x / tex->width(), w.y / tex->height());
        // For a window of 1600 by 900 and a picture of 1000 by 1000, the factor is 1.6. The
        // picture becomes 1600 by 1600 and starts at y = -350, so 350 pixels are cut off at the
        // top and at the bottom.
        const Vector2 size(tex->width() * s, tex->height() * s);
        c.draw_texture_rect(*tex, eng::Rect2((w - size) * 0.5, size));
        return;
    }
    // No packaged picture: a plain dark field with a faint design grid, so the route reads.
    c.draw_rect(eng::Rect2(0, 0, w.x, w.y), Color::from_hex("1E2A22"));
    // The spacing follows the window height: 64 pixels at 1024, 32 at 512. It stays at 16 for
    // heights below 256, which also keeps the step above zero so that both loops end.
    const double step = 64.0 * std::max(0.25, w.y / 1024.0);
    for (double x = 0; x <= w.x; x += step) c.draw_line({x, 0}, {x, w.y}, Color(1, 1, 1, 0.045), 1.0);
    for (double y = 0; y <= w.y; y += step) c.draw_line({0, y}, {w.x, y}, Color(1, 1, 1, 0.045), 1.0);
}

// Nothing is drawn by the scene node itself; the background and marker layers do it at their own
// z.
void IfritAnchorDebug::_draw(eng::Canvas&) {}

void IfritAnchorDebug::draw_markers(eng::Canvas& c) const {
    // The line shows the smoothed route, while the handles below sit on the raw points that the
    // mouse edits. A line needs at least two points.
    if (_path_points.size() >= 2) c.draw_polyline(RouteGeometry::smoothed(_path_points), Color::from_hex("FF9A2E"), 4.0);
    for (size_t i = 0; i < _path_points.size(); ++i) {
        const Vector2 p = _path_points[i];
        if (int(i) == _selected_index) c.draw_circle(p, HANDLE_RADIUS + 5.0, Color(1, 1, 1, 0.22));
        const Color fill = i == 0 ? Color::from_hex("3DDC6B")
                                  : (i + 1 == _path_points.size() ? Color::from_hex("F04A4A") : Color::from_hex("F5D547"));
        c.draw_circle(p, HANDLE_RADIUS, fill);
        c.draw_circle(p, 8.0, Color(0.07, 0.08, 0.1, 0.92));
    }
    if (Enemy* e = enemy()) {
        const Vector2 at = e->position;
        const eng::AnimatedSprite2D* spr = e->get_sprite();
        // The sprite's position is relative to the enemy, so the sum is the anchor in route
        // coordinates. The line between the two circles makes the current offset visible, and
        // without a sprite both circles coincide.
        const Vector2 anchor = at + (spr ? spr->position : Vector2());
        c.draw_line(at, anchor, Color(1, 1, 1, 0.7), 1.5);
        c.draw_circle(at, 7.0, Color::from_hex("3ED6F0"));
        c.draw_circle(anchor, 6.0, Color::from_hex("F5D547"));
    }
}

void IfritAnchorDebug::refresh_labels() {
    if (!_label_layer) return;
    // Labels are reused and only the surplus or shortage is adjusted. The pointer is dropped from
    // the list together with queue_free, so no later call touches a label that is on its way out.
    while (_labels.size() > _path_points.size()) {
        _labels.back()->queue_free();
        _labels.pop_back();
    }
    while (_labels.size() < _path_points.size()) {
        auto* l = _label_layer->add_child(std::make_unique<eng::Label>("Point" + std::to_string(_labels.size())));
        l->set_mouse_filter(eng::MouseFilter::Ignore);
        _labels.push_back(l);
    }
    const size_t n = _path_points.size();
    // Texts, colours and places are all set again because an insertion or removal shifts the later
    // indices. Four points read IN, 1, 2, OUT.
    for (size_t i = 0; i < n; ++i) {
        const std::string text = i == 0 ? "IN" : (i + 1 == n ? "OUT" : std::to_string(i));
        _labels[i]->set_text(text);
        _labels[i]->set_label_settings(
            eng::LabelSettings::make(16, i == 0 ? kFirst : (i + 1 == n ? kLast : kMiddle), 3, Color(0, 0, 0, 0.85)));
        _labels[i]->set_position(_path_points[i] + Vector2(14, -28));
    }
}

// ---------------------------------------------------------------- input

bool IfritAnchorDebug::_input(const eng::InputEvent& ev) {
    // Drags follow the pointer over the panel and the button too, and any release ends them.
    if (ev.type == eng::InputType::MouseButton && ev.button == eng::MouseButton::Left && !ev.pressed) _drag_index = -1;
    // Only pointer motion during a point drag is consumed here; everything else goes on to the
    // widgets and to _unhandled_input.
    if (ev.type != eng::InputType::MouseMotion || _drag_index < 0) return false;
    // Bit 0 of the mask is the left button. If its release was never seen, the first motion
    // without it ends the drag. The index is checked too, since R can replace the route with a
    // shorter one in mid-drag.
    if ((ev.button_mask & 1u) == 0 || size_t(_drag_index) >= _path_points.size()) {
        _drag_index = -1;
        return false;
    }
    _path_points[size_t(_drag_index)] = ev.position;
    _selected_index = _drag_index;
    hand_route_to_enemy();
    refresh_labels();
    return true;
}

bool IfritAnchorDebug::_unhandled_input(const eng::InputEvent& ev) {
    // Echoes are dropped, so a held key makes one step and not a stream of them.
    if (ev.type == eng::InputType::Key) return ev.pressed && !ev.echo && handle_key(ev);
    if (ev.type != eng::InputType::MouseButton) return false;
    if (!ev.pressed) return false;
    if (ev.button == eng::MouseButton::Left && ev.ctrl) {
        const int seg = RouteGeometry::insert_segment(_path_points, ev.position, INSERT_DISTANCE);
        if (seg < 0) return true;
        // The new point goes between the two ends of the hit segment: a hit on segment 2 inserts
        // at index 3, and the old point 3 becomes 4.
        _path_points.insert(_path_points.begin() + seg + 1, ev.position);
        // Setting the drag index as well lets the same press go on to move the new point.
        _selected_index = _drag_index = seg + 1;
        hand_route_to_enemy();
        refresh_labels();
        return true;
    }
    if (ev.button == eng::MouseButton::Left) {
        const int picked = RouteGeometry::pick_point(_path_points, ev.position, PICK_RADIUS, false);
        // A press that hits no point yields a negative index, which clears the selection and
        // starts no drag.
        _selected_index = _drag_index = picked;
        if (picked >= 0) set_status("Punto " + std::to_string(picked) + " seleccionado");
        return true;
    }
    if (ev.button == eng::MouseButton::Right) {
        const int picked = RouteGeometry::pick_point(_path_points, ev.position, PICK_RADIUS, false);
        // This covers a miss as well as the two ends. Of five points only 1, 2 and 3 can be
        // removed, so the route keeps its entry and exit.
        if (picked <= 0 || picked >= int(_path_points.size()) - 1) return true;
        _path_points.erase(_path_points.begin() + picked);
        // Indices after the removed point have moved down by one, so an old selection could now
        // name another point.
        _selected_index = _drag_index = -1;
        hand_route_to_enemy();
        refresh_labels();
        return true;
    }
    return false;
}

bool IfritAnchorDebug::handle_key(const eng::InputEvent& ev) {
    // Shift is the modifier for large steps here, since sprite and shadow have keys of their own.
    const double px = ev.shift ? 4.0 : 1.0;
    const double sc = ev.shift ? 0.02 : 0.005;
    Look& l = _look;
    switch (ev.key) {
        case eng::Key::Left: l.sprite_offset.x -= px; break;
        case eng::Key::Right: l.sprite_offset.x += px; break;
        case eng::Key::Up: l.sprite_offset.y -= px; break;
        case eng::Key::Down: l.sprite_offset.y += px; break;
        case eng::Key::A: l.shadow_offset.x -= px; break;
        case eng::Key::D: l.shadow_offset.x += px; break;
        case eng::Key::W: l.shadow_offset.y -= px; break;
        case eng::Key::S: l.shadow_offset.y += px; break;
        case eng::Key::Z: l.sprite_scale = l.sprite_scale - Vector2(sc, sc); break;
        case eng::Key::X: l.sprite_scale = l.sprite_scale + Vector2(sc, sc); break;
        case eng::Key::C: l.shadow_scale.x = std::max(0.1, l.shadow_scale.x - sc); break;
        case eng::Key::V: l.shadow_scale.x += sc; break;
        case eng::Key::B: l.shadow_scale.y = std::max(0.1, l.shadow_scale.y - sc); break;
        case eng::Key::N: l.shadow_scale.y += sc; break;
        case eng::Key::R:
            reset_route_to_default();
            if (Enemy* e = enemy()) e->set_debug_path(_path_points, false);
            return true;
        // Space and R return before the limits and apply_look below: spawn_ifrit applies the look
        // itself, and R changes only the route.
        case eng::Key::Space: spawn_ifrit(); return true;
        default: return false;
    }
    // The floor is applied once after the switch, so Z cannot bring either axis to zero or below.
    l.sprite_scale.x = std::max(0.01, l.sprite_scale.x);
    l.sprite_scale.y = std::max(0.01, l.sprite_scale.y);
    apply_look();
    return true;
}

void IfritAnchorDebug::on_window_resized() {
    const Vector2 now = get_tree()->get_viewport_size();
    // Points are kept in window pixels, so they are scaled by the ratio of the sizes: from 1000 to
    // 1500 wide, x = 200 becomes 300. The guard prevents a division by zero. Edits survive,
    // because the route is not read from the constants again.
    if (_last_viewport_size.x > 0 && _last_viewport_size.y > 0 && !_path_points.empty()) {
        for (Vector2& p : _path_points) p = Vector2(p.x * now.x / _last_viewport_size.x, p.y * now.y / _last_viewport_size.y);
        hand_route_to_enemy();
    }
    // Updated after the points have been scaled; the other way round the ratio would be 1 and they
    // would stay put.
    _last_viewport_size = now;
    layout_screen();
}

// ---------------------------------------------------------------- snapshot

std::string IfritAnchorDebug::snapshot_text(const Look& look, const std::vector<Vector2>& route) {
    std::string out = "Ifrit Anchor Debug Save\n\n";
    for (const std::string& l : value_lines(look)) out += l + "\n";
    out += "\npath_points = [\n";
    // An empty route still gets a blank line between the brackets.
    if (route.empty()) out += "\n";
    for (size_t i = 0; i < route.size(); ++i)
        out += "\t" + SourceNotation::point(route[i], 1) + ", # " + std::to_string(i) + "\n";
    return out + "]\n";
}

bool IfritAnchorDebug::save_debug_snapshot() {
    const std::string path = eng::OS::globalize_path(SNAPSHOT_PATH);
    const std::string folder = eng::OS::globalize_path("user://debug");
    // The steps are chained: the folder is made only when absent, and the file is written only
    // when the folder is there. A failure at either step ends in the same status and a false
    // result.
    bool ok = eng::OS::dir_exists(folder) || eng::OS::make_dir_recursive(folder) == eng::Error::OK;
    ok = ok && eng::OS::write_file_atomic(path, snapshot_text(_look, _path_points)) == eng::Error::OK;
    set_status(ok ? "Guardado en " + path : "No se pudo guardar.");
    return ok;
}

void IfritAnchorDebug::set_status(const std::string& text) {
    // Does nothing until build_screen has made the label.
    if (_status) _status->set_text(text);
}

std::string IfritAnchorDebug::status_text() const { return _status ? _status->get_text() : std::string(); }

}  // namespace game
