// Enemy: animation sets (art files, then generated art), class-wide caches, the animation of each
// state, facing and the per-frame pose, and the developer visual overrides.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <typeinfo>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/core/ResourcePath.hpp"
#include "engine/render/AnimatedSprite2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "game/entities/Enemy.hpp"
#include "game/services/AssetPaths.hpp"
#include "game/vfx/FloatingText.hpp"
#include "game/entities/EnemyArt.hpp"
#include "game/entities/EnemyHpBar.hpp"
#include "game/services/EnemyTypeDef.hpp"

namespace game {

namespace {
const char* ART_DIR = AssetPaths::CHARACTER_ART_DIR.path();
// Largest amount a damage number can show (keeps the rounding inside an int).
constexpr double MAX_NUMBER_AMOUNT = 999999999.0;

// One map for all enemies, kept until the program ends. Loaded art is stored under the look's
// sprite name and painted figures under a prefixed type name, so looks that share a sprite name
// also share the set that was loaded first.
std::map<std::string, eng::SpriteFramesRef>& runtime_frames_cache() {
    static std::map<std::string, eng::SpriteFramesRef> c;
    return c;
}


std::string folder_path(const std::string& folder) {
    std::string dir = eng::ResourcePath::resolve(folder);
    return dir;
}

// Index of "frame_<digits>.png" (letters of the extension in any case), -1 otherwise.
long frame_index(const std::string& name) {
    // Eleven characters are the prefix, one digit and the extension; the check also keeps the
    // substr calls below in range.
    if (name.size() < 11 || name.compare(0, 6, "frame_") != 0) return -1;
    std::string ext = name.substr(name.size() - 4);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (ext != ".png") return -1;
    // Drops the six characters in front and the four behind: "frame_012.png" leaves "012", which
    // gives 12.
    std::string digits = name.substr(6, name.size() - 10);
    // Six digits at most keep stol from overflowing. A longer number makes the file count as an
    // ordinary picture name.
    if (digits.empty() || digits.size() > 6) return -1;
    for (char ch : digits)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return -1;
    return std::stol(digits);
}

// Pictures that fail to load are left out, so the result can be shorter than the file list, or
// empty.
std::vector<eng::TextureRef> load_frames(const std::string& folder) {
    std::vector<eng::TextureRef> out;
    for (const std::string& f : Enemy::_get_runtime_frame_files(folder))
        if (eng::TextureRef t = Enemy::_load_texture_from_path(folder + "/" + f)) out.push_back(t);
    return out;
}
}  // namespace

eng::SpriteFramesRef Enemy::cached_frames(const std::string& key) {
    auto it = runtime_frames_cache().find(key);
    return it == runtime_frames_cache().end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- frame discovery and loading

std::vector<std::string> Enemy::_get_runtime_frame_files(const std::string& folder, int max_frames) {
    std::vector<std::string> out;
    // The error-code overloads are used so that a missing or unreadable folder ends in a short or
    // empty list rather than an exception.
    std::error_code ec;
    std::filesystem::path dir(folder_path(folder));
    if (!std::filesystem::is_directory(dir, ec)) return out;
    std::vector<std::pair<long, std::string>> numbered;
    std::vector<std::string> others;
    // An error while stepping ends the loop, and the names gathered so far are still used.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        long idx = frame_index(name);
        if (idx >= 0) {
            numbered.push_back({idx, name});
            continue;
        }
        if (name.size() >= 4) {
            std::string ext = name.substr(name.size() - 4);
            for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (ext == ".png") others.push_back(name);
        }
    }
    // A negative limit acts as zero and yields no names.
    max_frames = std::max(0, max_frames);
    // One numbered file is enough to shut out all the other pictures: frame_1.png beside cover.png
    // gives only frame_1.png.
    if (!numbered.empty()) {
        // Numeric order (frame_2 before frame_10); the same number written twice keeps both,
        // shorter spelling first.
        std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return a.second.size() != b.second.size() ? a.second.size() < b.second.size() : a.second < b.second;
        });
        for (auto& [i, n] : numbered) {
            if (int(out.size()) >= max_frames) break;
            out.push_back(n);
        }
        return out;
    }
    // Directory order is unspecified, so the names are sorted to give the same animation
    // everywhere. The order is by characters: b10.png comes before b2.png.
    std::sort(others.begin(), others.end());
    if (int(others.size()) > max_frames) others.resize(size_t(max_frames));
    return others;
}

