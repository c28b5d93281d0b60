// Stage1NodeLayoutEditor: the layout editor half of the stage node debugger. It adds the X, Y and
// size fields, the hint, "Copiar"/"Guardar"/"Recargar" and the NODE_SPECS export box to the
// debugger's panel, moves nodes by dragging their markers, and writes the whole node table back
// into data/constants/MapManager.consts through DataFileWriter. Only positions and sizes change;
// every other field is written back as it was read. Owned by the debugger.
#pragma once

#include <string>

#include "engine/core/Math.hpp"

namespace eng {
class Button;
class Label;
class SpinBox;
class TextEdit;
struct InputEvent;
}  // namespace eng

namespace game {

class Stage1NodeDebugger;

class Stage1NodeLayoutEditor {
public:
    static constexpr double NODE_SIZE_MIN = 18, NODE_SIZE_MAX = 140;
    static constexpr const char* HINT_TEXT =
        "Arrastra un nodo sobre el mapa para moverlo. X/Y y Tamano ajustan el layout fino del Stage 1 y se guardan en "
        "MapManager.";
    static constexpr const char* SAVED_STATUS = "Stage 1 guardado en MapManager.";
    static constexpr const char* CANT_OPEN_STATUS = "No pude abrir MapManager para guardar.";
    static constexpr const char* NOT_FOUND_STATUS = "No encontre el bloque NODE_SPECS en MapManager.";
    static constexpr const char* CANT_WRITE_STATUS = "No pude escribir MapManager.";
    static constexpr const char* COPIED_STATUS = "Bloque NODE_SPECS copiado al portapapeles.";
    static constexpr const char* RELOADED_STATUS = "Valores recargados desde MapManager.";
    static constexpr const char* SAVE_BLOCKED_STATUS =
        "Guardar desactivado: NODE_SPECS no se pudo leer al abrir y guardar dejaria MapManager sin nodos.";

    explicit Stage1NodeLayoutEditor(Stage1NodeDebugger& screen);

    // Adds the controls to the panel column (once).
    void add_controls();
    // Saving is allowed only once the table has been read (an unread table would save empty).
    void set_save_allowed(bool allowed);
    bool is_save_allowed() const { return _save_allowed; }

    // Hooks of the debugger.
    void show_node_values();
    void refresh_export();
    void start_drag(int id, const eng::Vector2& pointer);
    // Pointer motion and release while a node is dragged; true when the event was used.
    bool handle_pointer(const eng::InputEvent& ev);

    void move_node(int id, const eng::Vector2& design_pos);
    void resize_node(int id, double size);
    void copy_block();
    void save();
    void reload();

    std::string build_block() const;
    int dragged_id() const { return _dragged; }
    eng::SpinBox* x_field() const { return _x; }
    eng::SpinBox* y_field() const { return _y; }
    eng::SpinBox* size_field() const { return _size; }
    eng::Button* copy_button() const { return _copy; }
    eng::Button* save_button() const { return _save; }
    eng::Button* reload_button() const { return _reload; }
    eng::TextEdit* export_box() const { return _export; }

private:
    void on_field(int which, double value);

    Stage1NodeDebugger& _screen;
    bool _added = false;
    bool _syncing = false;
    bool _save_allowed = true;
    int _dragged = -1;
    eng::Vector2 _drag_offset;
    eng::SpinBox* _x = nullptr;
    eng::SpinBox* _y = nullptr;
    eng::SpinBox* _size = nullptr;
    eng::Button* _copy = nullptr;
    eng::Button* _save = nullptr;
    eng::Button* _reload = nullptr;
    eng::TextEdit* _export = nullptr;
};

}  // namespace game
