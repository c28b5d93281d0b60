#include "engine/core/Notation.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng::notation {

std::string format_float(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", c);
                    out += b;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

namespace {
std::string num(double d) {
    // Inside constructors integral values stay short ("Vector2(1, 2)"); others round-trip.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        std::string s = buf;
        if (s == "-0") s = std::signbit(d) ? "-0.0" : "0";
        return s;
    }
    return format_float(d);
}

void write_to(std::string& out, const Variant& v, const std::string* indent, int level) {
    auto newline = [&](int lv) {
        out += '\n';
        for (int i = 0; i < lv; ++i) out += *indent;
    };
    switch (v.type()) {
        case Variant::Type::Nil: out += "null"; return;
        case Variant::Type::Bool: out += v.as_bool() ? "true" : "false"; return;
        case Variant::Type::Int: out += std::to_string(v.as_int()); return;
        case Variant::Type::Float: out += format_float(v.as_float()); return;
        case Variant::Type::String: out += quote(v.as_string()); return;
        case Variant::Type::Vector2: {
            auto p = v.as_vector2();
            out += "Vector2(" + num(p.x) + ", " + num(p.y) + ")";
            return;
        }
        case Variant::Type::Rect2: {
            auto r = v.as_rect2();
            out += "Rect2(" + num(r.position.x) + ", " + num(r.position.y) + ", " + num(r.size.x) + ", " +
                   num(r.size.y) + ")";
            return;
        }
        case Variant::Type::Color: {
            auto c = v.as_color();
            out += "Color(" + num(c.r) + ", " + num(c.g) + ", " + num(c.b) + ", " + num(c.a) + ")";
            return;
        }
        case Variant::Type::Array: {
            const auto& a = v.as_array();
            if (a.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            for (size_t i = 0; i < a.size(); ++i) {
                if (indent) newline(level + 1);
                else if (i) out += ", ";
                write_to(out, a[i], indent, level + 1);
                if (indent) out += ',';
            }
            if (indent) newline(level);
            out += ']';
            return;
        }
        case Variant::Type::Dictionary: {
            const auto& d = v.as_dict();
            if (d.empty()) {
                out += "{}";
                return;
            }
            out += indent ? "{" : "{ ";
            bool first = true;
            for (const auto& [k, val] : d) {
                if (indent) newline(level + 1);
                else if (!first) out += ", ";
                first = false;
                write_to(out, k, indent, level + 1);
                out += ": ";
                write_to(out, val, indent, level + 1);
                if (indent) out += ',';
            }
            if (indent) newline(level);
            out += indent ? "}" : " }";
            return;
        }
    }
}
}  // namespace

std::string write(const Variant& v) {
    std::string out;
    write_to(out, v, nullptr, 0);
    return out;
}

std::string write_pretty(const Variant& v, const std::string& indent, int level) {
    std::string out;
    write_to(out, v, &indent, level);
    return out;
}

// The parser lands with the core-values work; until then every input is rejected cleanly.
ParseResult parse_prefix(std::string_view, size_t&, int& line) {
    ParseResult r;
    r.error = {Error::ERR_PARSE_ERROR, line, "parser not available"};
    return r;
}

ParseResult parse(std::string_view text) {
    size_t pos = 0;
    int line = 1;
    return parse_prefix(text, pos, line);
}

}  // namespace eng::notation
