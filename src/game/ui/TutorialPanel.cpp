// TutorialPanel: the sequence of steps and lines, the typewriter, action waits and the finish.
#include "game/ui/TutorialPanel.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/scene/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RichTextLabel.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/ui/TutorialStep.hpp"

namespace game {

TutorialPanel::TutorialPanel() : eng::CanvasLayer("TutorialPanel") {
    layer = PANEL_LAYER;
    _build_nodes();
}

// The motion tween's callbacks capture a bare this, so no tween may outlive the panel.
TutorialPanel::~TutorialPanel() {
    for (auto* t : {&_motion_tween, &_glide_tween, &_pulse_tween, &_place_tween})
        if (*t) (*t)->kill();
}

// Null when the scene is not registered or its root is another type; in the second case the made
// node is destroyed on return. Ownership is released only after the cast has succeeded.
std::unique_ptr<TutorialPanel> TutorialPanel::instance_from_scene(eng::SceneTree& tree) {
    if (!tree.scenes().has(SCENE_PATH)) return nullptr;
    std::unique_ptr<eng::Node> made = tree.scenes().instantiate(SCENE_PATH);
    if (!dynamic_cast<TutorialPanel*>(made.get())) return nullptr;
    return std::unique_ptr<TutorialPanel>(static_cast<TutorialPanel*>(made.release()));
}

// ---------------------------------------------------------------- start

void TutorialPanel::start_tutorial_sequence(const std::string& speaker_name, eng::TextureRef portrait_tex,
                                            const eng::Array& steps) {
    // Tested before any member is written, so a refused start leaves the running or waiting
    // sequence untouched.
    if (_started || _start_pending) {
        eng::log_warning("[TutorialPanel] Ya hay un tutorial en curso; se ignora el nuevo inicio.");
        return;
    }
    _speaker_name = speaker_name;
    _speaker_portrait = std::move(portrait_tex);
    _steps.clear();
    // Entries that are not dictionaries are dropped, so step indices count the kept ones: a
    // dictionary, a number and a dictionary give steps 0 and 1.
    for (const auto& s : steps)
        if (s.is_dict()) _steps.push_back(s.as_dict());
    _step_index = -1;
    _current_step = eng::Dictionary();
    _awaited_action.clear();
    if (!_ready_done) {
        // Runs as soon as the owner adds the panel.
        _start_pending = true;
        return;
    }
    _begin_sequence();
}

void TutorialPanel::start_tutorial(const std::string& speaker_name, eng::TextureRef portrait_tex,
                                   const eng::Array& lines) {
    // A plain list of lines becomes a sequence of one dialogue step, so it passes the same guard
    // and deferred start.
    eng::Dictionary step;
    step.set("type", TutorialStep::TYPE_DIALOGUE);
    step.set("lines", lines);
    start_tutorial_sequence(speaker_name, std::move(portrait_tex), eng::varr(step));
}

void TutorialPanel::_begin_sequence() {
    _start_pending = false;
    _started = true;
    _show_speaker(_speaker_name, _speaker_portrait);
    // The lines are known now: the box gets the room the longest of them needs.
    _apply_layout_preset();
    // The rest position is taken after the layout and before the box is shifted down, because the
    // entrance ends on it.
    _take_rest_position();

    // While this is set, _on_next() and complete_action_step() do nothing, so no input can advance
    // a panel that is still moving.
    _transition = true;
    _set_button_enabled(false);
    _ui_root->set_modulate(eng::Color(1, 1, 1, 0));
    _box->set_position(_box_rest + eng::Vector2(0, ENTRANCE_OFFSET_Y));

    if (_motion_tween) _motion_tween->kill();
    _motion_tween = get_tree()->create_tween(this);
    _motion_tween->set_pause_mode(eng::TweenPauseMode::Process);
    // Fade and slide run together; chain() below makes the callback wait for both.
    _motion_tween->set_parallel(true);
    _motion_tween
        ->tween_property(_ui_root, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                         eng::Color(1, 1, 1, 1), ENTRANCE_DURATION)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    _motion_tween->tween_property(_box, &eng::Control::get_position, &eng::Control::set_position, _box_rest,
                                  ENTRANCE_DURATION)
        .set_trans(eng::Trans::Back)
        .set_ease(eng::Ease::Out);
    _motion_tween->chain().tween_callback([this] { _on_entrance_done(); });
}

void TutorialPanel::_on_entrance_done() {
    // Back easing overshoots; the rest state is exact.
    _ui_root->set_modulate(eng::Color(1, 1, 1, 1));
    _box->set_position(_box_rest);
    _set_tree_paused(true);
    // Must be cleared before _advance_step(), which stops after its signal while a transition is
    // on; the first line would otherwise never appear.
    _transition = false;
    _advance_step();
}

// ---------------------------------------------------------------- steps and lines

bool TutorialPanel::_step_awaits_action() const {
    // An action step without an id counts as dialogue, since nothing could ever complete it.
    return _current_step.get("type").as_string() == TutorialStep::TYPE_ACTION &&
           !_current_step.get("action_id").as_string().empty();
}

void TutorialPanel::_advance_step() {
    ++_step_index;
    if (_step_index >= static_cast<int>(_steps.size())) {
        _finish();
        return;
    }
    _current_step = _steps[static_cast<size_t>(_step_index)];
    _current_lines.clear();
    // Besides meaning that no line is shown yet, -1 lets the check after the signal notice a
    // handler that has already moved on to a line.
    _line_index = -1;
    _awaited_action.clear();

    TutorialStep view = TutorialStep::from_dictionary(_current_step);
    eng::TextureRef portrait = _speaker_portrait;
    if (!view.portrait_tex.empty())
        if (auto t = eng::TextureCache::try_load(view.portrait_tex)) portrait = t;
    _show_speaker(view.speaker_name.empty() ? _speaker_name : view.speaker_name, portrait);
    _current_lines = view.shown_lines();
    if (view.is_action() && view.action_id.empty())
        eng::log_warning("[TutorialPanel] Paso de accion sin action_id (paso " + std::to_string(_step_index + 1) +
                         "): se avanza con el boton.");

    // Handlers run inside emit and may delete the panel, so this reference is tested before any
    // member is read again.
    eng::NodeRef<TutorialPanel> self(this);
    eng::Dictionary copy = _current_step;
    tutorial_step_changed.emit(copy);
    // A handler may have completed or restarted things; only go on with this same step.
    if (!self.get() || _step_index < 0 || _current_step != _steps[static_cast<size_t>(_step_index)] ||
        _line_index != -1 || _transition)
        return;

    _set_button_enabled(true);
    _advance_line();
}

// A step with no lines falls through on its first call: index 0 is already past the end, so it
// goes straight to the action wait or the next step.
void TutorialPanel::_advance_line() {
    ++_line_index;
    if (_line_index >= static_cast<int>(_current_lines.size())) {
        if (_step_awaits_action())
            _begin_action_wait();
        else
            _advance_step();
        return;
    }
    _current_line = _current_lines[static_cast<size_t>(_line_index)];
    _message_label->set_text(_current_line);
    _message_label->set_visible_characters(0);
    _typing = true;
    _start_typewriter();
    _update_button_text();
}

// Arms a single tick; _typing_tick() arms the next one for as long as characters remain.
void TutorialPanel::_start_typewriter() {
    _typewriter_running = true;
    _typewriter_left = TYPEWRITER_INTERVAL;
}

void TutorialPanel::_stop_typewriter() {
    _typewriter_running = false;
    _typewriter_left = 0.0;
}

void TutorialPanel::_process(double delta) {
    _update_box_placement();
    // Written as a negation so that a NaN delta is rejected along with negative ones.
    if (!_typewriter_running || !(delta >= 0.0)) return;
    _typewriter_left -= delta;
    // The remainder carries over, so the speed does not depend on the frame rate: a slow frame
    // types several characters.
    for (int guard = 0; _typewriter_running && _typewriter_left <= 1e-9 && guard < 100000; ++guard) {
        // The time overrun is added to the next interval. If the interval were 0.03 and a frame
        // took 0.07, the timer would go to -0.04, then -0.01, then 0.02, typing two characters.
        // The running flag is cleared first so that afterwards it tells whether the tick armed
        // another; if the line ended, the overrun is dropped.
        double over = _typewriter_left;
        _typewriter_running = false;
        _typing_tick();
        if (_typewriter_running) _typewriter_left += over;
    }
}

void TutorialPanel::_typing_tick() {
    if (!_typing) {
        _stop_typewriter();
        return;
    }
    // A count of -1 means all characters are visible, so it is raised to 0 before adding one. An
    // empty line ends on its first tick, as 1 is already more than 0.
    int shown = std::max(0, _message_label->visible_characters) + 1;
    _message_label->set_visible_characters(shown);
    _play_blip();
    if (shown >= _message_label->get_total_character_count())
        _reveal_line();
    else
        _start_typewriter();
}

// Reached both from the last tick and from a button press during typing. The last line of an
// action step starts the wait at once, without another press.
void TutorialPanel::_reveal_line() {
    _stop_typewriter();
    _message_label->set_visible_characters(-1);
    _typing = false;
    if (_step_awaits_action() && _line_index == static_cast<int>(_current_lines.size()) - 1)
        _begin_action_wait();
    else
        _update_button_text();
}

// The first press completes a line that is still being typed; the next one moves on. During an
// action wait the button has no effect, and only complete_action_step() continues.
void TutorialPanel::_on_next() {
    if (_transition || !_awaited_action.empty() || !_started) return;
    if (_typing)
        _reveal_line();
    else
        _advance_line();
}

// ---------------------------------------------------------------- actions

void TutorialPanel::_begin_action_wait() {
    if (!_awaited_action.empty()) return;
    _awaited_action = _current_step.get("action_id").as_string();
    // The game has to run during the wait, or the player could not perform the action.
    _set_tree_paused(false);
    _set_button_enabled(false);
    _update_button_text();
}

// An empty id asks whether any action is awaited at all.
bool TutorialPanel::is_waiting_for_action(const std::string& action_id) const {
    return !_awaited_action.empty() && (action_id.empty() || action_id == _awaited_action);
}

void TutorialPanel::complete_action_step(const std::string& action_id) {
    // The empty id is refused explicitly because _awaited_action is also empty when nothing is
    // awaited, and the two would match.
    if (action_id.empty() || action_id != _awaited_action || _transition) return;
    // Cleared before the signal, so a handler that reports the same action again is ignored and
    // the step advances once.
    _awaited_action.clear();
    _allowed_regions.clear();
    _set_tree_paused(true);
    _set_button_enabled(true);
    eng::NodeRef<TutorialPanel> self(this);
    tutorial_step_changed.emit(eng::Dictionary());
    if (!self.get() || _transition) return;
    _advance_step();
}

// ---------------------------------------------------------------- finish

void TutorialPanel::_finish() {
    _stop_typewriter();
    _typing = false;
    _awaited_action.clear();
    _allowed_regions.clear();
    clear_spotlight();
    // The pause is lifted before the signals, so their handlers already find the game running.
    _set_tree_paused(false);
    _transition = true;
    _set_button_enabled(false);

    eng::NodeRef<TutorialPanel> self(this);
    tutorial_step_changed.emit(eng::Dictionary());
    if (!self.get()) return;
    tutorial_finished.emit();
    // A handler may have deleted the panel, queued it for deletion or taken it out of the tree;
    // the exit fade needs a live panel and its tree.
    if (!self.get() || is_queued_for_deletion() || !get_tree()) return;

    if (_motion_tween) _motion_tween->kill();
    _motion_tween = get_tree()->create_tween(this);
    _motion_tween->set_pause_mode(eng::TweenPauseMode::Process);
    _motion_tween
        ->tween_property(_ui_root, &eng::CanvasItem::get_modulate, &eng::CanvasItem::set_modulate,
                         eng::Color(1, 1, 1, 0), EXIT_DURATION)
        .set_trans(eng::Trans::Sine)
        .set_ease(eng::Ease::Out);
    // Deletion is queued, not immediate, because this callback runs from inside the panel's own
    // tween.
    _motion_tween->tween_callback([this] { queue_free(); });
}

// ---------------------------------------------------------------- button

bool TutorialPanel::_is_last_line_of_last_step() const {
    return _step_index == static_cast<int>(_steps.size()) - 1 &&
           _line_index == static_cast<int>(_current_lines.size()) - 1;
}

void TutorialPanel::_update_button_text() {
    std::string text;
    // Waiting is tested first, so the step's wait text wins over the other labels. While the very
    // last line is typing the button still shows the next text, and the finish text comes once it
    // is revealed.
    if (!_awaited_action.empty())
        text = _current_step.get("wait_button_text").as_string(TutorialStep::DEFAULT_WAIT_BUTTON_TEXT);
    else if (_typing)
        text = NEXT_TEXT;
    else if (_is_last_line_of_last_step())
        text = FINISH_TEXT;
    else
        text = NEXT_TEXT;
    _next_button->set_text(text);
}

void TutorialPanel::_set_tree_paused(bool paused) {
    // Remembers whether the panel's last request was a pause, so _exit_tree() resumes the game
    // only when this panel was holding it.
    _holds_pause = paused;
    if (auto* t = get_tree()) t->set_paused(paused);
}

void TutorialPanel::_exit_tree() {
    if (!_holds_pause) return;
    _holds_pause = false;
    if (auto* t = get_tree(); t && t->is_paused()) {
        eng::log_warning("[TutorialPanel] Tutorial interrumpido: se reanuda el juego.");
        t->set_paused(false);
    }
}

}  // namespace game
