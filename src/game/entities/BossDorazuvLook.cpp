// BossDorazuv: the look. The packaged sheet (4 x 2 cells) when the game has it, else the boss
// type's own picture on the ordinary sprite, else a generated obsidian giant painted as a sheet of
// the same layout, so the walk and idle animations and the footsteps work on it too.
#include <algorithm>
#include <cmath>

#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/render/Animation.hpp"
#include "engine/render/AnimationPlayer.hpp"
#include "engine/render/CPUParticles2D.hpp"
#include "engine/render/Sprite2D.hpp"
#include "engine/ui/Label.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/entities/EnemyArt.hpp"
#include "game/entities/EnemyHpBar.hpp"
#include "game/services/AssetPaths.hpp"
#include "game/services/EnemyTypeDef.hpp"

namespace game {

namespace {
using eng::Color;
using eng::Vector2;

const char* VISUAL_NAME = "BossVisual";
const char* PLAYER_NAME = "AnimationPlayer";
const char* FOOTPRINT_NAME = "FootprintParticles";
const char* ART_DIR = AssetPaths::CHARACTER_ART_DIR.path();
const char* BURST_KEY = "boss_burst_dot";

}  // namespace

// ---------------------------------------------------------------- nodes

void BossDorazuv::_ensure_boss_nodes() {
    // Every node is looked up before it is added, so repeated calls leave existing ones in place.
    // The visual starts hidden because _setup_boss_look decides later whether the boss uses it.
    if (!find_child(VISUAL_NAME)) {
        auto* v = add_child(std::make_unique<eng::Sprite2D>(VISUAL_NAME));
        v->hide();
    }
    if (!find_child(PLAYER_NAME)) add_child(std::make_unique<eng::AnimationPlayer>(PLAYER_NAME));
    if (!find_child(FOOTPRINT_NAME)) {
        auto* p = add_child(std::make_unique<eng::CPUParticles2D>(FOOTPRINT_NAME));
        p->set_emitting(false);
    }
    if (!find_child("AshBreathTimer")) add_child(std::make_unique<eng::Node>("AshBreathTimer"));
}

// These getters yield null both when the child is missing and when a node of that name has another
// type, which is why the callers here check before use.
eng::Sprite2D* BossDorazuv::get_boss_visual() const { return dynamic_cast<eng::Sprite2D*>(find_child(VISUAL_NAME)); }
eng::AnimationPlayer* BossDorazuv::get_animation_player() const {
    return dynamic_cast<eng::AnimationPlayer*>(find_child(PLAYER_NAME));
}
eng::CPUParticles2D* BossDorazuv::get_footprint_particles() const {
    return dynamic_cast<eng::CPUParticles2D*>(find_child(FOOTPRINT_NAME));
}

void BossDorazuv::_enter_tree() {
    Enemy::_enter_tree();
    _configure_footprints();
}

// Prepares one burst per footstep: with one_shot and full explosiveness the 18 particles leave
// together, and _on_walk_step fires them by restart. Particles going straight up at 42 to 62 px/s
// against a pull of 88 peak after about 0.48 to 0.70 s, so within their 0.85 s life they rise and
// start to fall.
void BossDorazuv::_configure_footprints() {
    eng::CPUParticles2D* p = get_footprint_particles();
    if (!p) return;
    p->set_emitting(false);
    p->one_shot = true;
    p->amount = 18;
    p->lifetime = 0.85;
    p->explosiveness = 1.0;
    p->randomness = 0.58;
    p->direction = {0, -1};
    p->spread = 34.0;
    p->initial_velocity_min = 42.0;
    p->initial_velocity_max = 62.0;
    p->gravity = {0, 88};
    p->scale_amount_min = 1.8;
    p->scale_amount_max = 2.6;
    p->texture = eng::TextureCache::generated(BURST_KEY, [] { return make_burst_image(); });
    // _enter_tree runs again when the node re-enters the tree; without the clear the three points
    // would be added once more each time.
    p->color_ramp.clear();
    p->color_ramp.add_point(0.0, Color(1.0, 0.82, 0.34, 0.95));
    p->color_ramp.add_point(0.45, Color(0.94, 0.34, 0.08, 0.7));
    p->color_ramp.add_point(1.0, Color(0.08, 0.04, 0.03, 0.0));
    p->set_z_index(-1);
}

eng::Image BossDorazuv::make_burst_image() {
    eng::Image img(18, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            // Alpha falls linearly from 1 at pixel (9, 9) to 0 at a distance of 8.5: pixel (13, 9)
            // is 4 away and gets about 0.53, while row 0 and column 0 lie at least 9 away and are
            // left unpainted. White lets the colour ramp set the hue.
            const double d = std::hypot(double(x) - 9.0, double(y) - 9.0);
            if (d <= 8.5) img.set_pixel(x, y, Color(1, 1, 1, 1.0 - d / 8.5));
        }
    return img;
}

// ---------------------------------------------------------------- picture choice

eng::TextureRef BossDorazuv::_find_sheet_picture(bool& packaged_sheet) const {
    // Cleared first so that the flag is true only on the packaged-sheet return; _setup_boss_look
    // relies on it to tell a sheet of cells from a single picture.
    packaged_sheet = false;
    // The data folder is this build's packaged resources: a sheet there is the boss's own.
    if (eng::TextureRef t = _load_texture_from_path(BOSS_SPRITESHEET_PATH)) {
        packaged_sheet = true;
        return t;
    }
    // A boss of a type without an entry takes the art key of the table's boss.
    std::string key = _type_def().look.sprite;
    if (GameData* gd = _game_data(); gd && !gd->ENEMY_TYPES().has(enemy_type))
        key = gd->get_enemy_type_def("dorazuv")->look.sprite;
    // Without a key no file can be named, and the null result makes _setup_boss_look turn to the
    // generated sheet.
    if (key.empty()) return nullptr;
    for (const std::string& ext : BOSS_TEXTURE_EXTENSIONS)
        if (eng::TextureRef t = _load_texture_from_path(ART_DIR + key + "." + ext)) return t;
    return nullptr;
}

// The generated giant as a sheet whose cells, drawn at the ordinary sprite's scale and place,
// put its feet on the boss's shadow, as the placeholder of any other enemy would stand.
eng::TextureRef BossDorazuv::_generated_sheet() {
    const EnemyLookDef& look = _type_def().look;
    const Vector2 s = look.sprite_scale * VISUAL_SCALE_MULT;
    Vector2 o = look.sprite_offset;
    if (_is_route_anchored()) o = o + GOLEM_GROUND_OFFSET;
    o = o * VISUAL_SCALE_MULT;
    // The floor of 0.05 keeps the divisions below finite for a zero scale, and fabs ignores
    // mirroring.
    const double sx = std::max(0.05, std::fabs(s.x)), sy = std::max(0.05, std::fabs(s.y));
    const double anchor = _is_route_anchored() ? 27.0 : 22.0;
    const double feet = anchor + look.shadow_offset.y + 4.0;
    const double fig_h = GENERATED_FIGURE_HEIGHT, fig_w = fig_h * 1.08;
    // Half the cell height as drawn, measured from the sprite's centre at o.y: room for half the
    // figure plus 6, or for the feet plus 2, whichever is greater. With half = 80 and sy = 0.5 the
    // cell becomes 320 texture pixels high; the clamp caps it at 512.
    const double half = std::max(fig_h * 0.5 + 6.0, std::fabs(feet - o.y) + 2.0);
    const int H = std::clamp(int(std::ceil(2.0 * half / sy)), 8, 512);
    const int W = std::clamp(int(std::ceil((fig_w + 10.0) / sx)), 8, 512);
    // Turns the ground line into a cell row: feet 26 below the sprite's centre at sy = 0.5 lie 52
    // pixels under the middle of the cell. The figure box reaches upward from that row and is
    // centred across the width.
    const double feet_px = H * 0.5 + (feet - o.y) / sy;
    const eng::Rect2 box((W - fig_w / sx) * 0.5, feet_px - fig_h / sy, fig_w / sx, fig_h / sy);
    const std::string key = "boss_generated_sheet_" + std::to_string(W) + "x" + std::to_string(H);
    return eng::TextureCache::generated(key, [&] { return make_generated_sheet(W, H, box); });
}

eng::Image BossDorazuv::make_generated_sheet(int cell_w, int cell_h, const eng::Rect2& figure_box) {
    cell_w = std::clamp(cell_w, 1, 512);
    cell_h = std::clamp(cell_h, 1, 512);
    const int cells = BOSS_SPRITESHEET_HFRAMES * BOSS_SPRITESHEET_VFRAMES;
    eng::Image sheet(cell_w * BOSS_SPRITESHEET_HFRAMES, cell_h * BOSS_SPRITESHEET_VFRAMES);
    const Color lava(1.0, 0.42, 0.1, 1.0);
    for (int i = 0; i < cells; ++i) {
        const eng::Image cell =
            EnemyArt::paint_walk_frame(EnemyKind::Figure::GIANT, lava, i, cells, cell_w, cell_h, figure_box);
        // Cells run row by row, matching the frame numbers of the visual: with four columns, frame
        // 5 starts at column 1 of row 1. Copying from a separate cell image keeps a pose from
        // spilling into its neighbours.
        const int ox = (i % BOSS_SPRITESHEET_HFRAMES) * cell_w, oy = (i / BOSS_SPRITESHEET_HFRAMES) * cell_h;
        for (int y = 0; y < cell_h; ++y)
            for (int x = 0; x < cell_w; ++x) {
                const Color c = cell.get_pixel(x, y);
                if (c.a > 0.0) sheet.set_pixel(ox + x, oy + y, c);
            }
    }
    return sheet;
}

// ---------------------------------------------------------------- set-up

void BossDorazuv::_setup_look() {
    // The base goes first so that the boss step has the last word on which sprite is visible.
    Enemy::_setup_look();
    _setup_boss_look();
}

void BossDorazuv::_hide_boss_hud_parts() {
    // The scene shows the boss's health from health_changed; the bar and name stay hidden.
    if (EnemyHpBar* bar = get_hp_bar()) bar->hide();
    if (auto* label = dynamic_cast<eng::CanvasItem*>(find_child("NameLabel"))) label->hide();
}

void BossDorazuv::_setup_boss_look() {
    _hide_boss_hud_parts();
    eng::Sprite2D* visual = get_boss_visual();
    if (!visual) return;
    // Both flags are reset so that the set-up can run again with another outcome. A packaged sheet
    // sets only the custom flag, the generated one sets both, and the type's own picture leaves
    // both false, which turns _update_boss_look and the footsteps off.
    _using_custom_visual = false;
    _using_generated_visual = false;
    eng::AnimatedSprite2D* spr = get_sprite();

    bool packaged = false;
    eng::TextureRef picture = _find_sheet_picture(packaged);
    if (!packaged && picture) {
        // The type's own picture: the ordinary sprite keeps the enemy look.
        visual->set_texture(nullptr);
        visual->hide();
        if (spr) spr->show();
        return;
    }
    if (!picture) {
        picture = _generated_sheet();
        _using_generated_visual = true;
    }
    if (!picture) {
        visual->set_texture(nullptr);
        visual->hide();
        if (spr) spr->show();
        return;
    }
    visual->set_texture(picture);
    visual->set_hframes(BOSS_SPRITESHEET_HFRAMES);
    visual->set_vframes(BOSS_SPRITESHEET_VFRAMES);
    visual->set_frame(0);
    visual->set_modulate(Color(1, 1, 1, 1));
    visual->set_self_modulate(Color(1, 1, 1, 1));
    visual->show();
    _using_custom_visual = true;
    if (spr) spr->hide();
    _build_boss_animations();
    _sync_boss_visual();
    if (eng::AnimationPlayer* player = get_animation_player()) player->play(BOSS_IDLE_ANIMATION);
}

void BossDorazuv::_build_boss_animations() {
    eng::AnimationPlayer* player = get_animation_player();
    eng::Sprite2D* visual = get_boss_visual();
    if (!player || !visual) return;
    const int cells = BOSS_SPRITESHEET_HFRAMES * BOSS_SPRITESHEET_VFRAMES;
    // Each animation is built once; without the check a repeated set-up would create it again.
    // Eight cells of 0.15 s give a walk loop of 1.2 s.
    if (!player->has_animation(BOSS_WALK_ANIMATION)) {
        constexpr double cell_time = 0.15;  // s a cell
        eng::Animation& walk = player->create_animation(BOSS_WALK_ANIMATION, cell_time * cells, true);
        // Keys 0..cells blend linearly; the floor makes each cell hold for its whole slot.
        const int frames = walk.add_value_track<double, eng::Sprite2D>(
            visual, [cells](eng::Sprite2D& v, const double& f) {
                // At 0.30 s the track yields 0.30 / 1.2 * 8 = 2, so cell 2 shows; the tiny addend
                // keeps a rounded 1.9999999999 from dropping to cell 1. At the very end the value
                // is 8, and the clamp holds it at cell 7.
                v.set_frame(std::clamp(int(std::floor(f + 1e-9)), 0, cells - 1));
            });
        walk.add_key(frames, 0.0, 0.0);
        walk.add_key(frames, cell_time * cells, double(cells));
        const int calls = walk.add_call_track();
        for (double t : WALK_STEP_TIMES) walk.add_call_key(calls, t, [this] { _on_walk_step(); });
    }
    if (!player->has_animation(BOSS_IDLE_ANIMATION)) {
        eng::Animation& idle = player->create_animation(BOSS_IDLE_ANIMATION, 1.1, true);
        const int frame = idle.add_value_track<double, eng::Sprite2D>(
            visual, [](eng::Sprite2D& v, const double&) { v.set_frame(0); });
        idle.add_key(frame, 0.0, 0.0);
        const int glow = idle.add_value_track<Color, eng::Sprite2D>(
            visual, [](eng::Sprite2D& v, const Color& c) { v.set_self_modulate(c); });
        // The pulse uses self_modulate because _sync_boss_visual overwrites modulate on every
        // update. The first and last keys are equal, so the 1.1 s loop closes without a jump.
        idle.add_key(glow, 0.0, Color(1.0, 0.96, 0.94, 0.92));
        idle.add_key(glow, 0.55, Color(1.2, 1.02, 0.98, 1.0));
        idle.add_key(glow, 1.1, Color(1.0, 0.96, 0.94, 0.92));
    }
}

// ---------------------------------------------------------------- every frame

void BossDorazuv::_sync_boss_visual() {
    eng::Sprite2D* visual = get_boss_visual();
    eng::AnimatedSprite2D* spr = get_sprite();
    if (!visual || !spr) return;
    // The pose of the hidden sprite (bob, breathing, hit swell, facing), but not its quarter
    // turn on vertical legs, which would lay the giant on its side.
    visual->position = spr->position;
    visual->set_scale(spr->get_scale());
    visual->flip_h = spr->flip_h;
    visual->set_z_index(spr->get_z_index());
    // Status tints and the hit flash of the sprite; the overload's tint in phase two.
    Color tint = spr->get_modulate();
    // Multiplying keeps the sprite's status tint and hit flash visible under the phase colour.
    if (_phase_two_active) tint = tint * PHASE_TWO_TINT;
    visual->set_modulate(tint);
}

void BossDorazuv::_update_boss_look() {
    if (!_using_custom_visual || _death_sequence_started) return;
    _sync_boss_visual();
    eng::AnimationPlayer* player = get_animation_player();
    if (!player) return;
    // A phase action shows the idle loop even while the boss is moving. The player is started only
    // when the wanted loop changes or playback has stopped, not on every frame.
    const std::string wanted = _is_moving() && !_phase_action_active ? BOSS_WALK_ANIMATION : BOSS_IDLE_ANIMATION;
    if (player->get_current_animation() != wanted || !player->is_playing()) player->play(wanted);
}

void BossDorazuv::_on_walk_step() {
    if (_death_sequence_started || !_using_custom_visual) return;
    eng::Sprite2D* visual = get_boss_visual();
    if (!visual) return;
    _walk_step_index += 1;
    _shake(2.0, 0.12);
    // Steps alternate sides by the parity of the counter, and a flipped picture swaps them: step 3
    // lands 16 px right of the visual, or 16 px left when it is flipped.
    double side = _walk_step_index % 2 == 0 ? -1.0 : 1.0;
    if (visual->flip_h) side = -side;
    if (eng::CPUParticles2D* p = get_footprint_particles()) {
        // The emitter is moved before the restart so that the burst starts at this foot, 74 px
        // below the visual's position.
        p->position = visual->position + Vector2(16.0 * side, 74.0);
        p->restart();
    }
}

}  // namespace game
