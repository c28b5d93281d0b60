// RewardScreen: entry, the cards, the intro chain, selection, the continue button and the claim.
#include "game/rewards/RewardScreen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/OS.hpp"
#include "engine/scene/CanvasItem.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/BoxContainer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CenterContainer.hpp"
#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/MarginContainer.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/rewards/RewardCardView.hpp"
#include "game/rewards/RewardChoiceGenerator.hpp"
#include "game/services/AudioManager.hpp"
#include "game/services/ElementKind.hpp"
#include "game/services/GameData.hpp"
#include "game/services/RunState.hpp"
#include "game/services/ScenePaths.hpp"
#include "game/ui/TextCase.hpp"
#include "game/ui/TutorialPanel.hpp"

namespace game {

using eng::Color;
using eng::Dictionary;
using eng::Variant;
using eng::Vector2;

namespace {

// The node at `path` below `parent`, made with `make` when the scene lacks it.
template <class T>
T* ensure(eng::Node* parent, const char* name, eng::MouseFilter filter = eng::MouseFilter::Ignore) {
    // A null parent gives null, so parents have to be ensured before their children. The filter is
    // set on new nodes only; a node the scene brings along keeps its own.
    if (!parent) return nullptr;
    if (auto* found = dynamic_cast<T*>(parent->get_node(name))) return found;
    if (eng::Node* other = parent->get_node(name)) {
        // A node of the wrong kind keeps its place in the tree but loses its name.
        eng::log_warning(std::string("[RewardScreen] ") + name + " no es del tipo esperado; se crea de nuevo.");
        // The rename frees the name: with both nodes called the same, the next lookup could return
        // the wrong one again.
        other->set_name(std::string(name) + "_Old");
    }
    auto* n = parent->add_child(std::make_unique<T>());
    n->set_name(name);
    if (auto* c = dynamic_cast<eng::Control*>(static_cast<eng::Node*>(n))) c->set_mouse_filter(filter);
    return n;
}

const char* const INTRO_HINT = "Revelando recompensas...";

}  // namespace

RewardScreen::RewardScreen() : eng::Control("Root") {
    draw_callback = [this](eng::Canvas& c) { _draw_screen(c); };
}

RewardScreen::~RewardScreen() = default;

RunState* RewardScreen::_run_state() const {
    return get_tree() ? get_tree()->service<RunState>("RunState") : nullptr;
}

template <class F>
void RewardScreen::_with_audio(F f) const {
    // f runs at once, and only when there is an AudioManager, so the screen also works without
    // sound.
    if (AudioManager* a = get_tree() ? get_tree()->service<AudioManager>("AudioManager") : nullptr) f(*a);
}

eng::Control* RewardScreen::_ctl(const char* path) const { return get_node_as<eng::Control>(path); }

StageColors RewardScreen::stage_palette(const std::string& key) {
    const ElementTheme& t = ElementTheme::by_key(key);
    return {t.base, t.stage_light, t.dark};
}

// Letter-spaces a heading by inserting blanks: "Tu run" with 1 space becomes "T U  R U N". Word
// gaps get one blank more than letter gaps, so words still read apart. Runs of blanks, tabs and
// line breaks count as one separator and vanish at the ends; with spaces at 0 or below the text is
// only upper-cased and keeps its blanks.
std::string RewardScreen::_tracked_text(const std::string& text, int spaces) {
    const std::string up = upper_case(text);
    if (spaces <= 0) return up;
    std::vector<std::string> words;
    std::string w;
    for (char c : up) {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) words.push_back(w);
    const std::string gap(static_cast<size_t>(spaces), ' ');
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) out += gap + " ";
        // Spaces go between characters, not bytes: a UTF-8 sequence stays whole.
        std::string spaced;
        for (size_t j = 0; j < words[i].size(); ++j) {
            // UTF-8 continuation bytes have the form 10xxxxxx, which the mask finds: in a letter
            // stored as C3 91 the gap goes before C3 but not before 91. j is 0 at a word's first
            // byte, which gets no gap.
            const unsigned char c = static_cast<unsigned char>(words[i][j]);
            if (j && (c & 0xC0) != 0x80) spaced += gap;
            spaced += words[i][j];
        }
        out += spaced;
    }
    return out;
}