eng::TextureRef Enemy::_load_texture_from_path(const std::string& path) {
    if (path.empty() || !eng::ResourcePath::file_exists(path)) return nullptr;
    eng::TextureRef t = eng::TextureCache::try_load(path);
    // A placeholder counts as a failure here, which lets the callers go on to their next source of
    // art.
    if (!t || t->is_placeholder() || t->width() <= 0 || t->height() <= 0) return nullptr;
    return t;
}

// ---------------------------------------------------------------- animation sets

void Enemy::_ensure_look_nodes() {
    // Can be called again at any time: a node still referenced is kept, then a child of the right
    // name and type is adopted, and only then is a new one made.
    if (!_sprite.valid()) {
        auto* s = dynamic_cast<eng::AnimatedSprite2D*>(find_child("Sprite"));
        if (!s) s = add_child(std::make_unique<eng::AnimatedSprite2D>("Sprite"));
        _sprite = eng::ChildRef<eng::AnimatedSprite2D>(*this, s);
    }
    // The flash hangs under the sprite, so the sprite has to be there first.
    if (!_flash_sprite.valid() && _sprite.valid()) {
        auto* f = _sprite->add_child(std::make_unique<eng::AnimatedSprite2D>("HitFlash"));
        f->set_blend_mode(eng::BlendMode::Add);
        f->hide();
        // Its frame is copied from the sprite and held every frame: it never plays by itself.
        f->set_process(false);
        _flash_sprite = eng::NodeRef<eng::AnimatedSprite2D>(f);
        _flash_known_hidden = true;
    }
    // The exact type test below leaves the processing of a derived bar class as it is.
    if (!_hp_bar.valid()) {
        auto* b = dynamic_cast<EnemyHpBar*>(find_child("HPBar"));
        if (!b) b = add_child(std::make_unique<EnemyHpBar>());
        // The enemy sets and places it every frame; it has no frame work of its own.
        if (typeid(*b) == typeid(EnemyHpBar)) b->set_process(false);
        _hp_bar = eng::ChildRef<EnemyHpBar>(*this, b);
    }
}

eng::AnimatedSprite2D* Enemy::get_sprite() const { return _sprite.live(); }
EnemyHpBar* Enemy::get_hp_bar() const { return _hp_bar.live(); }

