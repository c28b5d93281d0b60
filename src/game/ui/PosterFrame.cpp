/*
 * Finds or creates a poster's wraps, shadow and picture under a screen, then lays them out.
 * ensure() comes first and returns plain pointers to nodes that their parents own; place() works
 * through those pointers and can run again for a new rectangle. Shadow and poster stay null when
 * the scene's node has another type, so both methods test them before use.
 */
#include "game/ui/PosterFrame.hpp"

#include <algorithm>

#include "engine/ui/ColorRect.hpp"
#include "engine/ui/Control.hpp"
#include "engine/ui/TextureRect.hpp"
#include "game/ui/ControlLook.hpp"

namespace game {

using eng::Control;

namespace {

// The child as a Control; a fresh one named `name`_ when the scene's has another type.
Control* ensure_wrap(Control* parent, const std::string& name, const std::string& owner) {
    Control* c = ensure_scene_child<Control>(parent, name, owner);
    // The mistyped node stays in the tree, so the underscore keeps the two names apart. The parent
    // must not be null here.
    if (!c) c = parent->add_child(std::make_unique<Control>(name + "_"));
    c->mouse_filter = eng::MouseFilter::Ignore;
    return c;
}

}  // namespace

PosterFrame PosterFrame::ensure(Control* screen, const std::string& owner, const std::string& poster_wrap_name,
                                const std::string& poster_name, eng::TextureRef (*fallback)()) {
    PosterFrame f;
    f.center_wrap = ensure_wrap(screen, "CenterWrap", owner);
    f.center_wrap->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    f.poster_wrap = ensure_wrap(f.center_wrap, poster_wrap_name, owner);

    bool made = false;
    f.shadow = ensure_scene_child<eng::ColorRect>(f.poster_wrap, "PosterShadow", owner, &made);
    // Only a shadow made just now gets this look and order; one from the scene keeps its own.
    if (f.shadow && made) {
        f.shadow->set_color(eng::Color(0, 0, 0, 0.5));
        f.poster_wrap->move_child(f.shadow, 0);
    }
    f.poster = ensure_scene_child<eng::TextureRect>(f.poster_wrap, poster_name, owner);
    if (f.poster) {
        f.poster->mouse_filter = eng::MouseFilter::Ignore;
        f.poster->set_expand_mode(eng::ExpandMode::IgnoreSize);
        f.poster->set_stretch_mode(eng::StretchMode::Scale);
        if (!f.poster->get_texture() || f.poster->get_texture()->is_placeholder()) f.poster->set_texture(fallback());
        if (f.shadow) f.poster_wrap->move_child(f.poster, size_t(f.shadow->get_index() + 1));
    }
    return f;
}

void PosterFrame::place(const eng::Rect2& rect, const eng::Vector2& min_size, double fit) const {
    if (!poster_wrap) return;
    anchor_top_left(poster_wrap);
    poster_wrap->set_offsets(rect.position.x, rect.position.y, rect.position.x + rect.size.x,
                             rect.position.y + rect.size.y);
    poster_wrap->set_custom_minimum_size(min_size);
    if (poster) {
        anchor_top_left(poster);
        poster->set_offsets(0, 0, rect.size.x, rect.size.y);
        poster->set_custom_minimum_size(min_size);
    }
    if (shadow) {
        // The lower bounds keep the shadow visible on small posters: fit 0.5 gives 12 and 14
        // instead of 9 and 11, while fit 1 gives 18 and 22.
        double dx = std::max(12.0, 18.0 * fit), dy = std::max(14.0, 22.0 * fit);
        shadow->set_anchors_preset(eng::LayoutPreset::FullRect, true);
        // Equal offsets on opposite sides shift the shadow without resizing it.
        shadow->set_offsets(dx, dy, dx, dy);
    }
}

}  // namespace game