// ---------------------------------------------------------------- tree

void RewardScreen::_ensure_tree() {
    // Works top down, each ensure taking a parent obtained before it, so a complete scene is only
    // looked up and a bare one is filled in. Later code uses these widget pointers without null
    // checks, so this must run before anything else touches them.
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _biome = ensure<eng::TextureRect>(this, "BiomeBackdrop");
    _backdrop = ensure<eng::ColorRect>(this, "Backdrop");
    auto* frame = ensure<eng::MarginContainer>(this, "FrameMargin", eng::MouseFilter::Pass);
    _frame = frame;
    auto* center = ensure<eng::CenterContainer>(frame, "CenterWrap", eng::MouseFilter::Pass);
    _panel = ensure<eng::Panel>(center, "VictoryPanel", eng::MouseFilter::Pass);
    _panel_glow = ensure<eng::TextureRect>(_panel, "PanelGlow");
    _panel_gradient = ensure<eng::TextureRect>(_panel, "PanelGradient");
    _margin = ensure<eng::MarginContainer>(_panel, "Margin", eng::MouseFilter::Pass);
    _main = ensure<eng::VBoxContainer>(_margin, "MainLayout", eng::MouseFilter::Pass);
    _title_stack = ensure<eng::VBoxContainer>(_main, "TitleStack");
    _eyebrow = ensure<eng::Label>(_title_stack, "EyebrowLabel");
    _title = ensure<eng::Label>(_title_stack, "TitleLabel");
    _status = ensure<eng::Label>(_title_stack, "StatusLabel");
    _rewards = ensure<eng::HBoxContainer>(_main, "RewardsContainer", eng::MouseFilter::Pass);
    _hint = ensure<eng::Label>(_main, "SelectionHint");
    _continue_wrap = ensure<eng::Control>(_main, "ContinueWrap", eng::MouseFilter::Pass);
    _button_glow = ensure<eng::TextureRect>(_continue_wrap, "ContinueGlow");
    _button = ensure<eng::Button>(_continue_wrap, "ContinueButton", eng::MouseFilter::Stop);

    for (eng::Control* c : {static_cast<eng::Control*>(_biome), static_cast<eng::Control*>(_backdrop)})
        c->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _panel_gradient->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    // Layering: the world picture under Root's own drawing, the tint over it, the panel's glow
    // under the panel; the rest in tree order.
    set_z_index(-2);
    _biome->set_z_index(-1);
    _backdrop->set_z_index(1);
    frame->set_z_index(2);
    _panel_glow->set_z_index(-1);
    // Children built in code go in the order they are drawn.
    if (_biome->get_index() != 0) move_child(_biome, 0);
    if (_panel_glow->get_index() != 0) _panel->move_child(_panel_glow, 0);
    if (_button_glow->get_index() != 0) _continue_wrap->move_child(_button_glow, 0);
    for (eng::Control* c : {_title_stack, _rewards, static_cast<eng::Control*>(_hint), _continue_wrap})
        c->size_flags_horizontal = eng::SizeFlags::FILL;
    _rewards->size_flags_vertical = eng::SizeFlags::EXPAND_FILL;
    if (auto* row = dynamic_cast<eng::HBoxContainer*>(_rewards)) row->set_alignment(eng::BoxAlignment::Center);
    for (eng::Label* l : {_eyebrow, _title, _status, _hint}) {
        l->set_horizontal_alignment(eng::HAlign::Center);
        l->set_vertical_alignment(eng::VAlign::Center);
    }
    _biome->set_expand_mode(eng::ExpandMode::IgnoreSize);
    _biome->set_stretch_mode(eng::StretchMode::KeepAspectCovered);
    for (eng::TextureRect* t : {_panel_glow, _panel_gradient, _button_glow}) {
        t->set_expand_mode(eng::ExpandMode::IgnoreSize);
        t->set_stretch_mode(eng::StretchMode::Scale);
        t->set_mouse_filter(eng::MouseFilter::Ignore);
    }
    _button->set_focus_mode(eng::FocusMode::None);
}

