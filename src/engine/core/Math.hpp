// Small value types shared by every layer: points, rectangles, colours, 2D transforms.
// Plain structs with value semantics; no SDL here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

inline double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is not clamped, so values outside 0..1 extrapolate: lerpd(10, 20, 1.5) is 25. Vector2::lerp
// and Color::lerp inherit this.
inline double lerpd(double a, double b, double t) { return a + (b - a) * t; }
inline double deg_to_rad(double d) { return d * PI / 180.0; }
inline double rad_to_deg(double r) { return r * 180.0 / PI; }
// x wrapped into [0, y) for a positive y (a negative x wraps too, unlike fmod). A zero divisor
// gives 0, not NaN, so a layout of no size never poisons the positions drawn from it.
inline double fposmod(double x, double y) {
    if (y == 0) return 0;
    // fmod keeps the sign of x, so a negative remainder is shifted up by one period: for x = -1
    // and y = 5 it gives -1, which becomes 4.
    double r = std::fmod(x, y);
    return r < 0 ? r + y : r;
}

struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2() = default;
    constexpr Vector2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    // Vector by vector products and quotients work per component; dot() and cross() are the
    // geometric products.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(double s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(double s) { x /= s; y /= s; return *this; }
    // Exact comparison with no tolerance, so results that differ only by rounding count as
    // different.
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    double length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing distances as long as the limit is
    // squared too.
    constexpr double length_squared() const { return x * x + y * y; }
    double distance_to(const Vector2& o) const { return (*this - o).length(); }
    constexpr double distance_squared_to(const Vector2& o) const { return (*this - o).length_squared(); }
    constexpr double dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // The z component of the 3D cross product. Its sign tells which side o lies on: (1, 0) with
    // (0, 1) gives 1, the swapped order gives -1, and parallel vectors give 0.
    constexpr double cross(const Vector2& o) const { return x * o.y - y * o.x; }
    double angle() const { return std::atan2(y, x); }
    double angle_to_point(const Vector2& o) const { return (o - *this).angle(); }
    // A zero vector normalises to zero, never to NaN.
    Vector2 normalized() const {
        double l = length();
        return l > 0.0 ? Vector2{x / l, y / l} : Vector2{};
    }
    Vector2 direction_to(const Vector2& o) const { return (o - *this).normalized(); }
    Vector2 rotated(double a) const {
        // A positive angle turns +x towards +y: (1, 0) rotated by PI / 2 lands on (0, 1), up to
        // rounding.
        double c = std::cos(a), s = std::sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    Vector2 lerp(const Vector2& o, double t) const { return {lerpd(x, o.x, t), lerpd(y, o.y, t)}; }
    Vector2 move_toward(const Vector2& to, double delta) const {
        Vector2 d = to - *this;
        double l = d.length();
        // Lands exactly on the target instead of overshooting: from (0, 0) to (10, 0), a delta of
        // 3 gives (3, 0) and a delta of 12 gives (10, 0). The 1e-12 test keeps the division away
        // from a zero length when delta is negative.
        return (l <= delta || l <= 1e-12) ? to : *this + d / l * delta;
    }
    Vector2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vector2 round() const { return {std::round(x), std::round(y)}; }
    static Vector2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
};

inline constexpr Vector2 operator*(double s, const Vector2& v) { return v * s; }

// Sizes are not normalised. The edge tests below assume width and height are not negative, since
// right() and bottom() are simply position plus size.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}
    constexpr Rect2(const Vector2& p, const Vector2& s) : position(p), size(s) {}

    constexpr double left() const { return position.x; }
    constexpr double top() const { return position.y; }
    constexpr double right() const { return position.x + size.x; }
    constexpr double bottom() const { return position.y + size.y; }
    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 center() const { return position + size * 0.5; }
    constexpr double area() const { return size.x * size.y; }
    constexpr bool has_area() const { return size.x > 0.0 && size.y > 0.0; }
    // Inclusive of the top-left edge, exclusive of the bottom-right edge.
    constexpr bool has_point(const Vector2& p) const {
        // With half-open edges, rectangles laid side by side never share a point: for x ranges
        // 0..10 and 10..20, x = 10 belongs only to the second.
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2& o) const {
        // The comparisons are strict, so rectangles that merely touch along an edge do not
        // intersect.
        return position.x < o.right() && o.position.x < right() && position.y < o.bottom() && o.position.y < bottom();
    }
    Rect2 intersection(const Rect2& o) const {
        double l = std::max(left(), o.left()), t = std::max(top(), o.top());
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Without a shared area the result is the zero rectangle at the origin, so test it with
        // has_area() and do not rely on its position.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    Rect2 merge(const Rect2& o) const {
        // An empty rectangle still counts with its position. Starting a running merge from a
        // default Rect2 therefore pulls the origin into the result; start from the first real
        // rectangle instead.
        double l = std::min(left(), o.left()), t = std::min(top(), o.top());
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    // Moves every edge outwards by the same amount: a width of 10 grown by 2 becomes 14. A
    // negative amount shrinks, and can take the size below zero.
    constexpr Rect2 grow(double by) const { return {position.x - by, position.y - by, size.x + 2 * by, size.y + 2 * by}; }
    constexpr bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
    constexpr bool operator!=(const Rect2& o) const { return !(*this == o); }
};