// Tries the cache, then the sources of art in the order at the end of the method. True means the
// sprite has received a frame set; false leaves its present frames alone, and _setup_look then
// falls back on those or on a painted figure.
bool Enemy::_apply_runtime_sprite_frames(const EnemyLookDef& look) {
    const std::string& key = look.sprite;
    if (key.empty()) return false;
    // The way a loaded set enters the cache. Failures are not remembered, so the next enemy with
    // this sprite name searches the files again.
    auto give = [&](eng::SpriteFramesRef set) {
        runtime_frames_cache()[key] = set;
        get_sprite()->set_sprite_frames(set);
        return true;
    };
    // No animation is started here: _setup_look does that through _update_animation_state once
    // this returns true.
    if (eng::SpriteFramesRef cached = cached_frames(key)) {
        get_sprite()->set_sprite_frames(cached);
        return true;
    }
    const double fps = std::max(0.0, look.frame_anim_speed);

    auto single_picture = [&]() -> bool {
        // The order of the extensions decides when several files exist: .webp wins over .png.
        for (const char* ext : {".webp", ".png", ".gif", ".jpg", ".jpeg"}) {
            eng::TextureRef t = _load_texture_from_path(ART_DIR + key + ext);
            if (!t) continue;
            auto set = std::make_shared<eng::SpriteFrames>();
            set->add_animation(key);
            set->set_animation_speed(key, 1.0);
            set->add_frame(key, t);
            give(set);
            get_sprite()->play(key);
            return true;
        }
        return false;
    };
    auto sheet = [&]() -> bool {
        const eng::Dictionary& anims = look.sheet_anims;
        const int cols = look.sheet_cols, rows = look.sheet_rows;
        eng::TextureRef t = _load_texture_from_path(ART_DIR + key + ".webp");
        if (!t) t = _load_texture_from_path(ART_DIR + key + ".png");
        if (!t || cols <= 0 || rows <= 0) return false;
        // Cells are whole pixels: a sheet 500 px wide with 3 columns gives cells of 166 px and
        // leaves the last 2 px unused.
        double cw = std::floor(double(t->width()) / cols), ch = std::floor(double(t->height()) / rows);
        auto set = std::make_shared<eng::SpriteFrames>();
        for (const auto& [name_v, def_v] : anims) {
            if (!def_v.is_dict()) continue;
            const eng::Dictionary& def = def_v.as_dict();
            std::string name = name_v.as_string();
            if (!set->add_animation(name)) continue;
            set->set_animation_speed(name, def.get_float("speed", 8.0));
            const eng::Variant* frames = def.find("frames");
            // An animation either lists its cells one by one by column and row, or, without such a
            // list, runs along one row from column 0.
            if (frames && frames->is_array()) {
                for (const eng::Variant& cell : frames->as_array()) {
                    const eng::Dictionary& c = cell.as_dict();
                    set->add_frame_region(name, t, eng::Rect2(c.get_float("col", 0) * cw, c.get_float("row", 0) * ch, cw, ch));
                }
            } else {
                // Without a count the whole row is used. With 64 px cells, count 3 and row 1 give
                // x = 0, 64 and 128, all at y = 64.
                int count = int(def.get_float("count", cols));
                double row = def.get_float("row", 0);
                for (int i = 0; i < count; ++i) set->add_frame_region(name, t, eng::Rect2(i * cw, row * ch, cw, ch));
            }
        }
        // With no usable entry nothing is cached, and the caller moves on to the next source.
        if (set->get_animation_count() == 0) return false;
        return give(set);
    };
    auto directional = [&]() -> bool {
        const eng::Dictionary& dirs = look.directional_runtime_anims;
        if (dirs.size() == 0) return false;
        auto set = std::make_shared<eng::SpriteFrames>();
        std::vector<eng::TextureRef> front;
        for (const auto& [name_v, folder_v] : dirs) {
            std::string name = name_v.as_string();
            std::vector<eng::TextureRef> frames = load_frames(ART_DIR + folder_v.as_string());
            // A direction whose folder gives no pictures is left out; _sync_animation then falls
            // back to the plain names.
            if (frames.empty() || !set->add_animation(name)) continue;
            set->set_animation_speed(name, fps);
            for (auto& f : frames) set->add_frame(name, f);
            // Each walk also supplies a standing pose: walk_left adds idle_left, made of its first
            // frame alone.
            if (name.rfind("walk_", 0) == 0) {
                std::string idle = "idle_" + name.substr(5);
                if (set->add_animation(idle)) {
                    set->set_animation_speed(idle, 1.0);
                    set->add_frame(idle, frames.front());
                }
            }
            if (name == "walk_front") front = frames;
        }
        if (set->get_animation_count() == 0) return false;
        // The front view doubles as plain "walk", and below as plain "idle". These are the names
        // _sync_animation tries when the one for a direction is missing.
        if (!set->has_animation("walk") && !front.empty()) {
            set->add_animation("walk");
            set->set_animation_speed("walk", fps);
            for (auto& f : front) set->add_frame("walk", f);
        }
        if (!set->has_animation("idle") && set->has_animation("idle_front")) {
            set->add_animation("idle");
            set->set_animation_speed("idle", 1.0);
            set->add_frame("idle", set->get_frame_texture("idle_front", 0));
        }
        return give(set);
    };
    auto numbered = [&]() -> bool {
        const std::string folder = ART_DIR + key + "_frames";
        // Only a folder without picture files leads to the single picture. If there are files but
        // none loads, the method reports failure instead.
        if (_get_runtime_frame_files(folder).empty()) return single_picture();
        std::vector<eng::TextureRef> frames = load_frames(folder);
        if (frames.empty()) return false;
        auto set = std::make_shared<eng::SpriteFrames>();
        // The animation carries the sprite's name, not "walk" or "idle", so _sync_animation
        // reaches it through its last fallback.
        set->add_animation(key);
        set->set_animation_speed(key, fps);
        for (auto& f : frames) set->add_frame(key, f);
        return give(set);
    };

    // prefer_texture puts the single picture first; for other looks it is the last resort, reached
    // through numbered(). A source that returns false has not touched the sprite, so the next can
    // be tried.
    if (look.prefer_texture && single_picture()) return true;
    if (look.has_sheet_anims && sheet()) return true;
    if (look.has_directional_anims && directional()) return true;
    return numbered();
}