// Makes up a run with six nodes in a row: 0 to 3 are visited and completed combats, 4 is an
// untouched combat and 5 is the current node with the requested type. The map and node cache are
// overwritten, so it must not be given a run in progress; _ready calls it only while map_data is
// empty.
void RewardScreen::seed_preview_run(RunState& run, const std::string& node_type) {
    eng::Array nodes;
    for (int i = 0; i < 6; ++i) {
        const std::string type = i == 5 ? node_type : std::string("combat");
        nodes.push_back(Variant(Dictionary{{"id", Variant(int64_t(i))},
                                           {"type", Variant(type)},
                                           {"position", Variant(Vector2(200.0 + 220.0 * i, 500))},
                                           {"available", Variant(i == 5)},
                                           {"visited", Variant(i < 4)}}));
    }
    run.map_data = Dictionary{{"nodes", Variant(nodes)}};
    run.node_cache = Dictionary{};
    for (int i = 0; i < 4; ++i)
        run.node_cache.set(Variant(int64_t(i)),
                           Variant(Dictionary{{"entered", true}, {"completed", true}, {"type", "combat"}}));
    run.current_node_id = 5;
    run.cache_node(5, node_type);
}

// ---------------------------------------------------------------- entry

void RewardScreen::_ready() {
    // A second call does nothing, so signals are not connected twice and the cards are not built
    // twice.
    if (_started) return;
    _started = true;
    _ensure_tree();
    if (get_size().x <= 0 || get_size().y <= 0) set_size(get_parent_area_size());
    _sanitize_settings();

    // 1. generator, theme, input stop
    _rng.randomize();
    RewardThemeBuilder::apply_theme(_styles.create_theme(), this);
    set_mouse_filter(eng::MouseFilter::Stop);

    // 2. connections
    _button->pressed.connect(this, [this] { _on_continue_pressed(); });
    _button->mouse_entered.connect(this, [this] {
        if (_intro_finished && !_button->is_disabled()) _with_audio([](AudioManager& a) { a.play_ui_hover(); });
    });
    if (get_tree()) get_tree()->size_changed.connect(this, [this] {
            set_size(get_parent_area_size());
            _refresh_layout_state();
        });

    // 3. context and stage; opened without the menu, the claim lands on the saved run
    RunState* rs = _run_state();
    if (rs) rs->adopt_saved_run();
    const std::string dev_context = eng::OS::get_user_arg_value("--reward-context");
    // Has to precede get_current_node: with --reward-context treasure, the seeded node 5 is what
    // makes _context treasure below. A run that already has a map is left alone.
    if (rs && !dev_context.empty() && rs->map_data.empty()) seed_preview_run(*rs, dev_context);
    const Dictionary* node = rs ? rs->get_current_node() : nullptr;
    _context = node && node->get_string("type") == "treasure" ? "treasure" : "combat";
    _stage_key = _get_stage_element();

    // 4. texts, backdrop, cards, sparks, layout
    _apply_title_text();
    _apply_world_backdrop();
    // A pending battle reward draws from its stored seed: reopened after a restart, the chooser
    // offers the same cards instead of a fresh roll.
    if (rs && rs->current_node_id != -1 && rs->pending_reward_node() == rs->current_node_id)
        _rng.set_seed(static_cast<uint64_t>(rs->pending_reward_seed));
    // The offers must be the first draw after the seeding; a random call placed in between would
    // shift the sequence and could change the upgrade card of a reopened chooser.
    _build_cards();
    _seed_sparks();
    _refresh_layout_state();

    // 5.-6.
    if (!_cards.empty()) _select_card(0, false);
    // Runs after the layout, because the pivots are taken as half of the sizes known at this
    // moment.
    _prepare_intro_state();
    _play_intro();

    // 7.-8.
    _ensure_reward_tutorial_anchor();
    if (rs && rs->is_first_reward && get_tree()) {
        // Set before the pause, since this screen has to keep processing while the tree is paused.
        // _paused_by_tutorial records that the pause is this screen's own, so _exit_tree does not
        // lift one set elsewhere.
        set_process_mode(eng::ProcessMode::Always);
        get_tree()->set_paused(true);
        _paused_by_tutorial = true;
        call_deferred([this] { _start_first_reward_tutorial(); });
    }
}