// Channels are nominally 0..1, but the arithmetic does not clamp them, so sums and products may
// leave that range until clamped() or the 8-bit getters are used.
struct Color {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1.0) : r(r_), g(g_), b(b_), a(a_) {}

    // "F1E1C7", "#F1E1C7", "F1E1C7CC" (alpha last); bad text gives the fallback.
    static Color from_hex(std::string_view hex, Color fallback = Color(1, 1, 1, 1));
    static constexpr Color from_rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
    std::string to_hex(bool with_alpha = false) const;

    constexpr Color with_alpha(double na) const { return {r, g, b, na}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled along with the colour channels; darkened() leaves it alone.
    constexpr Color operator*(double s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
    Color lerp(const Color& o, double t) const {
        return {lerpd(r, o.r, t), lerpd(g, o.g, t), lerpd(b, o.b, t), lerpd(a, o.a, t)};
    }
    Color lightened(double amount) const {
        // Covers a share of the distance left to 1: a channel of 0.2 lightened by 0.5 becomes 0.6.
        // Alpha is kept.
        return {r + (1.0 - r) * amount, g + (1.0 - g) * amount, b + (1.0 - b) * amount, a};
    }
    Color darkened(double amount) const { return {r * (1.0 - amount), g * (1.0 - amount), b * (1.0 - amount), a}; }
    Color clamped() const { return {clampd(r, 0, 1), clampd(g, 0, 1), clampd(b, 0, 1), clampd(a, 0, 1)}; }
    // 0..255 channel values, clamped and rounded.
    uint8_t r8() const { return static_cast<uint8_t>(std::lround(clampd(r, 0, 1) * 255.0)); }
    uint8_t g8() const { return static_cast<uint8_t>(std::lround(clampd(g, 0, 1) * 255.0)); }
    uint8_t b8() const { return static_cast<uint8_t>(std::lround(clampd(b, 0, 1) * 255.0)); }
    uint8_t a8() const { return static_cast<uint8_t>(std::lround(clampd(a, 0, 1) * 255.0)); }
};

// Affine 2D transform: columns x, y (basis) and origin, as in most 2D engines.
struct Transform2D {
    Vector2 x{1, 0};
    Vector2 y{0, 1};
    Vector2 origin{0, 0};

    constexpr Transform2D() = default;
    constexpr Transform2D(const Vector2& x_, const Vector2& y_, const Vector2& o) : x(x_), y(y_), origin(o) {}
    static Transform2D from_trs(const Vector2& pos, double rot, const Vector2& scale) {
        // Most nodes never turn: skip the trigonometry (sin keeps the sign of a zero angle).
        double c = 1.0, s = rot;
        if (rot != 0.0) {
            c = std::cos(rot);
            s = std::sin(rot);
        }
        // Scale applies first, then rotation, then translation. Each column is a rotated axis
        // times its own scale, so an uneven scale follows the local axes and adds no skew here.
        return {Vector2(c * scale.x, s * scale.x), Vector2(-s * scale.y, c * scale.y), pos};
    }
    constexpr Vector2 xform(const Vector2& v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    // Leaves out the origin, for directions and sizes that must not move with the translation.
    constexpr Vector2 basis_xform(const Vector2& v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    // The right operand applies first: (A * B).xform(v) equals A.xform(B.xform(v)), so a parent
    // goes on the left of its child.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    Transform2D affine_inverse() const {
        double det = x.x * y.y - x.y * y.x;
        // A collapsed basis, such as a zero scale on one axis, has no inverse; the identity is
        // returned instead of dividing by zero.
        if (det == 0.0) return {};
        double id = 1.0 / det;
        Vector2 nx(y.y * id, -x.y * id), ny(-y.x * id, x.x * id);
        Transform2D t(nx, ny, Vector2());
        // Needs the inverted basis already in t. With a scale of 2 and an origin of (10, 0), the
        // new origin is (-5, 0), so (10, 0) maps back to 5 - 5 = 0.
        t.origin = -t.basis_xform(origin);
        return t;
    }
    double rotation() const { return std::atan2(x.y, x.x); }
    Vector2 scale() const {
        // A negative determinant means a mirrored basis, and the flip is always reported on y. A
        // transform built with scale (-1, 1) and no rotation thus reads back as scale (1, -1) with
        // a rotation of half a turn: the same matrix, but different parts.
        double det = x.x * y.y - x.y * y.x;
        return {x.length(), (det < 0 ? -1.0 : 1.0) * y.length()};
    }
};

}  // namespace eng
