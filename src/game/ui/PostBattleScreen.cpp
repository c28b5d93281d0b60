// PostBattleScreen: settings and their registration, start-up order, content and the buttons.
#include "game/ui/PostBattleScreen.hpp"

#include <cstdio>

#include "engine/scene/ClassRegistry.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/services/DisplayProfile.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"

namespace game {

// Runs the result screen from start-up to scene change. Start-up repairs and reshapes the node
// tree, adapts the settings to the result mode, writes the texts, connects the buttons and then
// starts the intro. The order matters, because later steps look nodes up by paths that earlier
// steps create. The run state and game data are fetched from the scene tree at each use and may be
// absent, in which case the texts use fallback values. A button press ends in one shared routine
// that records progress, optionally starts a new run and finally changes the scene.
PostBattleScreen::PostBattleScreen() : PostBattleScreen("PostBattleScreen") {}

PostBattleScreen::PostBattleScreen(std::string name) : eng::Control(std::move(name)) {
    // The callback looks up nothing itself: it forwards to _draw_screen on this object, so it must
    // not be called after the screen is gone.
    draw_callback = [this](eng::Canvas& c) { _draw_screen(c); };
}

PostBattleScreen::~PostBattleScreen() = default;

void PostBattleScreen::register_class(eng::ClassRegistry& reg) {
    using S = PostBattleScreen;
    using eng::Variant;
    auto b = reg.add_class<S>("PostBattleScreen", "Control");
    // These defaults repeat the member initialisers in the header. Change both together, or a
    // screen built in code and the registered default will disagree. The int members are
    // registered through int64_t variants.
    b.field("result_mode", &S::result_mode).default_value(Variant("victory"))
        .field("title_text", &S::title_text).default_value(Variant("Victoria"))
        .field("subtitle_text", &S::subtitle_text).default_value(Variant(""))
        .field("world_text_override", &S::world_text_override).default_value(Variant(""))
        .field("summary_text_override", &S::summary_text_override).default_value(Variant(""))
        .field("reward_title_text", &S::reward_title_text).default_value(Variant("Resultado de la run"))
        .field("icon_text", &S::icon_text).default_value(Variant("*"))
        .field("primary_button_text", &S::primary_button_text).default_value(Variant("Continuar"))
        .field("secondary_button_text", &S::secondary_button_text).default_value(Variant("Volver al menu"))
        .field("primary_scene_path", &S::primary_scene_path).default_value(Variant(ScenePaths::MAIN))
        .field("secondary_scene_path", &S::secondary_scene_path).default_value(Variant(ScenePaths::MAIN))
        .field("reset_run_on_primary", &S::reset_run_on_primary).default_value(Variant(true))
        .field("reset_run_on_secondary", &S::reset_run_on_secondary).default_value(Variant(true))
        .field("complete_node_on_primary", &S::complete_node_on_primary).default_value(Variant(false))
        .field("complete_node_on_secondary", &S::complete_node_on_secondary).default_value(Variant(false))
        .field("frame_viewport_margin", &S::frame_viewport_margin).default_value(Variant(DEFAULT_FRAME_VIEWPORT_MARGIN))
        .field("frame_offset", &S::frame_offset).default_value(Variant(DEFAULT_FRAME_OFFSET))
        .field("frame_size_adjust", &S::frame_size_adjust).default_value(Variant(eng::Vector2(0, 0)))
        .field("frame_alpha", &S::frame_alpha).default_value(Variant(0.95))
        .field("panel_offset", &S::panel_offset).default_value(Variant(DEFAULT_PANEL_OFFSET))
        .field("panel_min_size", &S::panel_min_size).default_value(Variant(DEFAULT_PANEL_MIN_SIZE))
        .field("content_block_size", &S::content_block_size).default_value(Variant(DEFAULT_CONTENT_BLOCK_SIZE))
        .field("content_offset", &S::content_offset).default_value(Variant(DEFAULT_CONTENT_OFFSET))
        .field("center_shield_size", &S::center_shield_size).default_value(Variant(DEFAULT_CENTER_SHIELD_SIZE))
        .field("center_shield_y", &S::center_shield_y).default_value(Variant(DEFAULT_TOP_CENTER_SHIELD_Y))
        .field("subtitle_font_size", &S::subtitle_font_size).default_value(Variant(int64_t(18)))
        .field("body_text_scale_multiplier", &S::body_text_scale_multiplier)
        .default_value(Variant(DEFAULT_BODY_TEXT_SCALE_MULTIPLIER))
        .field("reward_button_scale_multiplier", &S::reward_button_scale_multiplier)
        .default_value(Variant(DEFAULT_REWARD_BUTTON_SCALE_MULTIPLIER))
        .field("content_separation", &S::content_separation).default_value(Variant(int64_t(4)))
        .field("header_text_separation", &S::header_text_separation).default_value(Variant(int64_t(2)))
        .field("reward_title_offset_y", &S::reward_title_offset_y).default_value(Variant(int64_t(0)))
        .field("rewards_offset_y", &S::rewards_offset_y).default_value(Variant(int64_t(0)))
        .field("buttons_offset_y", &S::buttons_offset_y).default_value(Variant(int64_t(0)))
        .field("button_row_x_offset", &S::button_row_x_offset).default_value(Variant(int64_t(DEFAULT_BUTTON_ROW_X_OFFSET)))
        .field("rewards_row_x_offset", &S::rewards_row_x_offset).default_value(Variant(int64_t(DEFAULT_REWARDS_ROW_X_OFFSET)))
        .field("diamond_card_offset", &S::diamond_card_offset).default_value(Variant(DEFAULT_DIAMOND_CARD_OFFSET))
        .field("diamond_card_size", &S::diamond_card_size).default_value(Variant(DEFAULT_DIAMOND_CARD_SIZE));
}

double PostBattleScreen::ui_scale() const {
    // Design pixels are multiplied by this factor, so the default 120 pixel frame margin ends up
    // between 86.4 and 148.8 real pixels.
    return DisplayProfile::ui_scale_for(get_size(), DisplayProfile::UI_REFERENCE_SIZE, UI_SCALE_MIN, UI_SCALE_MAX);
}

// Only the exact text "defeat" selects the red accent; any other result_mode counts as a victory.
eng::Color PostBattleScreen::accent() const { return eng::Color::from_hex(is_defeat() ? "D96454" : "E3B34A"); }

eng::Color PostBattleScreen::soft_accent() const {
    eng::Color a = accent();
    // Moves a quarter of the way to white and keeps the alpha. The victory accent 227, 179, 74
    // becomes about 234, 198, 119.
    return a.lerp(eng::Color(1, 1, 1, a.a), 0.25);
}

RunState* PostBattleScreen::_run_state() const {
    // Null while the screen is outside a tree, so callers test the result before reading from it.
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}

// Callers treat null as "this scene has no such node" and skip the step.
eng::Control* PostBattleScreen::_ctl(const char* path) const { return get_node_as<eng::Control>(path); }

void PostBattleScreen::_ready() {
    // Start-up happens once per object. A second run would connect the buttons again, and one
    // press would then run the flow twice.
    if (_started) return;
    _started = true;
    // Comes first because the following steps find their nodes by path and skip whatever is
    // missing.
    _ensure_skeleton();
    // A screen without a size takes its parent's area, since the scale and the whole layout are
    // computed from get_size().
    if (get_size().x <= 0 || get_size().y <= 0) set_size(get_parent_area_size());
    // Has to precede _fill_content, which copies the button texts into the buttons.
    _apply_result_mode_defaults();
    _ensure_battlefield_background();
    _ensure_frame_art();
    // Moves the margin under ContentRoot. The row wrappers and the paths used below depend on that
    // move.
    _ensure_content_root();
    _ensure_row_wrappers();
    _seed_sparks();
    // Must exist before _fill_content, which writes the diamond count into the card and sets its
    // visibility.
    _ensure_diamond_card();
    _apply_theme();
    _setup_main_seal_art();
    _apply_reused_art();
    _fill_content();
    // The path contains ButtonsRowWrap, which _ensure_row_wrappers inserts, so the button can't be
    // found under this path until that step has run.
    if (auto* b = get_node_as<eng::Button>("CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons/PrimaryButton"))
        b->pressed.connect(this, [this] { _on_primary_pressed(); });
    if (auto* b = get_node_as<eng::Button>("CenterWrap/ContentRoot/Margin/VBox/ButtonsRowWrap/Buttons/SecondaryButton"))
        b->pressed.connect(this, [this] { _on_secondary_pressed(); });
    // The handler only adopts the new parent area; placing the blocks is left to the layout pass
    // in _resized.
    if (get_tree()) get_tree()->size_changed.connect(this, [this] { set_size(get_parent_area_size()); });
    // Once the tree has settled (containers sorted, minimum sizes known).
    call_deferred([this] { _update_frame_art_position(); });
    _play_intro();
}

void PostBattleScreen::_resized() {
    // Before start-up the frame, wrappers and card may not exist yet, so an early resize is
    // ignored; _ready lays the screen out itself.
    if (_started) _update_frame_art_position();
}

void PostBattleScreen::_exit_tree() {
    // Resetting the pointer drops just this reference, so the tween is killed explicitly to stop
    // it even if something else still holds it.
    if (_intro) _intro->kill();
    _intro.reset();
}

// Turns untouched victory settings into defeat ones. The test compares values, so a defeat scene
// that deliberately says "Continuar" is changed as well. The compared literals must match the
// registered defaults, otherwise the replacement silently stops working.
void PostBattleScreen::_apply_result_mode_defaults() {
    if (!is_defeat()) return;
    // Only values still at their victory default change, so a scene's own text wins.
    if (primary_button_text == "Continuar") primary_button_text = "Volver al mapa";
    if (secondary_button_text == "Volver al menu") secondary_button_text = "Tienda de mejoras";
    // Paths follow the same rule as the texts: MAIN counts as untouched, and another target set by
    // the scene is kept.
    if (primary_scene_path == ScenePaths::MAIN) primary_scene_path = ScenePaths::MAP;
    if (secondary_scene_path == ScenePaths::MAIN) secondary_scene_path = ScenePaths::SHOP_SCREEN;
    // A lost battle never starts a new run, whatever the scene says.
    reset_run_on_primary = false;
    reset_run_on_secondary = false;
}

namespace {

std::string format(const char* fmt, auto... args) {
    // snprintf never writes past the buffer, so a result longer than 511 bytes is cut. Strings
    // must be passed as c_str() because the arguments go through C varargs.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

void set_label(eng::Node* root, const char* path, const std::string& text) {
    // A missing label is skipped, which lets a reduced scene work without each caller checking.
    if (auto* l = root->get_node_as<eng::Label>(path)) l->set_text(text);
}

}  // namespace

std::string PostBattleScreen::_build_default_subtitle(const std::string& world) const {
    // Used only when subtitle_text is empty. The world name is the fallback-resolved one, not
    // world_text_override.
    if (is_defeat())
        return format("La defensa cayo antes de dominar %s. Toca reagruparse y volver a intentarlo.", world.c_str());
    return format("%s fue superada. La expedicion sobrevivio y la ruta quedo asegurada.", world.c_str());
}

std::string PostBattleScreen::_build_summary(const std::string& world) const {
    const RunState* rs = _run_state();
    // Without a run state the counts are zero, so the sentence can still be built.
    const int nodes = rs ? rs->nodes_done : 0, kills = rs ? rs->total_kills : 0;
    // The cast matches the %d in the format; passing a size_t there would be undefined behaviour.
    const int relics = rs ? static_cast<int>(rs->relics.size()) : 0;
    // The defeat sentence leaves out the relics. With 5 nodes and 40 kills it reads "Resististe 5
    // nodos y eliminaste 40 enemigos antes de caer en" followed by the world.
    if (is_defeat())
        return format("Resististe %d nodos y eliminaste %d enemigos antes de caer en %s.", nodes, kills, world.c_str());
    return format("Cerraste la run con %d nodos, %d enemigos derrotados y %d reliquias reunidas en %s.", nodes, kills,
                  relics, world.c_str());
}

void PostBattleScreen::_fill_content() {
    const RunState* rs = _run_state();
    // Stays in place when there is no game data or the world definition has an empty name.
    std::string world_name = "Tierra";
    if (GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr) {
        // World 1 is looked up when no run state exists.
        const std::string& n = gd->get_world_def(rs ? rs->world : 1).name;
        if (!n.empty()) world_name = n;
    }
    const std::string col = "CenterWrap/ContentRoot/Margin/VBox/";
    set_label(this, "CenterWrap/ContentRoot/Margin/VBox/SealWrap/MainSeal/SealMargin/MainSealLabel", icon_text);
    // The override replaces this label alone; the generated subtitle and summary below keep using
    // world_name.
    set_label(this, (col + "WorldLabel").c_str(), world_text_override.empty() ? world_name : world_text_override);
    set_label(this, (col + "Header/TextWrap/SubtitleLabel").c_str(),
              subtitle_text.empty() ? _build_default_subtitle(world_name) : subtitle_text);
    set_label(this, (col + "SummaryLabel").c_str(),
              summary_text_override.empty() ? _build_summary(world_name) : summary_text_override);
    set_label(this, (col + "Header/TextWrap/TitleLabel").c_str(), title_text);
    // The title text is set just above and yet the label is hidden, along with the icon and the
    // stats block. Each is looked up as a CanvasItem because hiding is all that is needed.
    for (const std::string& p : {col + "Header/IconLabel", col + "Header/TextWrap/TitleLabel", col + "Stats"})
        if (auto* c = get_node_as<eng::CanvasItem>(p)) c->hide();
    // Without a run state this shows "0/0".
    set_label(this, (col + "RewardsRowWrap/Rewards/LivesReward/CardMargin/VBox/Value").c_str(),
              format("%d/%d", rs ? rs->lives : 0, rs ? rs->max_lives : 0));
    set_label(this, (col + "RewardsRowWrap/Rewards/GoldReward/CardMargin/VBox/Value").c_str(),
              std::to_string(rs ? rs->gold : 0));
    set_label(this, "CenterWrap/ContentRoot/DiamondRewardFloating/CardMargin/VBox/Value",
              format("+%d", rs ? rs->last_battle_diamonds_gained : 0));
    // The count is written in both modes, but the card is visible in victory only.
    if (auto* card = _ctl("CenterWrap/ContentRoot/DiamondRewardFloating")) card->set_visible(!is_defeat());
    set_label(this, (col + "RewardTitleWrap/RewardTitle").c_str(), reward_title_text);
    // Emptied as well as hidden, so text from the scene can't reappear if the label is shown
    // later.
    if (auto* d = get_node_as<eng::Label>(col + "RewardDetail")) {
        d->set_text("");
        d->hide();
    }
    if (auto* b = get_node_as<eng::Button>(col + "ButtonsRowWrap/Buttons/PrimaryButton")) b->set_text(primary_button_text);
    if (auto* b = get_node_as<eng::Button>(col + "ButtonsRowWrap/Buttons/SecondaryButton"))
        b->set_text(secondary_button_text);
}

// Shared flow of both buttons. A current_node_id of -1 means no node is selected, so nothing is
// completed and no reward is redirected.
void PostBattleScreen::_run_button(bool complete, bool reset, const std::string& scene) {
    RunState* rs = _run_state();
    // The reward chooser is for a first win: a replayed battle hands out no second reward.
    std::string target = scene;
    // Must be tested before complete_node below, since afterwards a first win would look like a
    // replay too. If node 7 is already completed, REWARD_SCREEN becomes MAP; on its first win the
    // target stays.
    if (target == ScenePaths::REWARD_SCREEN && rs && rs->current_node_id != -1 &&
        rs->is_node_completed(rs->current_node_id))
        target = ScenePaths::MAP;
    // Completion first: the new run clears the current node and the map.
    if (rs && complete && rs->current_node_id != -1) {
        // The id is copied so that the check after complete_node asks about the same node whatever
        // that call does to the current one.
        const int id = rs->current_node_id;
        // The reward is owed from the save that completes the node until the claim's save.
        const bool owed = target == ScenePaths::REWARD_SCREEN;
        // Marked before complete_node so that the save made there already contains the debt.
        if (owed) rs->mark_reward_pending(id);
        rs->complete_node(id);
        // If the node did not end up completed, the debt is withdrawn; otherwise a reward would be
        // owed for a node that was never won.
        if (owed && !rs->is_node_completed(id)) rs->clear_reward_pending();
    }
    if (rs && reset) rs->new_run();
    // Last step, after the run state has its final values, so the next scene starts from them.
    // Without a tree the state still changes but no scene is opened.
    if (get_tree()) get_tree()->change_scene(target);
}

void PostBattleScreen::_on_primary_pressed() {
    // The settings are read at the time of the press, so changes made after start-up still count.
    _run_button(complete_node_on_primary, reset_run_on_primary, primary_scene_path);
}

void PostBattleScreen::_on_secondary_pressed() {
    _run_button(complete_node_on_secondary, reset_run_on_secondary, secondary_scene_path);
}

}  // namespace game