void RewardScreen::_exit_tree() {
    // The chain's callbacks hold a raw this, so it must not run on once the screen has left the
    // tree.
    if (_intro) _intro->kill();
    _intro.reset();
    // A tutorial left half-way (the screen freed) must not leave the next screen frozen.
    if (_paused_by_tutorial && get_tree()) get_tree()->set_paused(false);
    _paused_by_tutorial = false;
}

void RewardScreen::_resized() {
    // A size change can arrive before _ready has built the widgets; the layout is skipped until
    // then.
    if (_started) _refresh_layout_state();
}

void RewardScreen::_apply_title_text() {
    const bool treasure = _context == "treasure";
    _eyebrow->set_text(_tracked_text(treasure ? treasure_eyebrow_text : combat_eyebrow_text, eyebrow_tracking_spaces));
    _title->set_text(_tracked_text(treasure ? treasure_title_text : combat_title_text, title_tracking_spaces));
    _status->set_text(_tracked_text(treasure ? treasure_status_text : combat_status_text, status_tracking_spaces));
    _button->set_text(upper_case(continue_button_text));
    _hint->set_text(INTRO_HINT);
}

// ---------------------------------------------------------------- cards

eng::TextureRef RewardScreen::_load_texture_safe(const std::string& path) {
    // An empty path, a missing file and a placeholder picture all come back as null, so the card
    // is set up without an icon and with the glyph from its record.
    if (path.empty() || !eng::TextureCache::exists(path)) return nullptr;
    eng::TextureRef t = eng::TextureCache::try_load(path);
    return t && !t->is_placeholder() ? t : nullptr;
}

Dictionary RewardScreen::_card_visuals() const {
    // The card looks these keys up by name with a default, so a misspelt key raises no error and
    // the default applies.
    return Dictionary{{"top_highlight_alpha", card_top_highlight_alpha},
                      {"top_highlight_height", Variant(int64_t(card_top_highlight_height))},
                      {"glow_strength", card_glow_strength},
                      {"glow_pulse_speed", card_glow_pulse_speed},
                      {"glow_pulse_amount", card_glow_pulse_amount},
                      {"glow_overlay_alpha", card_glow_overlay_alpha},
                      {"inner_shadow_alpha", card_inner_shadow_alpha},
                      {"inner_shadow_size", Variant(int64_t(card_inner_shadow_size))}};
}