void Enemy::_apply_placeholder_sprite(const EnemyTypeDef& type) {
    _ensure_look_nodes();
    // The key holds the enemy type, so the first enemy of a type paints the figure and the later
    // ones share it.
    const std::string key = "enemy_placeholder_" + enemy_type;
    eng::SpriteFramesRef set = cached_frames(key);
    if (!set) {
        // The figure is painted so that, at this type's scale and offset, its feet stand on the
        // shadow and it is about as tall as the packaged art would be.
        eng::Vector2 s = type.look.sprite_scale * VISUAL_SCALE_MULT;
        eng::Vector2 o = type.look.sprite_offset;
        // The same offset and scale sums as in _sync_visual_config, without the developer
        // overrides. The two have to stay in step, or the painted feet leave the shadow.
        if (_is_route_anchored()) o = o + GOLEM_GROUND_OFFSET;
        o = o * VISUAL_SCALE_MULT;
        // These are divisors below; the floor of 0.05 keeps a zero scale from dividing by zero and
        // fabs takes care of mirrored scales.
        double sx = std::max(0.05, std::fabs(s.x)), sy = std::max(0.05, std::fabs(s.y));
        bool boss = type.is_boss;
        const EnemyKind& k = kind();
        const bool stone = k.body == EnemyKind::Body::STONE;
        double anchor = _is_route_anchored() ? 27.0 : 22.0;
        // Height of the soles below the enemy's origin, in screen px: an ordinary body with a
        // shadow offset of 0 stands at 22 + 4 = 26.
        double feet = stone ? 27.0 : anchor + type.look.shadow_offset.y + 4.0;
        double fig_h = boss ? 104.0 : (stone ? 66.0 : 58.0);  // screen px
        if (k.body == EnemyKind::Body::FLAME) {
            // The flame spirit hovers: centred on the sprite so the fire overlay wraps it.
            fig_h = 84.0;
            feet = std::min(feet, o.y + fig_h * 0.5);
        }
        double fig_w = fig_h * k.figure_width;
        // Half the picture's height in screen px, the larger of half the figure and the distance
        // from centre to feet, plus 2. A 58 px figure with feet 26 px below the centre gives 31,
        // which at a scale of 0.5 makes H 124.
        double half = std::max(fig_h * 0.5 + 2.0, std::fabs(feet - o.y) + 2.0);
        int H = std::clamp(int(std::ceil(2.0 * half / sy)), 8, 1024);
        int W = std::clamp(int(std::ceil((fig_w + 8.0) / sx)), 8, 1024);
        // Picture pixel rows: the sprite's centre row sits at o.y on screen.
        double feet_px = H * 0.5 + (feet - o.y) / sy;
        // Screen lengths are divided by the scale, because the sprite multiplies them again when
        // it is drawn. The box is centred across the picture and its lower edge lies on the feet
        // row.
        eng::Rect2 box((W - fig_w / sx) * 0.5, feet_px - fig_h / sy, fig_w / sx, fig_h / sy);
        eng::Color color = type.look.color.value_or(eng::Color(1, 1, 1, 1));
        set = std::make_shared<eng::SpriteFrames>();
        set->add_animation(key);
        set->set_animation_speed(key, EnemyArt::WALK_FPS);
        for (int i = 0; i < EnemyArt::WALK_FRAMES; ++i) {
            // Size and frame number are part of the name, so pictures of different sizes do not
            // get mixed up.
            std::string tk = key + "_" + std::to_string(W) + "x" + std::to_string(H) + "_" + std::to_string(i);
            set->add_frame(key, eng::TextureCache::generated(tk, [&] {
                return EnemyArt::paint_walk_frame(k.figure, color, i, EnemyArt::WALK_FRAMES, W, H, box);
            }));
        }
        runtime_frames_cache()[key] = set;
    }
    get_sprite()->set_sprite_frames(set);
    get_sprite()->play(key);
}

// ---------------------------------------------------------------- hits

// Connected to damage_taken: the damage number (one per enemy, adding up while it shows) and
// the hit flash.
void Enemy::_on_damage_taken(double amount, bool is_weakness_hit, bool is_burn_tick) {
    _show_damage_number(amount, is_weakness_hit, is_burn_tick);
    // Swells the sprite by up to 5 percent and brightens the bar; _update_look_clocks lets it
    // fade.
    _hit_flash = 1.0;
    // Burn ticks arrive every frame and would hold this value at full for as long as the burn
    // lasts.
    if (!is_burn_tick) _hit_whiten = 1.0;
}

void Enemy::_show_damage_number(double amount, bool is_weakness_hit, bool is_burn_tick) {
    eng::SceneTree* tree = get_tree();
    eng::Node* scene = tree ? tree->get_current_scene() : nullptr;
    if (!scene) return;
    int shown = 0;
    if (is_burn_tick) {
        // Ticks come every frame with fractions of a point: only whole points reach the number.
        _burn_number_carry += std::min(amount, MAX_NUMBER_AMOUNT);
        // The small slack counts ten ticks of 0.1 as a whole point, although their sum in doubles
        // stays just under 1.
        double whole = std::floor(_burn_number_carry + 1e-9);
        if (whole < 1.0) return;
        // A carry of 0.7 plus a tick of 0.6 shows 1 and keeps 0.3. The slack above can leave a
        // tiny negative rest, hence the max.
        _burn_number_carry = std::max(0.0, _burn_number_carry - whole);
        shown = int(whole);
    } else {
        // The cap comes before the rounding so that the result fits an int; 12.5 shows as 13.
        shown = int(std::lround(std::min(amount, MAX_NUMBER_AMOUNT)));
    }
    // While a number is still up, further damage is added to it and no second one appears.
    if (FloatingText* ft = _active_damage_text.valid() ? _active_damage_text.get() : nullptr) {
        ft->add_damage(shown, is_weakness_hit);
        return;
    }
    std::unique_ptr<FloatingText> made = floating_text_scene ? floating_text_scene() : nullptr;
    if (!made) return;
    // The scene owns the number, not the enemy, so it is not removed along with the enemy's
    // children. The enemy keeps only a reference, which is tested before each use.
    FloatingText* ft = scene->add_child(std::move(made));
    ft->track_enemy(this, DAMAGE_TEXT_OFFSET);
    ft->start(shown, is_weakness_hit);
    _active_damage_text = eng::NodeRef<FloatingText>(ft);
}

