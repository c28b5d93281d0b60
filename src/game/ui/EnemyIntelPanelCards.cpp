// The intel panel's cards: one per enemy type, with its picture (or initial), name, badges and
// weakness chips; and the picture lookup under the enemy picture folder of the data folder.
#include <algorithm>
#include <cctype>

#include "engine/core/OS.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/HFlowContainer.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/entities/BossDorazuv.hpp"
#include "game/services/AssetPaths.hpp"
#include "game/services/GameData.hpp"
#include "game/ui/EnemyIntelPanel.hpp"
#include "game/services/EnemyTypeDef.hpp"

namespace game {

using eng::Color;
using eng::Vector2;

namespace {

// File and folder names are appended to this without a separator, so it has to end in one.
const char* ART_DIR = AssetPaths::CHARACTER_ART_DIR.path();

// Takes one radius for the top pair of corners and one for the bottom pair. Content margins are
// left to the caller, as badge, chip, card and picture frame each use their own.
std::shared_ptr<eng::StyleBoxFlat> rounded_box(const Color& bg, double border, const Color& border_color,
                                               double r_top, double r_bottom) {
    auto box = eng::StyleBoxFlat::make(bg);
    box->set_border_width_all(border);
    box->set_border_color(border_color);
    box->set_corner_radius(0, r_top);
    box->set_corner_radius(1, r_top);
    box->set_corner_radius(2, r_bottom);
    box->set_corner_radius(3, r_bottom);
    return box;
}

std::unique_ptr<eng::Label> make_label(const std::string& name, const std::string& text, int size,
                                       const Color& color) {
    auto label = std::make_unique<eng::Label>(name, text);
    label->set_label_settings(eng::LabelSettings::make(size, color));
    label->set_mouse_filter(eng::MouseFilter::Ignore);
    return label;
}

// The first character of a UTF-8 text (a whole code point), "?" for an empty one.
std::string first_character(const std::string& text) {
    if (text.empty()) return "?";
    const unsigned char lead = text[0];
    // The lead byte tells the length of the character: "É" starts with 0xC3, whose top three bits
    // are 110, so two bytes are taken. A byte that cannot start a character counts as one.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A text cut off in the middle of a character has fewer bytes than its lead byte promises.
    len = std::min(len, text.size());
    std::string out = text.substr(0, len);
    // Only single bytes are raised to upper case; toupper works on one byte and would not handle a
    // longer sequence.
    if (len == 1) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// Letter case is ignored, so "walk.PNG" passes. Names under four characters are refused first,
// since the substr start would otherwise wrap below zero.
bool ends_with_png(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".png";
}

// Turns a placeholder or a picture without area into null, so the lookups below can treat "loaded
// but useless" like "not found" and go on to the next candidate.
eng::TextureRef usable(eng::TextureRef tex) {
    if (!tex || tex->is_placeholder() || tex->width() <= 0 || tex->height() <= 0) return nullptr;
    return tex;
}

}  // namespace

// The accent colours the border at full strength and the background at 0.18, so the light text
// stays readable on any accent.
std::unique_ptr<eng::Control> EnemyIntelPanel::_build_badge(const std::string& text, const Color& accent) {
    auto badge = std::make_unique<eng::PanelContainer>("Badge");
    auto box = rounded_box(accent.with_alpha(0.18), 1, accent, 12, 12);
    box->set_content_margin(0, 10);
    box->set_content_margin(2, 10);
    box->set_content_margin(1, 4);
    box->set_content_margin(3, 4);
    badge->add_theme_stylebox_override("panel", box);
    badge->set_mouse_filter(eng::MouseFilter::Ignore);
    // Keeps the badge at its own height, centred in the name row, instead of stretching to the
    // taller name label.
    badge->set_v_size_flags(eng::SizeFlags::SHRINK_CENTER);
    badge->add_child(make_label("Text", text, 12, Color::from_hex("FFF6EA")));
    return badge;
}

std::unique_ptr<eng::Control> EnemyIntelPanel::_build_weakness_chip(const std::string& element_id) const {
    // Defaults for an element without a definition: this colour and the id with a capital first
    // letter, so "fire" reads "Fire". An empty id skips that step, as it has no first letter.
    Color accent = Color::from_hex("5C8A2A");
    std::string name;
    if (!element_id.empty()) {
        name = element_id;
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    }
    if (GameData* gd = game_data()) {
        const ElementDef def = gd->get_element_def(element_id);
        // Colour and name are replaced independently; a definition with only one of them keeps the
        // default for the other.
        accent = def.color.value_or(accent);
        if (def.name && !def.name->empty()) name = *def.name;
    }
    auto chip = std::make_unique<eng::PanelContainer>("Chip");
    auto box = rounded_box(accent.with_alpha(0.22), 1, accent.with_alpha(0.98), 14, 14);
    box->set_content_margin(0, 10);
    box->set_content_margin(2, 10);
    box->set_content_margin(1, 6);
    box->set_content_margin(3, 6);
    chip->add_theme_stylebox_override("panel", box);
    chip->set_mouse_filter(eng::MouseFilter::Ignore);
    chip->add_child(make_label("Text", name, 14, Color::from_hex("FFF6EA")));
    return chip;
}

std::unique_ptr<eng::Control> EnemyIntelPanel::_build_enemy_card(const std::string& enemy_id, int wave_count) const {
    GameData* gd = game_data();
    // Copied, so the card does not depend on the shared definition while it is built. Without
    // GameData, a definition made from the id alone stands in.
    const EnemyTypeDef def = gd ? *gd->get_enemy_type_def(enemy_id) : EnemyTypeDef::from(enemy_id, {});
    std::string name = def.name;
    // The name is also the source of the initial below, so the id takes over here and serves both.
    if (name.empty()) name = enemy_id;
    const Color border = def.look.color.value_or(Color::from_hex("75A0B7"));

    auto card = std::make_unique<eng::PanelContainer>("Card_" + enemy_id);
    auto box = rounded_box(Color(0.08, 0.11, 0.15, 0.92), 2, border, 20, 18);
    box->set_shadow_color(Color(0, 0, 0, 0.28));
    box->set_shadow_size(12);
    box->set_content_margin(0, 16);
    box->set_content_margin(1, 14);
    box->set_content_margin(2, 16);
    box->set_content_margin(3, 14);
    card->add_theme_stylebox_override("panel", box);
    card->set_custom_minimum_size(CARD_MIN_SIZE);
    // Lets the cards share the width of their grid columns rather than shrink to their content.
    card->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    card->set_mouse_filter(eng::MouseFilter::Ignore);

    auto* row = card->add_child(std::make_unique<eng::HBoxContainer>("Row"));
    row->add_theme_constant_override("separation", 16);
    row->set_mouse_filter(eng::MouseFilter::Ignore);

    // Picture frame: the enemy's picture, or its initial when none is found.
    auto* frame = row->add_child(std::make_unique<eng::PanelContainer>("PreviewFrame"));
    auto frame_box = rounded_box(Color(0.05, 0.07, 0.10, 0.92), 2, Color(1, 1, 1, 0.08), 18, 18);
    frame_box->set_content_margin_all(8);
    frame->add_theme_stylebox_override("panel", frame_box);
    // The frame has the same size with a picture or an initial, so cards line up. The content
    // needs 176 px plus 8 px on each side, 192 in all, which fits in 208.
    frame->set_custom_minimum_size(ENEMY_PREVIEW_FRAME_SIZE);
    frame->set_v_size_flags(eng::SizeFlags::SHRINK_CENTER);
    frame->set_mouse_filter(eng::MouseFilter::Ignore);
    if (eng::TextureRef tex = _load_enemy_preview_texture(enemy_id)) {
        auto* pic = frame->add_child(std::make_unique<eng::TextureRect>("Preview"));
        // The texture's own pixel size must not count towards the layout, or a large picture would
        // widen the card; the minimum size below decides instead, and the aspect ratio is kept
        // inside it.
        pic->set_expand_mode(eng::ExpandMode::IgnoreSize);
        pic->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
        pic->set_texture(tex);
        pic->set_custom_minimum_size(ENEMY_PREVIEW_SIZE);
        pic->set_mouse_filter(eng::MouseFilter::Ignore);
    } else {
        auto initial = make_label("Initial", first_character(name), 84, Color::from_hex("FFF2CB"));
        initial->set_horizontal_alignment(eng::HAlign::Center);
        initial->set_vertical_alignment(eng::VAlign::Center);
        // The same area as a picture takes, so the letter sits in the middle of the frame.
        initial->set_custom_minimum_size(ENEMY_PREVIEW_SIZE);
        frame->add_child(std::move(initial));
    }

    auto* column = row->add_child(std::make_unique<eng::VBoxContainer>("Text"));
    column->add_theme_constant_override("separation", 10);
    column->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    column->set_mouse_filter(eng::MouseFilter::Ignore);

    auto* name_row = column->add_child(std::make_unique<eng::HBoxContainer>("NameRow"));
    name_row->add_theme_constant_override("separation", 10);
    name_row->set_mouse_filter(eng::MouseFilter::Ignore);
    auto* name_label = name_row->add_child(make_label("Name", name, 24, Color::from_hex("FFF2CB")));
    // The name takes the spare width, which pushes the badges to the right end of the row.
    name_label->set_h_size_flags(eng::SizeFlags::EXPAND_FILL);
    // Shows at least 1, whatever count is passed in.
    name_row->add_child(_build_badge("Oleadas: " + std::to_string(std::max(1, wave_count)), Color::from_hex("46D0FF")));
    if (def.is_boss)
        name_row->add_child(_build_badge("Boss", Color::from_hex("B95CFF")));

    column->add_child(make_label("WeakLabel", "Debil a", 15, Color::from_hex("D7E3EA")));
    // A flow container moves chips that do not fit onto a new line, so many weaknesses make the
    // card taller rather than wider.
    auto* chips = column->add_child(std::make_unique<eng::HFlowContainer>("Weaknesses"));
    chips->add_theme_constant_override("h_separation", 8);
    chips->add_theme_constant_override("v_separation", 8);
    chips->set_mouse_filter(eng::MouseFilter::Ignore);
    if (GameData* gd = game_data())
        for (const std::string& element : gd->get_enemy_weakness_elements(enemy_id))
            chips->add_child(_build_weakness_chip(element));
    return card;
}

// ---------------------------------------------------------------- pictures

eng::TextureRef EnemyIntelPanel::_load_texture_fallback(const std::string& sprite_name) {
    // An empty name would otherwise look for files called just ".png", ".webp" or ".gif".
    if (sprite_name.empty()) return nullptr;
    for (const char* ext : {"png", "webp", "gif"}) {
        const std::string path = std::string(ART_DIR) + sprite_name + "." + ext;
        // The first extension with a usable picture wins, so png comes before webp and webp before
        // gif. A file that exists but cannot be used does not end the search.
        if (!eng::TextureCache::exists(path)) continue;
        if (eng::TextureRef tex = usable(eng::TextureCache::try_load(path))) return tex;
    }
    return nullptr;
}

eng::TextureRef EnemyIntelPanel::_load_first_png_from_dir(const std::string& dir_path) {
    const std::string abs = eng::OS::globalize_path("res://" + dir_path);
    // An empty path would stand for the resource root, so it is refused before anything is listed.
    if (dir_path.empty() || !eng::OS::dir_exists(abs)) return nullptr;
    std::vector<std::string> names;
    for (const std::string& entry : eng::OS::list_dir(abs)) {
        // A folder can also have a name ending in ".png"; such entries are left out.
        if (!ends_with_png(entry) || eng::OS::dir_exists(abs + "/" + entry)) continue;
        names.push_back(entry);
    }
    // Sorting makes the choice independent of the order in which the folder is listed. Digits are
    // compared one by one, so "walk_10.png" comes before "walk_2.png".
    std::sort(names.begin(), names.end());  // plain character order
    for (const std::string& entry : names)
        if (eng::TextureRef tex = usable(eng::TextureCache::try_load(abs + "/" + entry))) return tex;
    return nullptr;
}

// Goes from the most specific picture to the most general: the single image if preferred, the
// animation folder, the "_frames" folder, the single image again, then the boss sheet. Null makes
// the card draw the initial.
eng::TextureRef EnemyIntelPanel::_load_enemy_preview_texture(const std::string& enemy_id) const {
    GameData* gd = game_data();
    if (!gd) return nullptr;
    if (!gd->ENEMY_TYPES().get(enemy_id).is_dict()) return nullptr;
    // Held for the rest of the method, because look, sprite and anims below are references into
    // this object.
    const std::shared_ptr<const EnemyTypeDef> type = gd->get_enemy_type_def(enemy_id);
    const EnemyLookDef& look = type->look;
    const std::string& sprite = look.sprite;

    if (look.prefer_texture)
        if (eng::TextureRef tex = _load_texture_fallback(sprite)) return tex;

    const eng::Dictionary& anims = look.directional_runtime_anims;
    if (!anims.empty()) {
        std::string folder = anims.get_string("walk_front");
        // Without a front walk the first entry of the table serves; the check above guarantees
        // there is one.
        if (folder.empty()) folder = anims.begin()->second.as_string();
        // An empty folder name would list the picture folder itself; skip it.
        if (!folder.empty())
            if (eng::TextureRef tex = _load_first_png_from_dir(std::string(ART_DIR) + folder)) return tex;
    }
    if (!sprite.empty())
        if (eng::TextureRef tex = _load_first_png_from_dir(std::string(ART_DIR) + sprite + "_frames"))
            return tex;
    // Reached by types that do not prefer the single image, or whose earlier tries found nothing
    // usable.
    if (eng::TextureRef tex = _load_texture_fallback(sprite)) return tex;
    // Only kinds marked with boss_preview may use this sheet, so an ordinary enemy without a
    // picture gets its initial and not the boss's image.
    if (gd->get_enemy_kind(enemy_id)->boss_preview && eng::TextureCache::exists(BossDorazuv::BOSS_SPRITESHEET_PATH))
        if (eng::TextureRef tex = usable(eng::TextureCache::try_load(BossDorazuv::BOSS_SPRITESHEET_PATH))) return tex;
    return nullptr;
}

}  // namespace game
