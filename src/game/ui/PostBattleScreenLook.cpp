// PostBattleScreen: theme and styles, the pictures (battlefield, shield, card icons), the screen's
// own drawing (edge bands, glow, rising sparks), the continuous motion and the intro. Victory is
// gold, defeat red. Painted stand-ins replace the frame, shield and battlefield pictures when the
// packaged art is missing.
#include <algorithm>
#include <cmath>

#include "engine/core/RandomNumberGenerator.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/render/Image.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelContainer.hpp"
#include "engine/ui/StyleBoxFlat.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/services/AssetPaths.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/ui/ControlLook.hpp"
#include "game/ui/PostBattleScreen.hpp"

namespace game {

using eng::Canvas;
using eng::Color;
using eng::Control;
using eng::PI;
using eng::Rect2;
using eng::Vector2;
using eng::fposmod;

namespace {

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures

void PostBattleScreen::_ensure_battlefield_background() {
    // The node is looked up by name before one is made, so a second call dresses the same child
    // again instead of stacking another picture on top.
    auto* field = get_node_as<eng::TextureRect>("Battlefield");
    if (!field) {
        auto made = std::make_unique<eng::TextureRect>("Battlefield");
        field = made.get();
        add_child(std::move(made));
        // A new node lands at the end of the child list, where it would cover the screen. Index 0
        // makes it the first child, behind its siblings.
        move_child(field, 0);
    }
    fill_parent_ignoring_pointer(field);
    field->set_expand_mode(eng::ExpandMode::IgnoreSize);
    field->set_stretch_mode(eng::StretchMode::KeepAspectCovered);
    set_alpha(field, 0.96);
    eng::TextureRef tex;
    // The run state may be null, for example when the screen is opened without a run. World 1 then
    // stands in for the world number.
    const RunState* rs = _run_state();
    if (GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr) {
        // An empty path and a picture that fails to load end the same way: tex stays null and the
        // next source is tried. The order is the world's own picture, then the shared battlefield,
        // then the painted one.
        const std::string& path = gd->get_world_def(rs ? rs->world : 1).battle_texture;
        if (!path.empty()) tex = eng::TextureCache::try_load(path);
    }
    if (!tex) tex = eng::TextureCache::try_load(AssetPaths::BATTLEFIELD.res());
    // Either a texture or a draw callback is set, not both. The callback may hold raw pointers
    // because the field owns it and the screen owns the field. It asks for the size at each draw,
    // so the painting follows a resize.
    if (tex) field->set_texture(tex);
    else field->draw_callback = [this, field](Canvas& c) { paint_placeholder_battlefield(c, field->get_size()); };
}

// Ends in one of two looks. With gems only, the seal stays visible and the gems are laid on it.
// With the shield picture, or with neither picture, a separate VictoryShield node takes over and
// the seal is hidden.
void PostBattleScreen::_setup_main_seal_art() {
    eng::TextureRef tex = eng::TextureCache::try_load(is_defeat() ? DEFEAT_SHIELD_PATH : VICTORY_SHIELD_PATH);
    // Without the shield picture the packaged gems dress the seal; only without both does the
    // painted shield stand in.
    if (!tex) {
        if (eng::TextureRef gems = eng::TextureCache::try_load(UI_GEMS_PATH)) {
            _setup_seal_gems(gems);
            return;
        }
    }
    auto* shield = get_node_as<eng::TextureRect>("VictoryShield");
    if (!shield) shield = add_child(std::make_unique<eng::TextureRect>("VictoryShield"));
    // The raised z index draws the shield above its siblings, whatever its place in the child
    // list. Ignoring the mouse keeps it from swallowing clicks meant for the buttons underneath.
    shield->set_z_index(6);
    shield->set_mouse_filter(eng::MouseFilter::Ignore);
    shield->set_expand_mode(eng::ExpandMode::IgnoreSize);
    shield->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
    if (tex) shield->set_texture(tex);
    else shield->draw_callback = [this, shield](Canvas& c) { paint_placeholder_shield(c, shield->get_size()); };
    const std::string seal = "CenterWrap/ContentRoot/Margin/VBox/SealWrap";
    // The side and top gems are hidden one by one as well as through their wrap, so showing the
    // wrap again would not bring them back beside the shield.
    if (Control* wrap = _ctl(seal.c_str())) {
        wrap->hide();
        for (const char* gem : {"SealGemLeft", "SealGemRight", "SealGemTop"})
            if (auto* g = wrap->get_node_as<eng::CanvasItem>(gem)) g->hide();
    }
    if (auto* l = get_node_as<eng::CanvasItem>(seal + "/MainSeal/SealMargin/MainSealLabel")) l->hide();
    // Fully transparent, so the round plate cannot show behind the shield. _apply_theme writes the
    // same override on MainSeal with visible colours, so whichever of the two runs last decides
    // how the plate looks.
    if (auto* box = get_node_as<eng::PanelContainer>(seal + "/MainSeal"))
        box->add_theme_stylebox_override("panel", framed_box(Color(0, 0, 0, 0), 0, Color(0, 0, 0, 0), 84));
    // The shield is put in place before it joins the floating list. For this node _process reads
    // _shield_base afresh on each frame, so later changes of that base are followed and the copy
    // stored in the entry is not used.
    _update_center_shield_position();
    _floating.push_back({eng::NodeRef<Control>(shield), _shield_base, 5.0, 1.2});
}

// Cuts one cell per gem out of the sheet and shows each as its own picture. The result decides
// which cell is cut, while place, size and motion are the same for victory and defeat.
void PostBattleScreen::_setup_seal_gems(const eng::TextureRef& sheet) {
    struct Gem {
        const char* name;
        const char* parent;
        Vector2 size, pos, victory_cell, defeat_cell;
        double alpha, amplitude, speed;
    };
    // The positions are measured in the parent and share the vertical axis x = 84, the middle of a
    // 168 wide seal: the large gem has 33 + 102 / 2 = 84, the top one 65 + 38 / 2 = 84. The left
    // gem starts 16 from one side, and the right one ends at 104 + 48 = 152, 16 from the other.
    const Gem gems[] = {
        {"SealGem", "SealWrap/MainSeal", {102, 118}, {33, 18}, {432, 0}, {576, 768}, 0.96, 0, 0},
        {"SealGemLeft", "SealWrap", {48, 58}, {16, 84}, {0, 0}, {1152, 384}, 0.84, 6, 1.7},
        {"SealGemRight", "SealWrap", {48, 58}, {104, 84}, {1008, 0}, {1152, 0}, 0.84, 6, 1.35},
        {"SealGemTop", "SealWrap", {38, 46}, {65, 10}, {288, 576}, {288, 576}, 0.72, 4, 1.95},
    };
    const std::string col = "CenterWrap/ContentRoot/Margin/VBox/";
    for (const Gem& g : gems) {
        Control* parent = _ctl((col + g.parent).c_str());
        // A scene without this parent loses only the gems that belong to it; the others are still
        // placed.
        if (!parent) continue;
        auto* pic = parent->get_node_as<eng::TextureRect>(g.name);
        if (!pic) pic = parent->add_child(std::make_unique<eng::TextureRect>(g.name));
        pic->set_mouse_filter(eng::MouseFilter::Ignore);
        pic->set_expand_mode(eng::ExpandMode::IgnoreSize);
        pic->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
        const Vector2 cell = is_defeat() ? g.defeat_cell : g.victory_cell;
        // The key joins the sheet's path and the cell's corner, ending in "#432,0" for instance,
        // so different cells get different entries. The cell size is not part of the key, which
        // holds as long as it is one constant for the whole sheet.
        eng::TextureRef tex = eng::TextureCache::generated(
            std::string(UI_GEMS_PATH) + "#" + std::to_string(int(cell.x)) + "," + std::to_string(int(cell.y)),
            [sheet, cell] {
                // The builder keeps its own reference to the sheet, so the source pixels stay
                // loaded while it copies. A cell's corner plus GEMS_CELL_SIZE has to stay inside
                // the sheet; keep to that when changing the table.
                eng::Image out(int(GEMS_CELL_SIZE.x), int(GEMS_CELL_SIZE.y));
                const eng::Image& src = sheet->image();
                for (int y = 0; y < out.height(); ++y)
                    for (int x = 0; x < out.width(); ++x) out.set_pixel(x, y, src.get_pixel(int(cell.x) + x, int(cell.y) + y));
                return out;
            });
        pic->set_texture(tex);
        pic->set_custom_minimum_size(g.size);
        pic->set_size(g.size);
        pic->set_position(g.pos);
        set_alpha(pic, g.alpha);
        // An amplitude of 0 keeps the large gem still and out of the list. The others hand over
        // the position set just above, because _process writes base plus offset and would make
        // them jump if the two differed.
        if (g.amplitude > 0) _floating.push_back({eng::NodeRef<Control>(pic), g.pos, g.amplitude, g.speed});
    }
}

// Puts an icon at the top of each reward card. An existing icon node is reused, so a repeated call
// does not add a second one.
void PostBattleScreen::_apply_reused_art() {
    struct Icon {
        const char* card;
        const char* name;
        const char* path;
        Vector2 size;
    };
    const std::string col = "CenterWrap/ContentRoot/Margin/VBox/RewardsRowWrap/Rewards/";
    const Icon icons[] = {{"LivesReward", "LifeIcon", HEART_ICON_PATH, {42, 42}},
                          {"GoldReward", "GoldIcon", AssetPaths::GOLD_CHEST_ICON.res(), {46, 42}},
                          {"DiamondRewardFloating", "DiamondIcon", AssetPaths::DIAMOND_ICON.res(), {42, 42}}};
    for (const Icon& icon : icons) {
        // The diamond card hangs directly under ContentRoot and not in the rewards row, so its
        // path cannot be built from the row's prefix.
        const std::string card = std::string(icon.card) == "DiamondRewardFloating"
                                     ? "CenterWrap/ContentRoot/DiamondRewardFloating"
                                     : col + icon.card;
        auto* box = get_node_as<eng::VBoxContainer>(card + "/CardMargin/VBox");
        if (!box) continue;
        auto* pic = box->get_node_as<eng::TextureRect>(icon.name);
        eng::TextureRef tex = eng::TextureCache::try_load(icon.path);
        // Without its picture a card shows just its texts: an icon node that is already there is
        // hidden, and none is made, so no empty gap is reserved above the caption.
        if (!tex) {
            if (pic) pic->hide();
            continue;
        }
        if (!pic) {
            pic = box->add_child(std::make_unique<eng::TextureRect>(icon.name));
            // The box stacks its children from top to bottom, so index 0 puts the icon above
            // caption and value.
            box->move_child(pic, 0);
        }
        pic->set_mouse_filter(eng::MouseFilter::Ignore);
        pic->set_expand_mode(eng::ExpandMode::IgnoreSize);
        pic->set_stretch_mode(eng::StretchMode::KeepAspectCentered);
        pic->set_custom_minimum_size(icon.size);
        pic->set_texture(tex);
        set_alpha(pic, 0.98);
    }
}

// ---------------------------------------------------------------------------------------------
// Theme

void PostBattleScreen::_apply_theme() {
    // All sizes below are derived from this one scale, and the accent colours from the result. A
    // change of either therefore needs this method to run again. Nodes that the scene lacks are
    // mostly skipped one by one, so a partial tree still gets themed.
    const double s = ui_scale();
    const bool defeat = is_defeat();
    const Color a = accent(), soft = soft_accent();
    if (auto* r = get_node_as<eng::ColorRect>("Backdrop"))
        r->set_color(defeat ? Color(0.12, 0.03, 0.03, 0.58) : Color(0.03, 0.07, 0.04, 0.56));
    // This is the rectangle's own colour. The pulse in _process works on the opacity of the node
    // instead, so the two can be tuned apart.
    if (auto* r = get_node_as<eng::ColorRect>("Aura")) r->set_color(a.with_alpha(0.16));
    if (Control* panel = _ctl("CenterWrap/Panel"))
        panel->add_theme_stylebox_override(
            "panel", framed_box(defeat ? Color(0.09, 0.05, 0.05, 0.44) : Color(0.03, 0.06, 0.04, 0.42), 0,
                               Color(0, 0, 0, 0), 22));
    const std::string col = "CenterWrap/ContentRoot/Margin/VBox/";
    // The corner radius of 84 is half of the seal's 168 side, so the four corners meet and the
    // square panel shows as a disc. A larger seal would need a larger radius to stay round.
    if (Control* seal = _ctl((col + "SealWrap/MainSeal").c_str()))
        seal->add_theme_stylebox_override(
            "panel", framed_box(defeat ? Color(0.13, 0.06, 0.06, 0.74) : Color(0.1, 0.1, 0.06, 0.72), 3,
                               a.with_alpha(0.82), 84, a.with_alpha(0.22), 18));
    const std::string rewards = col + "RewardsRowWrap/Rewards/";
    const std::string cards[] = {rewards + "LivesReward", rewards + "GoldReward",
                                 "CenterWrap/ContentRoot/DiamondRewardFloating"};
    // All three cards get the same frame and text styles, wherever they sit in the tree. The
    // minimum size further down is given to the two cards of the row only.
    for (const std::string& card : cards) {
        Control* c = _ctl(card.c_str());
        if (!c) continue;
        c->add_theme_stylebox_override("panel", framed_box(Color(0.08, 0.1, 0.08, 0.52), 1, a.with_alpha(0.14), 16,
                                                          Color(0, 0, 0, 0.12), 6));
        // The scene's captions and the diamond card's own: small, plain, unoutlined.
        if (Control* cap = _ctl((card + "/CardMargin/VBox/Caption").c_str()))
            style_text(cap, DisplayProfile::scale_int(15, s, 11), Color::from_hex("F3E8C9").lerp(Color(0, 0, 0, 1), 0.12), 0,
                        Color(0, 0, 0, 0));
        style_text(_ctl((card + "/CardMargin/VBox/Value").c_str()), DisplayProfile::scale_int(24, s, 14), soft, 2,
                    Color(0.02, 0.03, 0.01, 0.95));
    }
    for (const char* card : {"LivesReward", "GoldReward"}) {
        // Rounded to whole pixels so that the card edges stay sharp. At a scale of 0.75 the
        // minimum becomes 135 by 47, from 135 and 46.5.
        if (Control* c = _ctl((rewards + card).c_str()))
            c->set_custom_minimum_size(Vector2(std::round(180 * s), std::round(62 * s)));
        if (Control* b = _ctl((rewards + card + "/CardMargin/VBox").c_str()))
            b->add_theme_constant_override("separation", DisplayProfile::scale_int(1, s, 1));
    }
    // The exported size is multiplied and rounded first and only then scaled for the display. The
    // four text lines below share the result, so they cannot drift apart in size.
    const int body = DisplayProfile::scale_int(static_cast<int>(std::lround(subtitle_font_size * body_text_scale_multiplier)), s, 14);
    for (const std::string& p : {col + "Header/TextWrap/SubtitleLabel", col + "WorldLabel", col + "SummaryLabel",
                                 col + "RewardTitleWrap/RewardTitle"})
        style_text(_ctl(p.c_str()), body, Color::from_hex("F3E8C9"), 2, Color(0.03, 0.04, 0.02, 0.9));
    style_text(_ctl((col + "SealWrap/MainSeal/SealMargin/MainSealLabel").c_str()), DisplayProfile::scale_int(76, s, 42),
                soft, 5, Color(0.05, 0.03, 0.02, 0.95));
    // The prefix ends in a slash, which is cut off here to address the VBox itself and not a child
    // of it.
    if (Control* v = _ctl(col.substr(0, col.size() - 1).c_str()))
        v->add_theme_constant_override("separation", DisplayProfile::scale_int(content_separation, s, 0));
    if (Control* h = _ctl((col + "Header").c_str())) h->add_theme_constant_override("separation", 0);
    if (Control* t = _ctl((col + "Header/TextWrap").c_str()))
        t->add_theme_constant_override("separation", DisplayProfile::scale_int(header_text_separation, s, 2));
    if (Control* r = _ctl((col + "RewardsRowWrap/Rewards").c_str()))
        r->add_theme_constant_override("separation", DisplayProfile::scale_int(8, s, 4));

    // Buttons: the first filled, the second outlined.
    const Vector2 min_size = DEFAULT_REWARD_BUTTON_SIZE * (reward_button_scale_multiplier * s);
    const int font = DisplayProfile::scale_int(static_cast<int>(std::lround(22 * reward_button_scale_multiplier)), s, 16);
    const int pad_x = DisplayProfile::scale_int(18, s, 10);  // pixels each side of the caption
    int index = 0;
    for (const char* name : {"PrimaryButton", "SecondaryButton"}) {
        auto* b = get_node_as<eng::Button>(col + "ButtonsRowWrap/Buttons/" + name);
        // The counter moves on before the null check. If the first button is missing, the second
        // one is still drawn as the outlined one.
        const bool filled = index++ == 0;
        if (!b) continue;
        b->set_focus_mode(eng::FocusMode::None);
        b->set_custom_minimum_size(Vector2(std::round(min_size.x), std::round(min_size.y)));
        b->add_theme_font_size_override("font_size", font);
        // The border keeps its width and colour through all states, so nothing shifts under the
        // pointer. Feedback comes from a stronger fill and a wider glow: 8 at rest, 12 on hover
        // and press.
        auto normal = framed_box(filled ? a.with_alpha(0.18) : Color(0, 0, 0, 0.18), 2, a.with_alpha(0.8), 16,
                                a.with_alpha(0.16), 8);
        auto hover = framed_box(filled ? a.with_alpha(0.28) : a.with_alpha(0.08), 2, a.with_alpha(0.8), 16,
                               a.with_alpha(0.28), 12);
        auto pressed = framed_box(a.with_alpha(0.36), 2, a.with_alpha(0.8), 16, a.with_alpha(0.28), 12);
        // Room between the caption and the border, so a long caption ("Tienda de mejoras") widens
        // the button instead of running into its frame.
        for (const auto& st : {normal, hover, pressed}) {
            // Sides 0 and 2 are left and right. The loop runs over copies of the handles, but they
            // point to the same boxes, so the margins reach the styles that are set on the button
            // below.
            st->set_content_margin(0, pad_x);
            st->set_content_margin(2, pad_x);
        }
        b->add_theme_stylebox_override("normal", normal);
        b->add_theme_stylebox_override("hover", hover);
        b->add_theme_stylebox_override("focus", hover);
        b->add_theme_stylebox_override("pressed", pressed);
        // Needed beside "pressed", since a button held down by the mouse is also hovered. Without
        // it the look could change back while the pointer rests on the button.
        b->add_theme_stylebox_override("hover_pressed", pressed);
        b->add_theme_color_override("font_color", Color::from_hex("FFF2CE"));
        b->add_theme_color_override("font_hover_color", Color(1, 1, 1, 1));
        b->add_theme_color_override("font_pressed_color", Color(1, 1, 1, 1));
        b->add_theme_color_override("font_hover_pressed_color", Color(1, 1, 1, 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Sparks, drawing and motion

void PostBattleScreen::_seed_sparks() {
    eng::RandomNumberGenerator rng;  // randomized: every start places its own sparks
    // Cleared first, so seeding again replaces the 28 sparks and does not add to them.
    _sparks.clear();
    for (int i = 0; i < 28; ++i) {
        Spark sp;
        // A spread over fixed coordinates, not over the current size. The height is wrapped to the
        // real screen when drawn; the x position is not, and stays within 12 pixels of the value
        // chosen here.
        sp.base = Vector2(rng.randf_range(90, 1450), rng.randf_range(80, 1040));
        sp.radius = rng.randf_range(1.8, 3.6);
        sp.alpha = rng.randf_range(0.08, 0.18);
        // Multiplied by 42 when drawn, so sparks climb between about 23 and 50 pixels a second.
        sp.speed = rng.randf_range(0.55, 1.2);
        sp.drift = rng.randf_range(0.7, 1.8);
        _sparks.push_back(sp);
    }
}

// Paints from _t and the seeded sparks and changes nothing, so it may run any number of times per
// frame. Order matters: bands first, then the glow, then the sparks on top.
void PostBattleScreen::_draw_screen(Canvas& c) const {
    const Vector2 size = get_size();
    // The base darkness of the edges. In defeat the top gets 0.28, the bottom 0.32 and the sides
    // 0.24. The strips overlap in the corners, which come out darker.
    const double a = is_defeat() ? 0.28 : 0.22;
    const Color acc = accent(), soft = soft_accent();
    c.draw_rect(Rect2(0, 0, size.x, 110), Color(0, 0, 0, a));
    c.draw_rect(Rect2(0, size.y - 160, size.x, 160), Color(0, 0, 0, a + 0.04));
    c.draw_rect(Rect2(0, 0, 150, size.y), Color(0, 0, 0, a - 0.04));
    c.draw_rect(Rect2(size.x - 150, 0, 150, size.y), Color(0, 0, 0, a - 0.04));
    if (const Control* panel = _ctl("CenterWrap/Panel")) {
        // The glow sits on the panel's middle axis, 16 percent down. A panel at (218, 262) sized
        // 1100 by 500 gives (768, 342). The position is relative to CenterWrap, so it fits the
        // screen only while that node starts at the screen's origin.
        const Vector2 p = panel->get_position() + Vector2(panel->get_size().x * 0.5, panel->get_size().y * 0.16);
        // The outer radius breathes between 158 and 182, the inner between 88 and 104. Their
        // different rates keep the two from pulsing in step.
        c.draw_circle(p, 170 + 12 * std::sin(1.4 * _t), acc.with_alpha(0.08));
        c.draw_circle(p, 96 + 8 * std::sin(1.1 * _t), soft.with_alpha(0.06));
    }
    for (const Spark& sp : _sparks) {
        // The starting height shifts the phase, so sparks with a similar drift do not sway side by
        // side in unison.
        const double x = sp.base.x + 12 * std::sin(_t * sp.drift + sp.base.y * 0.01);
        // The floor modulo stays positive however long the screen is open, so a spark leaving 80
        // pixels above the top comes back 80 below the bottom. With height 1080, base 80, speed 1
        // and 10 seconds: 80 - 420 = -340, wrapped at 1240 to 900, minus 80 gives 820.
        const double y = fposmod(sp.base.y - 42 * sp.speed * _t, size.y + 160) - 80;
        c.draw_circle(Vector2(x, y), sp.radius, soft.with_alpha(sp.alpha));
        c.draw_circle(Vector2(x, y - 1.5 * sp.radius), sp.radius * 0.45, Color(1, 1, 1, sp.alpha * 0.8));
    }
}

// Every motion here is computed from the total time and a fixed base, not added to the last
// frame's value, so uneven frame times cause no drift.
void PostBattleScreen::_process(double delta) {
    _t += delta;
    // The inner term runs from 0 to 1, so the opacity moves between 0.14 and 0.22.
    if (auto* aura = get_node_as<eng::CanvasItem>("Aura")) set_alpha(aura, 0.14 + 0.08 * (0.5 + 0.5 * std::sin(1.7 * _t)));
    // The intro owns the panel's opacity while it fades it in.
    if (!_intro_panel_alpha_held) set_alpha(get_node_as<eng::CanvasItem>("CenterWrap/Panel"), 0.98 + 0.02 * std::sin(0.9 * _t));
    for (Floating& f : _floating) {
        Control* n = f.node.get();
        // The reference yields null once its node is gone; the entry stays in the list and is
        // passed over.
        if (!n) continue;
        const Vector2 base = n->get_name() == "VictoryShield" ? _shield_base : f.base;
        n->set_position(base + Vector2(0, f.amplitude * std::sin(f.speed * _t)));
        // The tilt reaches 0.05 radians, just under 3 degrees, and runs at 0.6 of the bobbing
        // rate, so the two movements do not repeat together.
        n->set_rotation(0.05 * std::sin(0.6 * f.speed * _t));
    }
}

void PostBattleScreen::settle_intro() {
    // The intro lasts about 0.66 seconds, so a step of 60 carries it past its end in one go. The
    // tween's own callbacks then write the final values and release the panel's opacity. Before
    // any intro has been started there is nothing to do.
    if (_intro) _intro->custom_step(60.0);
}

void PostBattleScreen::_play_intro() {
    // Tested before anything is hidden: with no tree there is no tween to bring the controls back,
    // so they are left visible.
    if (!get_tree()) return;
    Control* panel = _ctl("CenterWrap/Panel");
    Control* seal = _ctl("CenterWrap/ContentRoot/Margin/VBox/SealWrap");
    const std::string row = "CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons/";
    // Weak references, because the tween's callbacks can run after a button has been removed. A
    // button that was not found is simply passed over.
    std::vector<eng::NodeRef<Control>> buttons = {eng::NodeRef<Control>(_ctl((row + "PrimaryButton").c_str())),
                                                  eng::NodeRef<Control>(_ctl((row + "SecondaryButton").c_str()))};
    auto set_buttons = [buttons](const double& v) {
        for (const auto& b : buttons)
            if (Control* c = b.get()) set_alpha(c, v);
    };
    // Done at once and not by the tween, whose button step starts only after the panel and seal;
    // until then the buttons would stand there at full opacity.
    set_buttons(0.0);
    _intro = get_tree()->create_tween(this);
    _intro->set_parallel(true);
    if (panel) {
        eng::NodeRef<Control> ref(panel);
        // Scaling from the middle needs the panel's real size, so the layout has to be done by the
        // time this runs.
        panel->set_pivot_offset(panel->get_size() * 0.5);
        panel->set_scale(Vector2(0.94, 0.94));
        set_alpha(panel, 0);
        // Set together with the zero opacity, so _process cannot show the panel in between. The
        // fade clears it when it reaches 1, and from then on the slow shimmer takes over.
        _intro_panel_alpha_held = true;
        _intro->tween_method<double>([this, ref](const double& v) {
            set_alpha(ref.get(), v);
            if (v >= 1.0) _intro_panel_alpha_held = false;
        }, 0.0, 1.0, 0.35);
        // The Back curve easing out goes a little past 1.0 before settling, which gives the small
        // bounce. It is kept apart from the fade, whose release test depends on the value reaching
        // 1.
        _intro->tween_method<double>([ref](const double& v) {
            if (Control* p = ref.get()) p->set_scale(Vector2(v, v));
        }, 0.94, 1.0, 0.45).set_trans(eng::Trans::Back).set_ease(eng::Ease::Out);
    }
    if (seal) {
        eng::NodeRef<Control> ref(seal);
        // Unlike the panel, the seal keeps its pivot at the zero corner, so it grows from its top
        // left.
        seal->set_pivot_offset(Vector2());
        seal->set_scale(Vector2(0.82, 0.82));
        set_alpha(seal, 0);
        _intro->tween_method<double>([ref](const double& v) { set_alpha(ref.get(), v); }, 0.0, 1.0, 0.34);
        _intro->tween_method<double>([ref](const double& v) {
            if (Control* p = ref.get()) p->set_scale(Vector2(v, v));
        }, 0.82, 1.0, 0.46).set_trans(eng::Trans::Back).set_ease(eng::Ease::Out);
    }
    // As long as the longest tween above, 0.46, so it also holds the buttons back when panel or
    // seal is missing. chain() then opens a new step, since the tween otherwise runs everything
    // side by side; the buttons fade from 0.46 to 0.66.
    _intro->tween_interval(0.46);
    _intro->chain();
    _intro->tween_method<double>(set_buttons, 0.0, 1.0, 0.2);
}

// ---------------------------------------------------------------------------------------------
// Painted stand-ins

void PostBattleScreen::paint_placeholder_battlefield(Canvas& c, Vector2 size) const {
    // A dusky field with a winding road, so the result screens never sit on a flat colour.
    const bool defeat = is_defeat();
    const Color ground = defeat ? Color(0.16, 0.1, 0.08, 1) : Color(0.12, 0.17, 0.1, 1);
    c.draw_rect(Rect2(Vector2(), size), ground);
    const int bands = 12;
    for (int i = 0; i < bands; ++i) {
        const double y = size.y * i / bands;
        // Each band is one pixel taller than its share, so rounding leaves no bright seams. The
        // darkness repeats every three bands as 0, 0.02 and 0.04.
        c.draw_rect(Rect2(0, y, size.x, size.y / bands + 1), Color(0, 0, 0, 0.02 * (i % 3)));
    }
    std::vector<Vector2> road;
    for (int i = 0; i <= 40; ++i) {
        const double u = i / 40.0;
        // The road swings around 62 percent of the height, between 50 and 74 percent. Its points
        // are fractions of the size, so it crosses the whole width at any resolution.
        road.push_back(Vector2(size.x * u, size.y * (0.62 + 0.12 * std::sin(u * PI * 2.2 + 0.6))));
    }
    c.draw_polyline(road, defeat ? Color(0.3, 0.2, 0.15, 1) : Color(0.32, 0.27, 0.18, 1), size.y * 0.09);
    c.draw_polyline(road, Color(0, 0, 0, 0.12), size.y * 0.01);
    for (int i = 0; i < 36; ++i) {
        // Fixed steps wrapped to the size look scattered yet give the same spots on each redraw,
        // where random numbers would flicker. On 1536 by 1080, spot 10 falls at x = 1733 - 1536 =
        // 197 and y = 1017.
        const double x = fposmod(i * 173.3, size.x), y = fposmod(i * 97.7 + 40, size.y);
        c.draw_circle(Vector2(x, y), 14 + (i % 5) * 5, Color(0, 0, 0, 0.08));
    }
}

void PostBattleScreen::paint_placeholder_frame(Canvas& c, Vector2 size) const {
    // An ornamental border of two gilt lines with corner jewels and a crest notch on top; the
    // centre stays clear, since the frame is drawn over the panel and the content.
    const double k = std::max(0.3, size.x / FRAME_TEXTURE_SIZE.x);
    const Color acc = accent(), soft = soft_accent();
    const Color dark(0.05, 0.04, 0.03, 0.85);
    const Rect2 outer(Vector2(8 * k, 8 * k), size - Vector2(16 * k, 16 * k));
    const Rect2 inner = outer.grow(-22 * k);
    auto rect_path = [](const Rect2& r) {
        return std::vector<Vector2>{r.position, Vector2(r.end().x, r.position.y), r.end(),
                                    Vector2(r.position.x, r.end().y)};
    };
    // Dark bed of the band, as four strips.
    const double band = 22 * k;
    c.draw_rect(Rect2(outer.position, Vector2(outer.size.x, band)), dark);
    c.draw_rect(Rect2(outer.position.x, outer.end().y - band, outer.size.x, band), dark);
    // The side strips start below the top strip and end above the bottom one. The colour is
    // translucent, so an overlap would show as darker corners.
    c.draw_rect(Rect2(outer.position.x, outer.position.y + band, band, outer.size.y - 2 * band), dark);
    c.draw_rect(Rect2(outer.end().x - band, outer.position.y + band, band, outer.size.y - 2 * band), dark);
    c.draw_polyline(rect_path(outer), acc.with_alpha(0.95), std::max(2.0, 4 * k), true);
    c.draw_polyline(rect_path(inner), soft.with_alpha(0.85), std::max(1.0, 2 * k), true);
    // Eleven is half the band's 22, so this faint line runs along its middle. The line widths have
    // lower limits so that a small frame does not lose its lines.
    c.draw_polyline(rect_path(outer.grow(-11 * k)), acc.with_alpha(0.35), std::max(1.0, 1.5 * k), true);
    // Corner jewels.
    const Vector2 corners[] = {outer.position + Vector2(11, 11) * k, Vector2(outer.end().x - 11 * k, outer.position.y + 11 * k),
                               outer.end() - Vector2(11, 11) * k, Vector2(outer.position.x + 11 * k, outer.end().y - 11 * k)};
    for (const Vector2& p : corners) {
        const double r = 26 * k;
        c.draw_colored_polygon({p + Vector2(0, -r), p + Vector2(r, 0), p + Vector2(0, r), p + Vector2(-r, 0)}, dark);
        c.draw_polyline({p + Vector2(0, -r), p + Vector2(r, 0), p + Vector2(0, r), p + Vector2(-r, 0)}, acc,
                        std::max(1.5, 3 * k), true);
        c.draw_circle(p, 9 * k, soft);
        c.draw_circle(p + Vector2(-3, -3) * k, 3 * k, Color(1, 1, 1, 0.7));
    }
    // Studs along the long edges.
    for (int i = 1; i < 12; ++i) {
        // The middle stud is left out on both edges: at the bottom the crest sits there, and at
        // the top a gap remains.
        if (i == 6) continue;
        const double x = outer.position.x + outer.size.x * i / 12.0;
        for (double y : {outer.position.y + band / 2, outer.end().y - band / 2}) c.draw_circle(Vector2(x, y), 3.5 * k, soft.with_alpha(0.8));
    }
    for (int i = 1; i < 8; ++i) {
        const double y = outer.position.y + outer.size.y * i / 8.0;
        for (double x : {outer.position.x + band / 2, outer.end().x - band / 2}) c.draw_circle(Vector2(x, y), 3.5 * k, soft.with_alpha(0.8));
    }
    // Bottom crest.
    const Vector2 b(size.x / 2, outer.end().y - band / 2);
    const double w = 70 * k, h = 26 * k;
    c.draw_colored_polygon({b + Vector2(-w, 0), b + Vector2(-w * 0.4, -h), b + Vector2(w * 0.4, -h), b + Vector2(w, 0),
                            b + Vector2(w * 0.4, h), b + Vector2(-w * 0.4, h)},
                           dark);
    c.draw_polyline({b + Vector2(-w, 0), b + Vector2(-w * 0.4, -h), b + Vector2(w * 0.4, -h), b + Vector2(w, 0),
                     b + Vector2(w * 0.4, h), b + Vector2(-w * 0.4, h)},
                    acc, std::max(1.5, 3 * k), true);
    c.draw_circle(b, 10 * k, soft);
}

void PostBattleScreen::paint_placeholder_shield(Canvas& c, Vector2 size) const {
    // A heater shield: gilt rim, dark field, a crest jewel, and the mode's emblem (a star over
    // crossed blades in victory, a cracked field with a broken blade in defeat).
    const double side = std::min(size.x, size.y);
    const Vector2 o = (size - Vector2(side, side)) * 0.5;
    auto P = [&](double x, double y) { return o + Vector2(x * side, y * side); };
    const bool defeat = is_defeat();
    const Color acc = accent(), soft = soft_accent();
    auto outline = [&](double inset) {
        std::vector<Vector2> pts;
        // A positive inset pulls the outline inwards and a negative one pushes it out, so one
        // shape serves for shadow, rim and field.
        const double l = 0.16 + inset, r = 0.84 - inset, top = 0.12 + inset;
        pts.push_back(P(l, top));
        pts.push_back(P(0.36, top - 0.03));
        pts.push_back(P(0.5, top + 0.02));
        pts.push_back(P(0.64, top - 0.03));
        pts.push_back(P(r, top));
        for (int i = 1; i <= 14; ++i) {  // right flank curving to the point
            const double u = i / 14.0;
            // At u = 1 the x term reaches 0.5 and the sine 1, which puts the tip at (0.5, 0.9)
            // when the inset is 0. The power above 1 keeps the flank steep at first and turns it
            // in late.
            pts.push_back(P(r - (r - 0.5) * std::pow(u, 1.8), top + 0.2 + (0.9 - inset * 1.4 - top - 0.2) * std::sin(u * PI / 2)));
        }
        // Runs back up from 13, because step 14 is the tip and is already in the list; adding it
        // again would give the polygon a doubled point.
        for (int i = 13; i >= 1; --i) {
            const double u = i / 14.0;
            pts.push_back(P(l + (0.5 - l) * std::pow(u, 1.8), top + 0.2 + (0.9 - inset * 1.4 - top - 0.2) * std::sin(u * PI / 2)));
        }
        pts.push_back(P(l, top + 0.2));
        return pts;
    };
    // Painted from the largest to the smallest. Each fill covers the middle of the one before and
    // leaves a rim, so the order cannot be changed.
    c.draw_colored_polygon(outline(-0.015), Color(0, 0, 0, 0.35));  // soft shadow rim
    c.draw_colored_polygon(outline(0), acc.with_alpha(1));
    c.draw_colored_polygon(outline(0.03), defeat ? Color(0.22, 0.07, 0.07, 1) : Color(0.1, 0.16, 0.1, 1));
    c.draw_colored_polygon(outline(0.06), defeat ? Color(0.3, 0.09, 0.08, 1) : Color(0.13, 0.22, 0.13, 1));
    c.draw_polyline(outline(0.045), soft.with_alpha(0.7), std::max(1.0, side * 0.006), true);
    // Highlight on the upper left of the field.
    c.draw_colored_polygon({P(0.23, 0.2), P(0.42, 0.17), P(0.3, 0.45)}, Color(1, 1, 1, 0.06));
    const Vector2 centre = P(0.5, 0.46);
    if (!defeat) {
        for (int sgn : {-1, 1}) {  // crossed blades
            // The sign mirrors one blade into the other. Each guard sits a fifth of the way up
            // from the lower end and crosses its blade at nearly a right angle.
            const Vector2 a = centre + Vector2(-0.2 * sgn, 0.2) * side, b = centre + Vector2(0.18 * sgn, -0.2) * side;
            c.draw_line(a, b, Color(0.85, 0.87, 0.9, 1), side * 0.03);
            const Vector2 g = a.lerp(b, 0.2), n = Vector2(0.06 * sgn, 0.06) * side;
            c.draw_line(g - n, g + n, acc, side * 0.025);
        }
        std::vector<Vector2> star;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting straight up, alternate between radius 0.13 and
            // 0.055 and so make a star with five tips. It is painted after the blades to cover
            // their crossing.
            const double ang = -PI / 2 + i * PI / 5, r = (i % 2 ? 0.055 : 0.13) * side;
            star.push_back(centre + Vector2(std::cos(ang), std::sin(ang)) * r);
        }
        c.draw_colored_polygon(star, soft);
        c.draw_polyline(star, acc.with_alpha(1), std::max(1.0, side * 0.006), true);
    } else {
        // The lower piece stops at m and the upper one starts a step away in a duller grey, so the
        // gap reads as the break.
        const Vector2 a = centre + Vector2(-0.16, 0.18) * side, m = centre + Vector2(-0.02, 0.0) * side;
        c.draw_line(a, m, Color(0.75, 0.75, 0.78, 1), side * 0.03);
        c.draw_line(m + Vector2(0.05, -0.06) * side, centre + Vector2(0.16, -0.17) * side, Color(0.6, 0.6, 0.64, 1),
                    side * 0.03);
        const Vector2 g = a.lerp(m, 0.25), n = Vector2(0.05, 0.05) * side;
        c.draw_line(g - n, g + n, acc, side * 0.025);
        // Drawn after the blade pieces so the crack runs across them, from just under the upper
        // edge to near the tip.
        c.draw_polyline({P(0.5, 0.14), P(0.47, 0.28), P(0.54, 0.38), P(0.46, 0.52), P(0.53, 0.66), P(0.5, 0.84)},
                        Color(0.05, 0.02, 0.02, 0.9), std::max(1.5, side * 0.012));
    }
    // Crest jewel and two side jewels.
    const Vector2 j = P(0.5, 0.13);
    const double jr = 0.05 * side;
    c.draw_colored_polygon({j + Vector2(0, -jr * 1.3), j + Vector2(jr, 0), j + Vector2(0, jr * 1.3), j + Vector2(-jr, 0)},
                           defeat ? Color(0.85, 0.2, 0.2, 1) : Color(0.3, 0.85, 0.55, 1));
    c.draw_polyline({j + Vector2(0, -jr * 1.3), j + Vector2(jr, 0), j + Vector2(0, jr * 1.3), j + Vector2(-jr, 0)}, acc,
                    std::max(1.0, side * 0.006), true);
    c.draw_circle(j + Vector2(-jr * 0.3, -jr * 0.4), jr * 0.25, Color(1, 1, 1, 0.7));
    for (double x : {0.22, 0.78}) {
        c.draw_circle(P(x, 0.2), side * 0.022, soft);
        c.draw_circle(P(x, 0.2), side * 0.01, Color(1, 1, 1, 0.6));
    }
}

}  // namespace game
