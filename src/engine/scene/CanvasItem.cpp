#include "engine/scene/CanvasItem.hpp"

#include <algorithm>

#include "engine/scene/SceneTree.hpp"

namespace eng {

namespace {
// Wide enough for depth sorting by y x 10 on any screen (actors reach tens of thousands).
constexpr int Z_MIN = -1000000;
constexpr int Z_MAX = 1000000;
}  // namespace

// ---------------------------------------------------------------- CanvasItem
// Transform, visibility and modulate chain through CanvasItem parents only: a plain Node (or a
// CanvasLayer) in between starts a new chain, as the drawing does.

bool CanvasItem::is_visible_in_tree() const {
    const Node* n = this;
    for (; n; n = n->get_parent()) {
        auto* ci = dynamic_cast<const CanvasItem*>(n);
        if (!ci) break;
        if (!ci->visible_) return false;
    }
    if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) return layer->is_visible();
    return true;
}

Color CanvasItem::get_global_modulate() const {
    Color c = self_modulate_;
    for (const Node* n = this; n; n = n->get_parent()) {
        auto* ci = dynamic_cast<const CanvasItem*>(n);
        if (!ci) break;
        c = c * ci->modulate_;
    }
    return c;
}

int CanvasItem::get_effective_z() const {
    int z = z_index_;
    if (z_relative_)
        if (const Node* parent = get_parent())
            if (const CanvasItem* p = parent->as_canvas_item()) z += p->get_effective_z();
    return std::clamp(z, Z_MIN, Z_MAX);
}

CanvasLayer* CanvasItem::get_canvas_layer() const {
    for (Node* n = get_parent(); n; n = n->get_parent())
        if (CanvasLayer* layer = n->as_canvas_layer()) return layer;
    return nullptr;
}

Transform2D CanvasItem::get_parent_global_transform() const {
    if (const Node* parent = get_parent())
        if (const CanvasItem* p = parent->as_canvas_item()) return p->get_global_transform();
    if (CanvasLayer* layer = get_canvas_layer()) return layer->get_transform();
    return {};
}

Transform2D CanvasItem::get_global_transform() const { return get_parent_global_transform() * get_transform(); }

// ---------------------------------------------------------------- Node2D

Vector2 Node2D::get_global_position() const { return get_global_transform().origin; }

void Node2D::set_global_position(const Vector2& p) {
    position = get_parent_global_transform().affine_inverse().xform(p);
}

Vector2 Node2D::to_global(const Vector2& local) const { return get_global_transform().xform(local); }

Vector2 Node2D::to_local(const Vector2& global) const {
    return get_global_transform().affine_inverse().xform(global);
}

void Node2D::look_at(const Vector2& global_point) {
    // Angle to the point in local space, corrected for this node's own scale.
    Vector2 local = to_local(global_point) * scale;
    if (local.length_squared() == 0.0) return;
    rotation += local.angle();
}

// ---------------------------------------------------------------- Camera2D

Camera2D::~Camera2D() {
    if (auto* t = get_tree(); t && t->get_current_camera() == this) t->_set_current_camera(nullptr);
}

void Camera2D::make_current() {
    wants_current_ = true;
    if (auto* t = get_tree()) t->_set_current_camera(this);
}

bool Camera2D::is_current() const {
    auto* t = get_tree();
    return t ? t->get_current_camera() == this : wants_current_;
}

Transform2D Camera2D::get_view_transform() const {
    Vector2 z{zoom.x == 0.0 ? 1.0 : zoom.x, zoom.y == 0.0 ? 1.0 : zoom.y};
    Vector2 origin = get_global_position() + offset;
    return Transform2D({z.x, 0}, {0, z.y}, -(origin * z));
}

void Camera2D::_enter_tree_internal() {
    // The first camera in the tree becomes current, and one that asked for it takes over.
    SceneTree* t = get_tree();
    if (wants_current_ || !t->get_current_camera()) t->_set_current_camera(this);
}

void Camera2D::_exit_tree_internal() {
    SceneTree* t = get_tree();
    if (t->get_current_camera() == this) t->_set_current_camera(nullptr);
}

}  // namespace eng