void RewardScreen::_build_cards() {
    // Walks by index and so relies on queue_free leaving the child in the list for now; removing
    // it at once would shift the rest and skip every other card. The pointers in _cards are
    // dropped as well, as their nodes are about to go.
    for (size_t i = 0; i < _rewards->get_child_count(); ++i) _rewards->get_child(i)->queue_free();
    _cards.clear();
    RunState* rs = _run_state();
    GameData* gd = get_tree() ? get_tree()->service<GameData>("GameData") : nullptr;
    RewardChoiceGenerator gen(rs, gd, _context, &_rng, gold_glow_color);
    // _choices and _cards run in parallel: card i shows record i, and _selected indexes both.
    // Reordering one alone would claim a reward other than the one shown.
    _choices = gen._generate_reward_choices();
    for (const Variant& v : _choices) {
        const Dictionary& choice = v.as_dict();
        std::unique_ptr<eng::Node> made;
        if (get_tree() && get_tree()->scenes().has(RewardCardView::SCENE_PATH))
            made = get_tree()->scenes().instantiate(RewardCardView::SCENE_PATH);
        // Covers a scene that is not registered, gives nothing or has another root type; the
        // static_cast below relies on it. The row takes ownership of the card, and _cards keeps a
        // plain pointer.
        if (!dynamic_cast<RewardCardView*>(made.get())) made = std::make_unique<RewardCardView>();
        auto* card = static_cast<RewardCardView*>(_rewards->add_child_node(std::move(made)));
        card->set_custom_minimum_size(reward_card_size);
        card->size_flags_horizontal = eng::SizeFlags::FILL;
        card->set_modulate(Color(1, 1, 1, 1));
        card->show();
        Dictionary meta;
        // The defaults let a record with missing keys still make a card. Diamond and gold records
        // bring a counter and an empty footer_text, the upgrade record a footer_text and no
        // counter.
        meta.set("accent", choice.get("accent", Variant(gold_glow_color)));
        meta.set("type", Variant(choice.get_string("type", "neutral")));
        meta.set("rarity", Variant(choice.get_string("rarity", "common")));
        meta.set("palette_key", Variant(choice.get_string("palette_key", "")));
        meta.set("counter", Variant(choice.get_dict("counter")));
        meta.set("footer_text", Variant(choice.get_string("footer_text", "")));
        meta.set("glyph", Variant(choice.get_string("glyph", "RW")));
        meta.set("visuals", Variant(_card_visuals()));
        card->setup(_load_texture_safe(choice.get_string("icon_path")), choice.get_string("title"),
                    choice.get_string("description"), meta);
        card->chosen.connect(this, [this](RewardCardView* c) { _on_reward_card_chosen(c); });
        _cards.push_back(card);
    }
}

// ---------------------------------------------------------------- intro

void RewardScreen::_prepare_intro_state() {
    // Lowered first, because _update_selection_hint at the end reads it and then shows the waiting
    // text whatever card is selected.
    _intro_finished = false;
    _panel->set_pivot_offset(_panel->get_size() * 0.5);
    _panel->set_scale(Vector2(0.92, 0.92));
    _panel->set_modulate(Color(1, 1, 1, 0));
    _title_stack->set_pivot_offset(_title_stack->get_size() * 0.5);
    _title_stack->set_scale(Vector2(0.96, 0.96));
    _title_stack->set_modulate(Color(1, 1, 1, 0));
    _hint->set_modulate(Color(1, 1, 1, 0));
    _button->set_pivot_offset(_button->get_size() * 0.5);
    _button->set_modulate(Color(1, 1, 1, 0));
    _button->set_disabled(true);
    _button_glow->set_modulate(Color(1, 1, 1, 0));
    for (RewardCardView* c : _cards) {
        c->set_scale(Vector2(0.8, 0.8));
        c->set_modulate(Color(1, 1, 1, 0));
        // A card that is still transparent must not take a press; _reveal_card switches it on
        // again.
        c->set_interaction_enabled(false);
    }
    _update_selection_hint();
}

