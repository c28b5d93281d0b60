// The game's tree over temporary folders with a geometry editor opened as its scene, and pointer
// helpers that go through input routing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.hpp"
#include "game/debug/grids/GeometryEditorFrame.hpp"
#include "support/ToolTreeFixture.hpp"

namespace grid_editors_test {

// Counts the newlines and adds one for the line after the last of them, so "a\nb" gives 2, an
// empty text gives 1, and a closing newline adds one more line.
inline int line_count(const std::string& text) {
    int n = 1;
    for (char ch : text) n += ch == '\n';
    return n;
}

class GridEditorFixture : public testfiles::ToolTreeFixture {
protected:
    GridEditorFixture() : ToolTreeFixture("grid-editors") {}

    std::string consts_path(const std::string& stem) const { return data_path("constants/" + stem + ".consts"); }
    std::string read_consts(const std::string& stem) const { return testfiles::read_text(consts_path(stem)); }
    void write_consts(const std::string& stem, const std::string& text) const {
        testfiles::write_text(consts_path(stem), text);
    }

    template <class T>
    T* open_editor(const std::string& scene, eng::Vector2 window = {1536, 1024}) {
        // The game has to be running before a scene can be opened in it. Constants that the editor
        // should read on opening are written before this call.
        start_game(window);
        return open_scene<T>(scene);
    }

    // Sends one left-button event through routing. Motion is sent with the button held and ignores
    // `pressed`, so a plain hover can't be made with this helper.
    void mouse(eng::InputType type, const eng::Vector2& at, bool pressed = false) {
        eng::InputEvent ev;
        ev.type = type;
        ev.position = at;
        if (type == eng::InputType::MouseButton) {
            ev.button = eng::MouseButton::Left;
            ev.pressed = pressed;
        } else {
            ev.button_mask = 1;
        }
        route(ev);
    }
    // Press at `from`, move in steps to `to`, release there.
    void drag(const eng::Vector2& from, const eng::Vector2& to) {
        mouse(eng::InputType::MouseButton, from, true);
        // Dividing by 4.0 keeps the fraction: a drag from x 0 to 100 visits 25, 50, 75 and 100.
        // The last motion is already at `to`, so the release adds no travel.
        for (int i = 1; i <= 4; ++i) mouse(eng::InputType::MouseMotion, from + (to - from) * (i / 4.0));
        mouse(eng::InputType::MouseButton, to, false);
    }
    void tap(const eng::Control* c) {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(c, nullptr);
        const eng::Vector2 at = c->get_global_rect().center();
        mouse(eng::InputType::MouseButton, at, true);
        mouse(eng::InputType::MouseButton, at, false);
    }
    eng::Button* button(eng::Node* editor, const std::string& path) {
        // The cast yields null when the node is not a Button, which tap() then reports.
        return dynamic_cast<eng::Button*>(editor->get_node(path));
    }

};

}  // namespace grid_editors_test