// ---------------------------------------------------------------- set-up

void Enemy::_setup_look() {
    set_modulate(eng::Color(1, 1, 1, 1));
    // Has to come before get_sprite, whose result is used below without a null test.
    _ensure_look_nodes();
    const EnemyTypeDef& type = _type_def();
    _base_sprite_tint = type.look.sprite_tint;
    eng::AnimatedSprite2D* spr = get_sprite();
    spr->show();
    spr->set_modulate(eng::Color(1, 1, 1, 1));
    spr->set_self_modulate(_base_sprite_tint);
    // An empty name blocks the early return in _sync_animation, so a fresh set-up always searches
    // for its animation again.
    _last_animation.clear();
    _last_directional_anim_suffix = "front";
    _sync_visual_config();
    _set_fire_overlay_enabled(kind().body == EnemyKind::Body::FLAME);
    bool runtime = _apply_runtime_sprite_frames(type.look);
    if (runtime) {
        _update_animation_state();
    } else {
        // Without art files the frames already on the sprite are used, first under the look's
        // sprite name, then under "default"; only if both are missing is a figure painted.
        const eng::SpriteFramesRef& own = spr->get_sprite_frames();
        const std::string& key = type.look.sprite;
        if (own && !key.empty() && own->has_animation(key)) spr->play(key);
        else if (own && own->has_animation("default")) spr->play("default");
        else _apply_placeholder_sprite(type);
        // Only the state is worked out here, since the branches above have already started an
        // animation.
        _recompute_state();
    }
    _setup_hp_bar();
}

// ---------------------------------------------------------------- state and animation

void Enemy::_update_animation_state() {
    // The state comes first because the choice of animation reads current_state.
    _recompute_state();
    _sync_animation();
}

void Enemy::_sync_animation() {
    eng::AnimatedSprite2D* spr = get_sprite();
    if (!spr || !spr->get_sprite_frames()) return;
    const eng::SpriteFrames& set = *spr->get_sprite_frames();
    const bool directional = _type_def().look.has_directional_anims;
    // Every frame for every enemy: the names are built only for directional looks.
    static const std::string WALK = "walk", IDLE = "idle", ATTACK = "attack", DEAD = "dead", DEATH = "death";
    std::string suffix = directional ? _get_directional_anim_suffix() : std::string();
    // The choice below reads only these: while they stand and the sprite plays what was chosen,
    // the names need not be searched again (every frame for every enemy).
    AnimChoice inputs{set.names_version(), current_state, directional, suffix};
    // The sprite's selection serial stands for its animation's name: unchanged since the choice,
    // it still shows _last_animation (no comparing of the names).
    if (inputs == _anim_choice && !_last_animation.empty() && spr->is_playing() &&
        spr->selection_serial() == _anim_serial) {
        // The speed is still set on this short path: a chill can begin, end or change its factor
        // while the chosen animation stays the same.
        _apply_animation_speed(*spr);
        return;
    }
    const std::string walk_dir = directional ? "walk_" + suffix : std::string();
    const std::string idle_dir = directional ? "idle_" + suffix : std::string();
    const std::string& walk = directional ? walk_dir : WALK;
    const std::string& idle = directional ? idle_dir : IDLE;
    // Names in order of preference, with empty slots skipped. Walking left tries walk_left, then
    // walk, then idle.
    const std::string* cands[4] = {};
    switch (current_state) {
    case State::WALK: cands[0] = &walk, cands[1] = &WALK, cands[2] = &IDLE; break;
    // A frozen enemy takes a standing pose where there is one; _apply_animation_speed also stops
    // its frames.
    case State::FROZEN: cands[0] = &idle, cands[1] = &IDLE, cands[2] = &WALK; break;
    case State::ATTACK: cands[0] = &ATTACK, cands[1] = &idle, cands[2] = &IDLE, cands[3] = &WALK; break;
    case State::DEAD: cands[0] = &DEAD, cands[1] = &DEATH, cands[2] = &IDLE; break;
    }
    std::string wanted;
    for (const std::string* c : cands)
        if (c && set.has_animation(*c)) {
            wanted = *c;
            break;
        }
    if (wanted.empty()) {
        // None of the usual names exists, as with a set that has one animation named after the
        // sprite. The current animation is kept if the set has it, otherwise the first one not
        // called "default" is taken.
        if (set.has_animation(spr->get_animation())) wanted = spr->get_animation();
        else
            for (auto& n : set.get_animation_names())
                if (n != "default") {
                    wanted = n;
                    break;
                }
        if (wanted.empty()) return;
    }
    // Playing is requested only on a change or when the sprite has stopped, so a running animation
    // is not started over every frame.
    if (wanted != _last_animation || wanted != spr->get_animation() || !spr->is_playing()) {
        if (wanted != spr->get_animation()) spr->set_animation(wanted);
        spr->play(wanted);
        _last_animation = wanted;
    }
    _anim_choice = std::move(inputs);
    // Read after set_animation and play, so that it stands for the selection just made. An earlier
    // reading would not match on the next frame and the names would be searched again.
    _anim_serial = spr->selection_serial();
    _apply_animation_speed(*spr);
}

