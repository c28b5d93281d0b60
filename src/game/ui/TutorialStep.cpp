/*
 * Converts tutorial steps between a loose dictionary and the typed struct, and picks the text to
 * show. Reading fills the fields first and then sweeps the rest of the dictionary into `extra`;
 * writing emits the fields first and then merges `extra` back, so owner keys survive a round trip.
 */
#include "game/ui/TutorialStep.hpp"

namespace game {

namespace {

// Any value as the text a player would read (a number shows as written, nil as "").
std::string as_text(const eng::Variant& v) { return v.is_nil() ? std::string() : v.to_display(); }

// Must name each key that has a field of its own. A key left out would also land in `extra`, and
// to_dictionary would bring it back from there even after the field was emptied.
const char* const PANEL_KEYS[] = {"type", "lines", "message", "action_id", "wait_button_text", "speaker_name",
                                  "portrait_tex"};

}  // namespace

std::vector<std::string> TutorialStep::shown_lines() const {
    if (!lines.empty()) return lines;
    if (!message.empty()) return {message};
    return {};
}

TutorialStep TutorialStep::from_dictionary(const eng::Dictionary& d) {
    TutorialStep s;
    s.type = d.get("type").as_string(TYPE_DIALOGUE);
    const eng::Variant lines = d.get("lines");
    // Any other kind of value leaves `lines` empty, so shown_lines falls back to `message`.
    if (lines.is_array())
        for (const auto& v : lines.as_array()) s.lines.push_back(as_text(v));
    s.message = d.get("message").as_string();
    s.action_id = d.get("action_id").as_string();
    s.wait_button_text = d.get("wait_button_text").as_string(DEFAULT_WAIT_BUTTON_TEXT);
    s.speaker_name = d.get("speaker_name").as_string();
    s.portrait_tex = d.get("portrait_tex").as_string();
    for (const auto& [k, v] : d) {
        bool panel_key = false;
        for (const char* pk : PANEL_KEYS)
            if (k.is_string() && k.as_string() == pk) panel_key = true;
        if (!panel_key) s.extra.set(k, v);
    }
    return s;
}

eng::Dictionary TutorialStep::to_dictionary() const {
    eng::Dictionary d;
    d.set("type", type);
    // Written even when empty, unlike the optional keys below.
    eng::Array arr;
    for (const auto& l : lines) arr.emplace_back(l);
    d.set("lines", std::move(arr));
    if (!message.empty()) d.set("message", message);
    if (!action_id.empty()) d.set("action_id", action_id);
    // The default text is left out because from_dictionary puts it back when the key is missing.
    if (wait_button_text != DEFAULT_WAIT_BUTTON_TEXT) d.set("wait_button_text", wait_button_text);
    if (!speaker_name.empty()) d.set("speaker_name", speaker_name);
    if (!portrait_tex.empty()) d.set("portrait_tex", portrait_tex);
    d.merge(extra, false);
    return d;
}

TutorialStep TutorialStep::dialogue(std::vector<std::string> lines) {
    TutorialStep s;
    s.lines = std::move(lines);
    return s;
}

TutorialStep TutorialStep::action(std::string action_id, std::vector<std::string> lines, std::string wait_text) {
    TutorialStep s;
    s.type = TYPE_ACTION;
    s.action_id = std::move(action_id);
    s.lines = std::move(lines);
    // An empty wait_text keeps the default label set by the struct.
    if (!wait_text.empty()) s.wait_button_text = std::move(wait_text);
    return s;
}

}  // namespace game
