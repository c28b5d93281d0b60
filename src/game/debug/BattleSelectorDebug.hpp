// BattleSelectorDebug: a developer launcher that lists the battles of stage 1, shows what each
// holds (node type, battlefield layout, enemies, mages, battlefield picture) and opens the real
// battle scene with a run seeded for the chosen battle. Opens with --scene=scenes/BattleSelectorDebug.
#pragma once

#include <string>

#include "engine/ui/Control.hpp"

namespace eng {
class Button;
class ColorRect;
class Label;
class OptionButton;
class TextureRect;
}  // namespace eng

namespace game {

class BattleSelectorDebug : public eng::Control {
public:
    static constexpr const char* SCENE_PATH = "scenes/BattleSelectorDebug";
    static constexpr const char* INFO_TEXT =
        "Debugger para saltar directo a una pelea y probar dificultad, oleadas, layouts y desbloqueos de esa batalla.";
    static constexpr const char* RESET_STATUS = "Estado debug reseteado. Puedes elegir otra batalla y lanzarla limpia.";

    BattleSelectorDebug();
    const char* class_name() const override { return "BattleSelectorDebug"; }
    void _enter_tree() override;

    // The battle number carried by the selected entry (the first entry when the selection is
    // invalid); 1 for an empty list.
    int get_selected_battle_number() const;
    void show_battle(int battle_number);
    void fight();
    void reset_debug_state();

    static std::string node_type_display_name(const std::string& type);
    static std::string layout_display_name(const std::string& layout_id);
    // "Tipo ... Layout ..." and the sentences that follow from the type, the battle number and the
    // (already joined) enemy and mage names.
    static std::string build_summary(const std::string& type, const std::string& layout_id, int battle_number,
                                     const std::string& enemies, const std::string& mages);

    eng::OptionButton* selector() const { return _selector; }
    eng::Button* fight_button() const { return _fight; }
    eng::Button* reset_button() const { return _reset; }
    std::string status_text() const;

private:
    void build();
    void style();
    void fill_list();
    void set_status(const std::string& text);

    bool _built = false;
    eng::TextureRect* _preview = nullptr;
    eng::ColorRect* _tint = nullptr;
    eng::Label* _no_picture = nullptr;
    eng::Control* _panel = nullptr;
    eng::Label* _title = nullptr;
    eng::Label* _info = nullptr;
    eng::OptionButton* _selector = nullptr;
    eng::Label* _type = nullptr;
    eng::Label* _layout = nullptr;
    eng::Label* _enemies = nullptr;
    eng::Label* _towers = nullptr;
    eng::Label* _summary = nullptr;
    eng::Button* _fight = nullptr;
    eng::Button* _reset = nullptr;
    eng::Label* _status = nullptr;
};

}  // namespace game