void Enemy::_apply_animation_speed(eng::AnimatedSprite2D& spr) {
    // Frozen goes before chill, and chill slows only the walk; attacks and deaths keep their
    // normal speed.
    if (current_state == State::FROZEN) spr.speed_scale = 0.0;
    else if (current_state == State::WALK && has_chill()) spr.speed_scale = status_value(chill, "factor", 1.0);
    else spr.speed_scale = 1.0;
}

std::string Enemy::_get_directional_anim_suffix() {
    eng::Vector2 d = move_direction;
    // The limit is on the squared length, so anything up to 0.01 counts as standing. The next path
    // point then gives the direction, and without one the last suffix stays.
    if (d.x * d.x + d.y * d.y <= 0.0001 && path_index < int(path_points.size())) d = path_points[size_t(path_index)] - position;
    if (d.x * d.x + d.y * d.y <= 0.0001) return _last_directional_anim_suffix;
    double ax = std::fabs(d.x), ay = std::fabs(d.y);
    // The vertical view has to lead by more than 0.08, which steadies the choice near diagonals:
    // (0.70, 0.75) still gives "right". Positive y points down the screen, towards the viewer. If
    // neither test passes, the last suffix is kept.
    if (ay > ax + 0.08) _last_directional_anim_suffix = d.y > 0 ? "front" : "back";
    else if (ax > 0.04) _last_directional_anim_suffix = d.x > 0 ? "right" : "left";
    return _last_directional_anim_suffix;
}

double Enemy::_get_animation_cycle_ratio() const {
    const eng::AnimatedSprite2D* spr = get_sprite();
    return spr ? _cycle_ratio_of(*spr) : 0.0;
}

double Enemy::_cycle_ratio_of(const eng::AnimatedSprite2D& spr) {
    if (!spr.get_sprite_frames()) return 0.0;
    int n = spr.get_sprite_frames()->get_frame_count(spr.get_animation());
    if (n <= 0) return 0.0;
    // Frame 2 of 4, half played, gives 2.5 / 4 = 0.625. Taking off the whole part turns a full 1.0
    // back into 0.
    double r = (spr.get_frame() + spr.get_frame_progress()) / n;
    r -= std::floor(r);
    return r;
}

double Enemy::_sample_loop_profile(const std::vector<double>& p, double ratio) {
    if (p.empty()) return 0.0;
    if (p.size() == 1) return p[0];
    size_t n = p.size();
    // Reads the profile as a closed loop. With four values a ratio of 0.9 gives s = 3.6, a blend
    // of 40 percent of the last value and 60 percent of the first. The cap just under 1 keeps s
    // below n, and a ratio that is not finite counts as 0.
    double s = std::clamp(std::isfinite(ratio) ? ratio : 0.0, 0.0, 0.9999) * double(n);
    size_t base = size_t(std::floor(s)) % n, next = (base + 1) % n;
    double f = s - std::floor(s);
    return p[base] + (p[next] - p[base]) * f;
}

// ---------------------------------------------------------------- visual configuration

bool Enemy::_is_route_anchored() const {
    // Such enemies get GOLEM_GROUND_OFFSET added to their sprite offset and are not pushed forward
    // by hops.
    return kind().body == EnemyKind::Body::STONE || _type_def().look.anchor_to_golem_path;
}

