// The mage's picture: animation sets from frame folders, a single picture or painted art, shared
// by every mage of one key; ground anchoring by the first frame's opaque bounds; developer visual
// overrides; and every frame the animation choice, facing and the attack pose.
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"
#include "game/entities/Tower.hpp"
#include "game/entities/TowerArt.hpp"
#include "game/services/AssetPaths.hpp"
#include "game/services/ElementData.hpp"

namespace game {

namespace {

constexpr const char* ART_DIR = AssetPaths::CHARACTER_ART_DIR.res();
// Painted sets are cached under this prefix plus the tower id, so a lookup by sprite key does not
// find them and take them for packaged art.
constexpr const char* PLACEHOLDER_PREFIX = "tower_placeholder_";

std::map<std::string, eng::SpriteFramesRef>& frames_cache() {
    // Mages with the same key hold the same set, so a change to a cached set shows on all of them.
    // Erasing an entry does not disturb a mage that already holds the set.
    static std::map<std::string, eng::SpriteFramesRef> cache;  // lives for the program
    return cache;
}


// Frame index from the base name's last underscore part; 0 without a number.
int frame_index(const std::string& file) {
    std::string base = file.substr(0, file.rfind('.'));
    const size_t us = base.rfind('_');
    const std::string tail = us == std::string::npos ? base : base.substr(us + 1);
    // frame_07.png gives 7 and cover.png gives 0. More than nine digits also count as no number,
    // because std::stoi would throw on a value beyond int.
    if (tail.empty() || tail.size() > 9 || !std::all_of(tail.begin(), tail.end(), ::isdigit)) return 0;
    return std::stoi(tail);
}

bool ends_with_png(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".png";
}

// Painted picture side for a mage: about 128 screen pixels tall whatever its table scale.
int painted_side(double scale_y) {
    // A scale near zero counts as 1, which keeps the division from blowing up. Scale 1 gives 127
    // pixels, 0.5 gives 255, and 0.3 would give 425 but stops at 320; a negative scale works by
    // its size.
    const double s = std::fabs(scale_y) > 0.05 ? std::fabs(scale_y) : 1.0;
    return std::clamp(int(std::lround(72.0 * 1.77 / s)), 48, 320);
}

}  // namespace

// ---------------------------------------------------------------- keys and tables


double Tower::idle_fps_for_key(const std::string& key) {
    static const std::map<std::string, double> fps = {{"magodefuego", 18.0}, {"magooscuro", 10.0},
                                                      {"magoglaciar", 9.5},  {"magodeluz", 10.0},
                                                      {"arquero", 11.0},     {"lancero", 10.5}};
    auto it = fps.find(key);
    return it == fps.end() ? 10.0 : it->second;
}

std::string Tower::back_idle_picture_for_key(const std::string& key) {
    if (key == "magodefuego" || key == "magooscuro" || key == "magoglaciar" || key == "magodeluz" || key == "lancero")
        return key + "_idle_back.png";
    return {};
}

bool Tower::has_back_view() const {
    return kind().back_view;
}

// Both ends are inclusive indices. Sets of up to four frames are used whole; longer ones use a
// middle part, so 12 frames give 4 to 9. Clamping start to n - 2 leaves room for end to be at
// least one frame later.
std::pair<int, int> Tower::_get_attack_frame_range(int n) {
    if (n <= 4) return {0, std::max(0, n - 1)};
    const int start = std::clamp(int(std::lround(0.35 * n)), 0, n - 2);
    const int end = std::clamp(int(std::lround(0.75 * n)), start + 1, n - 1);
    return {start, end};
}

eng::Rect2 Tower::_get_opaque_bounds(const eng::Image& img) {
    const eng::Rect2 whole(0, 0, img.width(), img.height());
    if (img.empty()) return whole;
    const eng::Rect2 used = img.get_used_rect(0.05);
    // A fully transparent picture has no used area; the whole frame then stands in, so anchoring
    // falls back to the picture's own edges.
    return used.size.x > 0 && used.size.y > 0 ? used : whole;
}

// ---------------------------------------------------------------- shared cache

void Tower::clear_runtime_frame_cache(const std::string& sprite_key) {
    auto& cache = frames_cache();
    if (sprite_key.empty()) {
        cache.clear();
        return;
    }
    cache.erase(sprite_key);
}

bool Tower::runtime_frames_cached(const std::string& key) { return frames_cache().count(key) > 0; }

// ---------------------------------------------------------------- set-up

eng::Dictionary Tower::_raw_tower_def() const {
    ElementData* ed = _element_data();
    if (!ed) return {};
    const eng::Variant* raw = std::as_const(*ed).TOWER_TYPES().find(tower_id);
    return raw && raw->is_dict() ? raw->as_dict() : eng::Dictionary{};
}

void Tower::_build_look() {
    const TowerDef data = _current_stats();
    // The order in this method matters. Painted art takes its pixel size from _base_scale, and the
    // ground anchor reads the scale and the first frame, so it comes after the picture is chosen.
    _base_scale = data.sprite_scale * VISUAL_SCALE_MULT;
    _base_sprite_offset = data.sprite_offset * VISUAL_SCALE_MULT + eng::Vector2(0.0, TOWER_VISUAL_SHIFT_Y);
    if (anim_sprite) {
        anim_sprite->scale = _base_scale;
        anim_sprite->position = _base_sprite_offset;
    }
    _idle_phase = std::fabs(31.0 * cell.x + 17.0 * cell.y) * 0.13;

    const std::string key = data.sprite_key.value_or(kind().default_sprite_key);
    if (_apply_runtime_sprite_frames(key)) {
        _use_sprite_color_modulate = false;
        if (anim_sprite) anim_sprite->set_self_modulate(eng::Color(1, 1, 1, 1));
    } else {
        _apply_placeholder_sprite(data);
    }
    _apply_ground_anchor(data);
}

// Sources are tried in turn: the cache, numbered frames, other PNG files in the folder, then a
// single picture. False sends _build_look to the painted art.
bool Tower::_apply_runtime_sprite_frames(const std::string& key) {
    if (key.empty() || !anim_sprite) return false;
    auto& cache = frames_cache();
    if (auto it = cache.find(key); it != cache.end()) {
        anim_sprite->set_sprite_frames(it->second);
        // A set made by _apply_gif_fallback has no idle animation, only one named after the key.
        anim_sprite->play(it->second->has_animation("idle") ? "idle" : key);
        return true;
    }
    const std::string dir = std::string(ART_DIR) + key + "_frames";
    const std::string abs_dir = eng::OS::globalize_path(dir);
    std::vector<std::string> files;
    // The widths stand for names such as frame_07, frame_007 and frame_7. Each pass looks at 0 to
    // 119 and steps over gaps, so a missing number does not end the set.
    for (int width : {2, 3, 1}) {
        for (int i = 0; i < 120; ++i) {
            std::string n = std::to_string(i);
            if (int(n.size()) < width) n = std::string(width - n.size(), '0') + n;
            const std::string name = "frame_" + n + ".png";
            if (eng::OS::file_exists(abs_dir + "/" + name)) files.push_back(name);
        }
        if (!files.empty()) break;
    }
    if (files.empty() && eng::OS::dir_exists(abs_dir)) {
        for (const std::string& f : eng::OS::list_dir(abs_dir))
            if (ends_with_png(f) && !eng::OS::dir_exists(abs_dir + "/" + f)) files.push_back(f);
    }
    if (files.empty()) return _apply_gif_fallback(key);
    // Sorting by number puts frame_9 before frame_10, which a sort by text would not. Being
    // stable, it leaves files without a number in the order they were listed.
    std::stable_sort(files.begin(), files.end(),
                     [](const std::string& a, const std::string& b) { return frame_index(a) < frame_index(b); });

    std::vector<eng::TextureRef> textures;
    for (const std::string& f : files) {
        eng::Image img;
        // A file that fails to decode is skipped and the rest move up; only when none is left does
        // the method give up below.
        if (img.load(abs_dir + "/" + f) == eng::Error::OK && !img.empty()) textures.push_back(eng::Texture::from_image(img, dir + "/" + f));
    }
    if (textures.empty()) return false;

    auto set = std::make_shared<eng::SpriteFrames>();
    const double fps = idle_fps_for_key(key);
    set->add_animation("idle");
    set->set_animation_speed("idle", fps);
    set->set_animation_loop("idle", true);
    for (auto& t : textures) set->add_frame("idle", t);
    const std::string back = back_idle_picture_for_key(key);
    if (!back.empty()) {
        eng::Image img;
        // The animation is added only once the picture has loaded, so _sync_tower_animation can
        // rely on has_animation to know whether a back view exists.
        if (img.load(eng::OS::globalize_path(std::string(ART_DIR) + back)) == eng::Error::OK && !img.empty()) {
            set->add_animation("idle_back");
            set->set_animation_speed("idle_back", 1.0);
            set->set_animation_loop("idle_back", true);
            set->add_frame("idle_back", eng::Texture::from_image(img, std::string(ART_DIR) + back));
        }
    }
    const auto [a0, a1] = _get_attack_frame_range(int(textures.size()));
    set->add_animation("attack");
    set->set_animation_speed("attack", fps * 1.65);
    set->set_animation_loop("attack", false);
    // The attack goes out and back without repeating its ends: with 12 pictures, 4 to 9 and then 8
    // down to 5, ten frames in all.
    for (int i = a0; i <= a1; ++i) set->add_frame("attack", textures[size_t(i)]);
    for (int i = a1 - 1; i > a0; --i) set->add_frame("attack", textures[size_t(i)]);
    if (key != "idle" && key != "attack" && key != "idle_back") {
        set->add_animation(key);
        set->set_animation_speed(key, fps);
        set->set_animation_loop(key, true);
        for (auto& t : textures) set->add_frame(key, t);
    }
    cache[key] = set;
    anim_sprite->set_sprite_frames(set);
    anim_sprite->play("idle");
    return true;
}

// The set holds one animation of one frame, normally named after the sprite key, so
// _sync_tower_animation reaches its last branch. The caller has already checked anim_sprite, which
// is used here without a test.
bool Tower::_apply_gif_fallback(const std::string& key) {
    for (const char* ext : {"webp", "png", "gif"}) {
        const std::string path = std::string(ART_DIR) + key + "." + ext;
        if (!eng::TextureCache::exists(path)) continue;
        eng::TextureRef tex = eng::TextureCache::try_load(path);
        if (!tex || tex->width() <= 0) continue;
        auto set = std::make_shared<eng::SpriteFrames>();
        set->add_animation(key);
        set->set_animation_speed(key, 1.0);
        set->set_animation_loop(key, true);
        set->add_frame(key, tex);
        frames_cache()[key] = set;
        anim_sprite->set_sprite_frames(set);
        anim_sprite->play(key);
        return true;
    }
    return false;
}

// Painted art: idle, attack and back-view frames, plus the placeholder-named loop. The art is in
// full colour, so it is not tinted by the table colour.
void Tower::_apply_placeholder_sprite(const TowerDef& data) {
    if (!anim_sprite) return;
    const std::string name = PLACEHOLDER_PREFIX + tower_id;
    auto& cache = frames_cache();
    eng::SpriteFramesRef set;
    // Kept per tower id: the first mage of an id fixes the colour and the pixel side, and later
    // ones reuse the set.
    if (auto it = cache.find(name); it != cache.end()) {
        set = it->second;
    } else {
        const eng::Color c = data.color.value_or(eng::Color(1, 1, 1, 1));
        const int side = painted_side(_base_scale.y);
        const std::string id = tower_id;
        auto tex = [&](TowerArt::Pose pose, int f, const char* tag) {
            // The side is part of the key, since the same pose at another size is another picture.
            // The loop named after the placeholder asks for the same idle keys again and so can
            // share those textures.
            const std::string k = "tower_art/" + id + "/" + tag + std::to_string(f) + "/" + std::to_string(side);
            return eng::TextureCache::generated(k, [&] { return TowerArt::paint(id, c, pose, f, side); });
        };
        set = std::make_shared<eng::SpriteFrames>();
        set->add_animation("idle");
        set->set_animation_speed("idle", 6.0);
        for (int f = 0; f < TowerArt::IDLE_FRAMES; ++f) set->add_frame("idle", tex(TowerArt::Pose::IDLE, f, "idle"));
        set->add_animation("idle_back");
        set->set_animation_speed("idle_back", 1.0);
        set->add_frame("idle_back", tex(TowerArt::Pose::BACK, 0, "back"));
        set->add_animation("attack");
        // The speed makes the five frames fill the attack time once at normal speed: a duration of
        // 0.5 would give 10 frames a second.
        set->set_animation_speed("attack", TowerArt::ATTACK_FRAMES / _attack_duration());
        set->set_animation_loop("attack", false);
        for (int f = 0; f < TowerArt::ATTACK_FRAMES; ++f) set->add_frame("attack", tex(TowerArt::Pose::ATTACK, f, "attack"));
        set->add_animation(name);
        set->set_animation_speed(name, 8.0);
        for (int f = 0; f < TowerArt::IDLE_FRAMES; ++f) set->add_frame(name, tex(TowerArt::Pose::IDLE, f, "idle"));
        cache[name] = set;
    }
    anim_sprite->set_sprite_frames(set);
    anim_sprite->play("idle");
    _use_sprite_color_modulate = false;
    anim_sprite->set_self_modulate(eng::Color(1, 1, 1, 1));
}

eng::Vector2 Tower::_get_sprite_frame_size() const {
    if (!anim_sprite || !anim_sprite->get_sprite_frames()) return {72.0, 72.0};
    const auto& set = anim_sprite->get_sprite_frames();
    const std::string name = set->has_animation("idle") ? "idle" : anim_sprite->get_animation();
    const eng::SpriteFrame* f = set->get_frame(name, 0);
    const eng::Vector2 s = f ? f->size() : eng::Vector2();
    return s.x > 0 && s.y > 0 ? s : eng::Vector2(72.0, 72.0);
}

// ---------------------------------------------------------------- ground anchoring

void Tower::_apply_ground_anchor(const TowerDef& data) {
    if (!anim_sprite) return;
    _grounded_sprite_offset = _base_sprite_offset;
    const auto& set = anim_sprite->get_sprite_frames();
    std::string name;
    if (set) {
        if (set->has_animation("idle"))
            name = "idle";
        else if (set->has_animation(anim_sprite->get_animation()))
            name = anim_sprite->get_animation();
        else if (set->get_animation_count() > 0)
            name = set->get_animation_names().front();
    }
    // Only frame 0 of one animation is measured, so the feet do not hop as frames change.
    const eng::SpriteFrame* frame = set && !name.empty() ? set->get_frame(name, 0) : nullptr;
    if (frame && frame->texture) {
        const eng::Vector2 size = frame->size();
        const double w = size.x, h = size.y;
        double centre_x = w * 0.5, bottom = h;
        const eng::Image& img = frame->texture->image();
        if (!img.empty()) {
            eng::Rect2 b = _get_opaque_bounds(img);
            // The bounds were found in the whole texture; a frame cut from a sheet needs them
            // relative to its own corner.
            if (frame->has_region) b = eng::Rect2(b.position - frame->region.position, b.size);
            if (b.size.x > 0) {
                centre_x = b.position.x + b.size.x * 0.5;
                bottom = b.position.y + b.size.y;
            }
        }
        const eng::Vector2 s = anim_sprite->scale;
        // Distances are measured from the frame's middle. In a 100 x 100 frame with opaque pixels
        // from x 20 to 60 and down to y 90, at scale 1, the feet sit 10 left of and 40 below the
        // middle, so the offset adds 10 to x and takes 40 from y, on top of the anchor and bias
        // values.
        const eng::Vector2 off(data.ground_anchor_x - (centre_x - w * 0.5) * s.x + data.anchor_x_bias,
                               data.ground_anchor_y - (bottom - h * 0.5) * s.y + data.anchor_y_bias);
        _grounded_sprite_offset = _base_sprite_offset + off;
    }
    anim_sprite->position = _grounded_sprite_offset;
}

// ---------------------------------------------------------------- developer overrides

void Tower::_apply_visual_values(const TowerDef& data) {
    _base_scale = data.sprite_scale * VISUAL_SCALE_MULT;
    if (anim_sprite) anim_sprite->scale = _base_scale;
    _base_sprite_offset = data.sprite_offset * VISUAL_SCALE_MULT + eng::Vector2(0.0, TOWER_VISUAL_SHIFT_Y);
    _base_bullet_spawn_offset = data.bullet_spawn_offset * VISUAL_SCALE_MULT;
    Enemy* t = focus_target.get();
    _update_target_pose(t && !t->is_queued_for_deletion() ? t : nullptr);
    // The anchor builds on the scale and base offset stored above, so it must follow them; the
    // redraw comes last because the shadows depend on the anchored position.
    _apply_ground_anchor(data);
    queue_redraw();
}

void Tower::apply_debug_visual_overrides(const eng::Dictionary& override_data) {
    _debug_visual_overrides = override_data;  // Dictionary copies are deep
    // _kept_def compares this counter; without the step _draw would go on using the record it
    // parsed before the change.
    ++_overrides_version;
    eng::Dictionary merged = _raw_tower_def();
    merged.merge(_debug_visual_overrides, true);
    _apply_visual_values(TowerDef::from(tower_id, merged));
}

void Tower::clear_debug_visual_overrides() {
    _debug_visual_overrides.clear();
    ++_overrides_version;
    _apply_visual_values(_current_stats());
}

// ---------------------------------------------------------------- every frame

bool Tower::_should_use_directional_back_idle() const {
    // For a mage that has one, the back view is the default. The front shows only for a live
    // target that is moving, does not head down beyond the threshold, and stands lower on the
    // screen than the mage by more than the margin.
    if (!has_back_view()) return false;
    const Enemy* t = focus_target.get();
    if (!t || t->is_queued_for_deletion()) return true;
    const eng::Vector2 dir = t->move_direction;
    if (dir.x == 0.0 && dir.y == 0.0) return true;  // no travel direction
    if (dir.y > FIRE_MAGE_VERTICAL_DIRECTION_THRESHOLD) return true;
    return t->get_global_position().y <= get_global_position().y + FRONT_IDLE_TARGET_Y_MARGIN;
}

void Tower::_apply_sprite_facing() {
    if (!anim_sprite) return;
    // The back picture is never mirrored; the other animations flip when the mage faces left.
    anim_sprite->flip_h = anim_sprite->get_animation() == "idle_back" ? false : !facing_right;
}

void Tower::_sync_tower_animation(bool has_target) {
    if (!anim_sprite) return;
    const auto set = anim_sprite->get_sprite_frames();
    if (!set) return;
    if (_attack_anim_time > 0.0 && set->has_animation("attack")) {
        // The attack does not loop, so when it ends with attack time left it is started again.
        const bool ended = !anim_sprite->is_playing();
        if (_animation_mode != "attack" || anim_sprite->get_animation() != "attack" || ended) {
            anim_sprite->set_animation("attack");
            anim_sprite->play("attack");
        }
        _apply_sprite_facing();
        anim_sprite->speed_scale = has_target ? 1.1 : 1.0;
        _animation_mode = "attack";
        return;
    }
    // The mode is its head and tail joined; compared in place, it is written only when it
    // changes (no new string a frame for every mage).
    auto hold = [&](const std::string& anim, std::string_view head, std::string_view tail = {}) {
        // The size test is needed as well: head and tail could overlap in a shorter string, or
        // leave a gap in a longer one.
        const bool same_mode = _animation_mode.size() == head.size() + tail.size() &&
                               _animation_mode.starts_with(head) && _animation_mode.ends_with(tail);
        if (!same_mode || anim_sprite->get_animation() != anim) {
            anim_sprite->set_animation(anim);
            anim_sprite->play(anim);
        }
        _apply_sprite_facing();
        // Zero speed holds the pose on one frame; the attack branch sets the speed again, so the
        // next shot still moves.
        anim_sprite->speed_scale = 0.0;
        if (!same_mode) _animation_mode.assign(head).append(tail);
    };
    if (has_back_view()) {
        const std::string wanted =
            _should_use_directional_back_idle() && set->has_animation("idle_back") ? "idle_back" : "idle";
        if (set->has_animation(wanted)) {
            hold(wanted, "idle_static_", wanted);
            return;
        }
    }
    if (set->has_animation("idle")) {
        hold("idle", "idle_static");
        return;
    }
    std::string cur = anim_sprite->get_animation();
    if (!set->has_animation(cur)) {
        if (set->get_animation_count() == 0) return;
        cur = set->get_animation_names().front();
    }
    hold(cur, "fallback_static");
}

void Tower::_update_visuals(bool has_target) {
    if (!anim_sprite) return;
    // r falls from 1 at the shot to 0 as the attack time runs out; the terms below scale by it, so
    // the pose settles back by itself. At r = 1 the push is 2.8 and the lift 10 upwards; at r =
    // 0.5 they are 2.3 and 5.
    const double r = _attack_anim_time / _attack_duration();
    const bool attacking = r > 0.001;
    const double sign = anim_sprite->flip_h ? -1.0 : 1.0;
    const double lift = -10.0 * r;
    const double push = (2.8 + 1.8 * std::sin(r * M_PI)) * r * sign;
    const eng::Vector2 target_pos = _grounded_sprite_offset + eng::Vector2(push, lift) + _stone_prison_shake_offset;
    eng::Vector2 target_scale = _base_scale * (1.0 + 0.1 * _cast_flash + 0.08 * r);
    if (r > 0.0) target_scale = target_scale * eng::Vector2(1.08 + 0.04 * std::sin(r * M_PI), 0.94);
    const bool directional = kind().aims;
    const double tilt = r * (directional ? 0.06 : 0.12) * sign;
    const double aim = directional && attacking ? (facing_right ? _aim_pitch : -_aim_pitch) * r : 0.0;
    // Each call closes a fixed share of the gap: after ten calls 0.76 to the tenth power, about 6
    // percent, of a jump in position is left. This also softens the stone prison's shake.
    anim_sprite->position += (target_pos - anim_sprite->position) * 0.24;
    anim_sprite->scale += (target_scale - anim_sprite->scale) * 0.22;
    anim_sprite->rotation += (tilt + aim - anim_sprite->rotation) * 0.22;
    if (bullet_spawn) bullet_spawn->scale = eng::Vector2(1, 1) * (1.0 + 0.18 * _cast_flash);

    _sync_tower_animation(has_target);

    eng::Color tint(1, 1, 1, 1);
    if (_use_sprite_color_modulate) tint = _get_table_tower_def().color.value_or(tint);
    if (_cast_flash > 0.0) tint = tint.lerp(eng::Color(1, 1, 1, 1), std::min(0.45, 0.4 * _cast_flash));
    // Later tints lie over earlier ones. From white, the prison takes red to 1 - 0.44 x 0.82 =
    // 0.64, and being disabled then takes it to about 0.52, so the state colours win over the
    // flash.
    if (has_stone_prison()) tint = tint.lerp(eng::Color(0.56, 0.58, 0.62, 1.0), 0.82);
    if (is_disabled()) tint = tint.lerp(eng::Color(0.48, 0.5, 0.56, 1.0), 0.72);
    anim_sprite->set_self_modulate(tint);
}

}  // namespace game