// Plays one chain in which steps follow each other and parallel() joins a step to the one before
// it. After panel and title the cards come one by one, then the button with its glow and the hint,
// and _finish_intro closes it. With a stagger of 0.1 and three cards, the last reveal starts 0.3 s
// after the title is in.
void RewardScreen::_play_intro() {
    _with_audio([](AudioManager& a) { a.play_reward_panel_open(); });
    if (!get_tree()) return;
    if (_intro) _intro->kill();
    auto tw = get_tree()->create_tween(this);
    _intro = tw;
    using CI = eng::CanvasItem;
    using C = eng::Control;
    tw->tween_property(_panel, &CI::get_modulate, &CI::set_modulate, Color(1, 1, 1, 1), 0.38);
    tw->parallel()
        .tween_property(_panel, &C::get_scale, &C::set_scale, Vector2(1, 1), 0.46)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    tw->tween_interval(intro_title_delay);
    tw->tween_callback([this] { _with_audio([](AudioManager& a) { a.play_reward_pop(); }); });
    tw->tween_property(_title_stack, &CI::get_modulate, &CI::set_modulate, Color(1, 1, 1, 1), 0.28);
    tw->parallel()
        .tween_property(_title_stack, &C::get_scale, &C::set_scale, Vector2(1, 1), 0.32)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    for (size_t i = 0; i < _cards.size(); ++i) {
        tw->tween_interval(intro_card_stagger);
        // Captures the index by value, since the callback runs after the loop has ended;
        // _reveal_card checks it against the cards that exist by then.
        tw->tween_callback([this, i] { _reveal_card(static_cast<int>(i)); });
    }
    tw->tween_interval(intro_button_delay);
    tw->tween_callback([this] { _play_button_ready(); });
    tw->tween_property(_button, &CI::get_modulate, &CI::set_modulate, Color(1, 1, 1, 1), 0.24);
    tw->parallel()
        .tween_method<double>(
            [this](const double& a) {
                // The flag stays up below the end value and drops with the last step, when a
                // reaches 0.24. Only the alpha is written, so the glow keeps its tint.
                _glow_tween_running = a < 0.24;
                Color m = _button_glow->get_modulate();
                m.a = a;
                _button_glow->set_modulate(m);
            },
            0.0, 0.24, 0.28);
    tw->parallel().tween_property(_hint, &CI::get_modulate, &CI::set_modulate, Color(1, 1, 1, 1), 0.22);
    // Longer than the 0.24, 0.28 and 0.22 of the steps beside it, so the button is not enabled
    // before they are done.
    tw->parallel().tween_interval(0.32);
    tw->tween_callback([this] { _finish_intro(); });
}

void RewardScreen::_reveal_card(int index) {
    if (index < 0 || index >= static_cast<int>(_cards.size())) return;
    _with_audio([](AudioManager& a) { a.play_reward_pop(); });
    // From here the card can be chosen while others are still to come; the button and the hint
    // wait for _finish_intro.
    _cards[static_cast<size_t>(index)]->set_interaction_enabled(true);
    _cards[static_cast<size_t>(index)]->play_reveal();
}

void RewardScreen::_play_button_ready() {
    _glow_tween_running = true;
    _with_audio([](AudioManager& a) { a.play_reward_button_ready(); });
}

void RewardScreen::_finish_intro() {
    // Set before the hint update, which would otherwise keep the waiting text. A card chosen
    // during the reveal, or the preselected one, counts from here on: the button opens when
    // _selected is 0 or more and nothing has been claimed.
    _intro_finished = true;
    _glow_tween_running = false;
    for (RewardCardView* c : _cards) c->set_interaction_enabled(true);
    _button->set_disabled(_selected < 0 || _completed);
    _update_selection_hint();
}

// ---------------------------------------------------------------- selection

void RewardScreen::_on_reward_card_chosen(RewardCardView* card) {
    // The card reports itself by pointer and its position gives the index; a card that is not
    // listed, such as one a rebuild has queued for deletion, is ignored.
    auto it = std::find(_cards.begin(), _cards.end(), card);
    if (it == _cards.end()) return;
    _with_audio([](AudioManager& a) { a.play_ui_click(); });
    _select_card(static_cast<int>(it - _cards.begin()), true);
    if (_awaited_action == REWARD_TUTORIAL_ACTION_SELECT) _complete_reward_tutorial_action(REWARD_TUTORIAL_ACTION_SELECT);
}

void RewardScreen::_select_card(int index, bool flash) {
    if (_cards.empty()) return;
    // An index out of range lands on the nearest card: 7 with three cards selects 2.
    _selected = std::clamp(index, 0, static_cast<int>(_cards.size()) - 1);
    // Each card is told its state, not just the new one, so the former choice loses its mark.
    for (size_t i = 0; i < _cards.size(); ++i) _cards[i]->set_selected(static_cast<int>(i) == _selected);
    if (flash) _cards[static_cast<size_t>(_selected)]->flash_highlight();
    _update_selection_hint();
    _button->set_disabled(!(_intro_finished && _selected >= 0) || _completed);
}