void Enemy::_sync_visual_config() {
    eng::AnimatedSprite2D* spr = get_sprite();
    if (!spr) return;
    const EnemyLookDef& look = _type_def().look;
    // A developer override replaces the look's own value; the ground offset and the common scale
    // are applied to either.
    eng::Vector2 s = _debug_sprite_scale_override.value_or(look.sprite_scale);
    eng::Vector2 o = _debug_sprite_offset_override.value_or(look.sprite_offset);
    if (_is_route_anchored()) o = o + GOLEM_GROUND_OFFSET;
    _base_scale = s * VISUAL_SCALE_MULT;
    _base_sprite_offset = o * VISUAL_SCALE_MULT;
    spr->set_scale(_base_scale);
    // Uses the bob and forward shift left by the last _update_visuals, so that a change of
    // settings between frames does not make the sprite jump.
    eng::Vector2 p = _base_sprite_offset + _current_visual_forward + eng::Vector2(0, _current_visual_bob);
    spr->position = {std::round(p.x), std::round(p.y)};
    _place_burn_flames();
    _sync_fire_overlay_fx();
}

void Enemy::apply_debug_visual_overrides(const eng::Vector2& sprite_offset, const eng::Vector2& sprite_scale,
                                         const eng::Vector2& shadow_offset, const eng::Vector2& shadow_scale,
                                         std::optional<eng::Vector2> fire_overlay_offset,
                                         std::optional<eng::Vector2> fire_overlay_scale) {
    _debug_sprite_offset_override = sprite_offset;
    _debug_sprite_scale_override = sprite_scale;
    _debug_shadow_offset_override = shadow_offset;
    _debug_shadow_scale_override = shadow_scale;
    // The two fire values are optional: leaving one out clears an earlier override.
    _debug_fire_overlay_offset_override = fire_overlay_offset;
    _debug_fire_overlay_scale_override = fire_overlay_scale;
    _sync_visual_config();
    queue_redraw();
}

void Enemy::clear_debug_visual_overrides() {
    _debug_sprite_offset_override.reset();
    _debug_sprite_scale_override.reset();
    _debug_shadow_offset_override.reset();
    _debug_shadow_scale_override.reset();
    _debug_fire_overlay_offset_override.reset();
    _debug_fire_overlay_scale_override.reset();
    // Runs after all the resets, so the look's own scale and offset are back at once and not only
    // at the next set-up.
    _sync_visual_config();
    queue_redraw();
}

eng::Vector2 Enemy::_get_current_frame_size() const {
    const eng::AnimatedSprite2D* spr = get_sprite();
    return spr ? _frame_size_of(*spr) : eng::Vector2(72, 72);
}

eng::Vector2 Enemy::_frame_size_of(const eng::AnimatedSprite2D& spr) {
    const eng::SpriteFrame* f = spr.get_current_frame();
    if (!f) return {72, 72};
    eng::Vector2 s = f->size();
    // A size of zero in either direction is replaced too, so callers can divide by the result.
    return s.x > 0 && s.y > 0 ? s : eng::Vector2(72, 72);
}

// ---------------------------------------------------------------- per-frame pose

