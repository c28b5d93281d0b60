// TutorialStep: a typed view of one step of a guided tutorial. The step itself is a Dictionary
// (owners add keys of their own, which the tutorial panel hands back unchanged); this view reads
// the keys the panel uses, each with its default, and builds step dictionaries for owners.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Variant.hpp"

namespace game {

struct TutorialStep {
    static constexpr const char* TYPE_DIALOGUE = "dialogue";
    static constexpr const char* TYPE_ACTION = "action";
    static constexpr const char* DEFAULT_WAIT_BUTTON_TEXT = "Completa la accion";

    std::string type = TYPE_DIALOGUE;
    std::vector<std::string> lines;
    std::string message;
    std::string action_id;
    std::string wait_button_text = DEFAULT_WAIT_BUTTON_TEXT;
    std::string speaker_name;  // "" = the sequence's speaker
    std::string portrait_tex;  // picture path; "" = the sequence's portrait
    // Keys of the owner screen (spotlight target, allowed targets...), kept as given.
    eng::Dictionary extra;

    bool is_action() const { return type == TYPE_ACTION; }
    // The lines to show: `lines`, or `message` alone when there are none.
    std::vector<std::string> shown_lines() const;

    // Missing or mistyped keys read as their defaults; every entry of `lines` becomes text.
    static TutorialStep from_dictionary(const eng::Dictionary& d);
    // The step as a dictionary: the panel's keys (empty optional ones left out) and `extra`.
    eng::Dictionary to_dictionary() const;

    // Shorthands for owners building their step lists.
    static TutorialStep dialogue(std::vector<std::string> lines);
    static TutorialStep action(std::string action_id, std::vector<std::string> lines, std::string wait_text = {});
};

}  // namespace game