void RewardScreen::_update_selection_hint() {
    if (!_intro_finished) {
        _hint->set_text(INTRO_HINT);
    } else if (_selected < 0 || _selected >= static_cast<int>(_choices.size())) {
        _hint->set_text("Selecciona una recompensa y pulsa CONTINUAR.");
    } else {
        const Dictionary& c = _choices[static_cast<size_t>(_selected)].as_dict();
        // For a card of 5 diamonds the hint reads "Recompensa elegida: +5 diamantes"; the title
        // steps in when a record has no summary.
        std::string summary = c.get_string("summary");
        if (summary.empty()) summary = c.get_string("title");
        _hint->set_text("Recompensa elegida: " + summary);
    }
}

// ---------------------------------------------------------------- claim

void RewardScreen::_on_continue_pressed() {
    if (_completed || !_intro_finished || _selected < 0 || _selected >= static_cast<int>(_choices.size())) return;
    // Raised before anything is granted, so a further press returns at the check above and cannot
    // claim twice.
    _completed = true;
    _button->set_disabled(true);
    _with_audio([](AudioManager& a) { a.play_ui_click(); });
    const Dictionary& choice = _choices[static_cast<size_t>(_selected)].as_dict();
    // A claim_type that matches none of the branches grants nothing, yet the screen still finishes
    // and the current node is completed.
    const std::string type = choice.get_string("claim_type");
    if (type == "diamonds") _claim_diamond_reward(choice);
    else if (type == "next_battle_gold") _claim_next_battle_gold_reward(choice);
    else if (type == "tower_upgrade") _claim_tower_upgrade_reward(choice);
    _done();
}

void RewardScreen::_claim_diamond_reward(const Dictionary& c) {
    if (RunState* rs = _run_state()) rs->add_diamonds(c.get_int("amount", 0));
}

void RewardScreen::_claim_next_battle_gold_reward(const Dictionary& c) {
    if (RunState* rs = _run_state()) rs->add_next_battle_start_gold_bonus(c.get_int("amount", 0));
}

void RewardScreen::_claim_tower_upgrade_reward(const Dictionary& c) {
    RunState* rs = _run_state();
    const std::string tower = c.get_string("tower_id"), kind = c.get_string("upgrade_kind");
    // Without a mage or an upgrade kind nothing is granted, not even the fallback diamonds.
    if (!rs || tower.empty() || kind.empty()) return;
    const bool granted = rs->grant_tower_upgrade(
        tower, kind, c.get_float("dmg_mul", 1.0), c.get_float("rate_mul", 1.0), c.get_float("range_mul", 1.0),
        c.get_float("speed_mul", 1.0), c.get_float("status_mul", 1.0),
        static_cast<int>(c.get_int("max_level", GameData::SHOP_MAX_UPGRADE_LEVEL)));
    // When the run refuses the level, the player is paid in diamonds instead: the record's own
    // amount, or 5 if it has none.
    if (!granted) rs->add_diamonds(c.get_int("fallback_diamonds", RewardChoiceGenerator::UPGRADE_FALLBACK_DIAMONDS));
}

void RewardScreen::_done() {
    if (RunState* rs = _run_state()) {
        // A battle's result screen has completed its node already; completing it again would
        // recount its stars from a fresh lives-lost count.
        if (rs->current_node_id != -1 && !rs->is_node_completed(rs->current_node_id))
            rs->complete_node_unsaved(rs->current_node_id);
        // The grant, the completion and the end of the pending mark reach the save file
        // together, at once.
        rs->clear_reward_pending();
        rs->save_grant(CLAIM_SAVE_TRIGGER);
    }
    // Comes last, after the save, so the map opens on a run that already holds the reward.
    if (get_tree()) get_tree()->change_scene(ScenePaths::MAP);
}

}  // namespace game