void Enemy::_update_visuals() {
    eng::AnimatedSprite2D* spr = get_sprite();
    if (!spr) return;
    const EnemyLookDef& look = _type_def().look;
    const bool golem = kind().body == EnemyKind::Body::STONE;
    const bool directional = look.has_directional_anims;
    const bool hop = look.hop_motion;
    const double m = get_speed_factor();
    // Strength of the motion: 0.75 at half speed, capped at 1.18 at full speed, and 0.28 when the
    // factor is 0. Frozen enemies get exactly 0, which stills every term multiplied by k.
    const double k = is_frozen() ? 0.0 : std::clamp(0.28 + 0.94 * m, 0.18, 1.18);
    // The phase shifts the waves, so that enemies with different phases do not sway in step.
    const double t = _visual_time, phi = _trail_phase;
    const bool walking = _is_moving();

    // The sprite and the bar are children: none goes away while this frame's update runs.
    EnemyHpBar* bar = get_hp_bar();
    if (bar) {
        // _draw works out its ratio from these two, while update_look below colours by
        // get_hp_ratio. Both have to describe the same hit points for the bar to be drawn as one
        // quad.
        bar->max_value = max_hp;
        bar->value = hp;
    }
    // Directional art has its own left and right views, so only other art is mirrored.
    spr->flip_h = directional ? false : !facing_right;

    double bob = 0.0, lean = 0.0;
    eng::Vector2 forward, sway;
    if (!golem) {
        const double bob_amp = look.move_bob_amp;
        if (hop && walking) {
            // Tied to the animation cycle, so that the height of the hop follows the frame on
            // show.
            double c = _cycle_ratio_of(*spr);
            const std::vector<double>& hp_prof = look.frame_hop_profile;
            const std::vector<double>& fw_prof = look.frame_forward_profile;
            double h;
            if (hp_prof.size() >= 2) h = _sample_loop_profile(hp_prof, c);
            else {
                double w = 0.5 + 0.5 * std::sin(t * look.hop_rate + 0.35 * phi);
                // Smoothstep flattens the wave at both ends: 0.25 becomes about 0.16 and 0.5 stays
                // 0.5.
                h = w * w * (3.0 - 2.0 * w);
            }
            // Up is negative y, so a hop height of 1 with amplitude 10 and k = 1 lifts the sprite
            // by 10 px, with a slow drift of at most 0.18 px on top.
            bob = -h * bob_amp * k + std::sin(t * (1.6 + 1.1 * k) + phi) * (0.1 + 0.08 * k);
            // A look without a forward profile moves forward along with its height.
            double fp = fw_prof.size() <= 1 ? h : _sample_loop_profile(fw_prof, c);
            eng::Vector2 dir = move_direction.x * move_direction.x + move_direction.y * move_direction.y <= 0.0001
                                   ? eng::Vector2(1, 0)
                                   : move_direction;
            if (!_is_route_anchored()) forward = dir * (fp * look.hop_forward_amount * k);
        } else {
            bob = walking ? std::sin(t * (3.0 + 2.0 * k)) * bob_amp * k
                          : std::sin(t * 2.4) * look.idle_bob_amp;
            if (walking) {
                // The floor of 0.55 keeps the rhythm of slow walkers from dragging; the width of
                // their sway still shrinks with k.
                double kp = std::clamp(k, 0.55, 1.0);
                double amount = std::sin(t * look.walk_sway_rate * kp + phi) * look.walk_sway_amp * k;
                eng::Vector2 dir = move_direction;
                double len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
                // The direction turned by a quarter and scaled to length 1: (1, 0) gives (0, 1). A
                // direction too short to divide by falls back to the vertical.
                eng::Vector2 side = len > 1e-6 ? eng::Vector2(-dir.y / len, dir.x / len) : eng::Vector2(0, 1);
                sway = side * amount;
            }
        }
        if (walking) lean = look.walk_lean_amp.value_or(hop ? 0.012 : 0.05) * k * std::sin(t * (3.2 + 2.8 * k) + phi);
    }
    // Kept in members so that _sync_visual_config can place the sprite the same way between
    // frames.
    _current_visual_bob = bob;
    _current_visual_forward = forward + sway;
    eng::Vector2 p = _base_sprite_offset + _current_visual_forward + eng::Vector2(0, bob);
    // Whole pixels only; the unrounded bob and shift stay in the members, so the rounding does not
    // add up.
    spr->position = {std::round(p.x), std::round(p.y)};

    // A developer tool may keep the flames on without a burn.
    _show_burn_flames(has_burn() || _fire_wrap_requested);
    // The overlay, the bar and the tints follow once the sprite has this frame's position.
    _sync_fire_overlay_fx(*spr);
    if (bar) _anchor_hp_bar(*bar, *spr);
    _apply_status_tints(*spr);

    if (golem) {
        // Stone bodies neither breathe, lean nor swell on a hit; both values are set every frame.
        spr->set_scale(_base_scale);
        spr->set_rotation(0.0);
    } else {
        // Share by which the body breathes: 2.2 percent for a walker at full speed, 1.2 for a
        // hopper, and 0.35 of that base when frozen.
        double b = (hop ? 0.012 : 0.022) * (is_frozen() ? 0.35 : 0.55 + 0.45 * std::clamp(m, 0.45, 1.0));
        spr->set_scale(_base_scale * (1.0 + b * std::sin(t * (1.8 + 1.2 * k)) + 0.05 * _hit_flash));
        double turn = 0.0;
        // Only a mainly vertical heading turns the sprite, by a quarter down or up; sideways
        // headings are left to flip_h.
        if (look.rotate_with_path && std::fabs(move_direction.y) > std::fabs(move_direction.x))
            turn = move_direction.y >= 0 ? eng::PI / 2 : -eng::PI / 2;
        // The lean changes sign with the facing, so that it mirrors together with the picture.
        spr->set_rotation(turn + (facing_right ? -lean : lean));
    }
    if (bar) bar->update_look(get_hp_ratio(), t, phi, _hit_flash);
    queue_redraw();
}

}  // namespace game
