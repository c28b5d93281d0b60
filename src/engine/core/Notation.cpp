/*
 * Writes Variant values as text and reads that text back. Writing is one recursive function that
 * appends to a string, on a single line or indented. Reading goes through a Parser that holds the
 * position, the line count and the first error, with value() choosing a reader by the next
 * character and the list and constructor readers calling value() again. parse_prefix() reads one
 * value and reports where it stopped, while parse() also requires that nothing but blanks and
 * comments follows. The two halves must agree: a change in what is written needs a matching change
 * in the reader.
 */
#include "engine/core/Notation.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng::notation {

std::string format_float(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // to_chars without a precision gives the shortest digits that read back to the same double,
    // and ignores the locale.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, res.ptr);
    // Without a point or exponent the reader would take the number for an integer, so 3.0 is
    // written "3.0" and not "3". Text such as "1e+20" already shows it is a float.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Read as unsigned, so bytes of 0x80 and above do not look negative and fall into the control
    // character branch; UTF-8 text passes through untouched.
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
        // Below 1e15 every integral double is exact, so printing no decimals loses nothing.
        // Constructor arguments go through as_float() when read, so they need no ".0" to stay
        // floats.
        std::snprintf(buf, sizeof buf, "%.0f", d);
        std::string s = buf;
        // A negative zero keeps its point: "-0" would be read as the integer 0 and lose its sign.
        if (s == "-0") s = std::signbit(d) ? "-0.0" : "0";
        return s;
    }
    return format_float(d);
}

// A null indent selects the one-line form. Otherwise level is the depth of the line the value
// starts on: items go one level deeper and the closing bracket returns to level. The value's own
// first line is not indented, because the caller has already placed it, for instance after a key.
void write_to(std::string& out, const Variant& v, const std::string* indent, int level) {
    auto newline = [&](int lv) {
        out += '\n';
        for (int i = 0; i < lv; ++i) out += *indent;
    };
    // A [ ] or { } list: on one line, or indented one item a line with a comma after each.
    auto list = [&](const auto& items, const char* empty, const char* open, const char* close, auto write_item) {
        // An empty list stays on one line even in the indented form.
        if (items.empty()) {
            out += empty;
            return;
        }
        out += open;
        bool first = true;
        for (const auto& item : items) {
            if (indent) newline(level + 1);
            else if (!first) out += ", ";
            first = false;
            write_item(item);
            // The last item gets a comma too, which list_items() accepts as a trailing comma.
            if (indent) out += ',';
        }
        if (indent) newline(level);
        out += close;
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
        case Variant::Type::Array:
            list(v.as_array(), "[]", "[", "]", [&](const Variant& item) { write_to(out, item, indent, level + 1); });
            return;
        case Variant::Type::Dictionary:
            // Only the one-line form pads the braces with spaces; the indented form has line
            // breaks there. Keys go through write_to() as well, so they may be of any type that
            // values can have.
            list(v.as_dict(), "{}", indent ? "{" : "{ ", indent ? "}" : " }", [&](const auto& entry) {
                write_to(out, entry.first, indent, level + 1);
                out += ": ";
                write_to(out, entry.second, indent, level + 1);
            });
            return;
    }
}
}  // namespace

std::string write(const Variant& v) {
    std::string out;
    write_to(out, v, nullptr, 0);
    return out;
}

// level sets the depth of the closing bracket and the items, for a value placed inside text that
// is already indented.
std::string write_pretty(const Variant& v, const std::string& indent, int level) {
    std::string out;
    write_to(out, v, &indent, level);
    return out;
}

namespace {

// Recursive-descent reader over one text. Depth is bounded by kMaxDepth in value(), so hostile
// input cannot exhaust the stack; every failure sets `err` once and unwinds.
class Parser {
public:
    Parser(std::string_view text, size_t pos, int line) : s_(text), pos_(pos), line_(line) {}

    size_t pos() const { return pos_; }
    int line() const { return line_; }
    bool failed() const { return err_.code != Error::OK; }
    const ParseError& error() const { return err_; }

    // Whitespace (newlines counted) and '#' comments to the end of the line.
    void skip_space() {
        // Tokens do not skip the blanks after them, so this runs before each place that looks for
        // the next one. It is also where newlines between tokens are counted for error messages.
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    bool at_end() const { return pos_ >= s_.size(); }

    // Every nesting (arrays, dictionaries, constructor arguments) passes through here, so this
    // one check bounds the recursion whatever the input nests.
    Variant value(int depth) {
        if (depth >= kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
        skip_space();
        if (at_end()) return fail("unexpected end of text, expected a value");
        char c = s_[pos_];
        if (c == '"') return string_value();
        if (c == '[') return array_value(depth);
        if (c == '{') return dict_value(depth);
        // A leading point is enough to start a number, so ".5" is accepted.
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return number_value();
        if (is_word_start(c)) return word_value(depth);
        return fail(describe_unexpected(c));
    }

    Variant fail(std::string msg) {
        // Only the first failure is kept. Callers further up may fail again while unwinding, and
        // their messages would hide the real cause and its line. The Nil returned is only a
        // filler, so callers test failed() to tell it from a null that was read.
        if (!failed()) err_ = {Error::ERR_PARSE_ERROR, line_, std::move(msg)};
        return {};
    }

private:
    static bool is_word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool is_word_char(char c) { return is_word_start(c) || (c >= '0' && c <= '9'); }

    static std::string describe_unexpected(char c) {
        unsigned char u = static_cast<unsigned char>(c);
        // Printable ASCII is shown as itself; blanks, control characters and bytes of 0x7f and
        // above are shown in hex, so the message stays readable.
        if (u >= 0x21 && u < 0x7f) return std::string("unexpected character '") + c + "'";
        char b[48];
        std::snprintf(b, sizeof b, "unexpected byte 0x%02x", u);
        return b;
    }

    bool expect(char c, const char* what) {
        skip_space();
        if (at_end()) {
            fail(std::string("unexpected end of text, expected ") + what);
            return false;
        }
        if (s_[pos_] != c) {
            // substr(11) cuts the leading "unexpected ", so the text reads "expected ',' or ']',
            // found character 'x'". Rewording describe_unexpected() means changing this count,
            // here and in the unknown escape message.
            fail(std::string("expected ") + what + ", found " + describe_unexpected(s_[pos_]).substr(11));
            return false;
        }
        ++pos_;
        return true;
    }

    std::string_view word() {
        size_t start = pos_;
        while (pos_ < s_.size() && is_word_char(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }

    Variant word_value(int depth) {
        // The whole word is taken before comparing, so "nullable" is an unknown word and not null
        // followed by leftovers.
        std::string_view w = word();
        if (w == "null") return {};
        if (w == "true") return true;
        if (w == "false") return false;
        if (w == "inf") return HUGE_VAL;
        if (w == "nan") return std::nan("");
        if (w == "Vector2" || w == "Rect2" || w == "Color") return constructor(w, depth);
        return fail("unknown word '" + std::string(w.substr(0, 40)) + "'");
    }

    // Vector2(x, y), Rect2(x, y, w, h), Color(r, g, b) or Color(r, g, b, a); numbers only.
    Variant constructor(std::string_view name, int depth) {
        // lo and hi bound the argument count: 2 for Vector2, 4 for Rect2, and 3 to 4 for Color.
        size_t lo = name == "Vector2" ? 2 : (name == "Rect2" ? 4 : 3);
        size_t hi = name == "Color" ? 4 : lo;
        if (!expect('(', "'(' after the type name")) return {};
        // The last default is the alpha of a Color given three numbers. The other types fill every
        // slot they use.
        double args[4] = {0, 0, 0, 1};
        size_t n = 0;
        for (;;) {
            skip_space();
            // Checked before the count, so a comma after the last argument is allowed: "Vector2(1,
            // 2,)" reads as two numbers.
            if (!at_end() && s_[pos_] == ')') {
                ++pos_;
                break;
            }
            if (n == hi) return fail(std::string(name) + " takes at most " + std::to_string(hi) + " numbers");
            // Arguments use the general reader, so integers, floats, inf and nan all work; any
            // other type is parsed first and then refused by the number test.
            Variant v = value(depth + 1);
            if (failed()) return {};
            if (!v.is_number()) return fail(std::string(name) + " takes numbers, got " + Variant::type_name(v.type()));
            args[n++] = v.as_float();
            skip_space();
            if (!at_end() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (!expect(')', "',' or ')'")) return {};
            break;
        }
        if (n < lo) {
            std::string count = lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi);
            return fail(std::string(name) + " needs " + count + " numbers, got " + std::to_string(n));
        }
        if (name == "Vector2") return Vector2(args[0], args[1]);
        if (name == "Rect2") return Rect2(args[0], args[1], args[2], args[3]);
        return Color(args[0], args[1], args[2], args[3]);
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    Variant number_value() {
        size_t start = pos_;
        bool neg = false;
        if (s_[pos_] == '-' || s_[pos_] == '+') {
            neg = s_[pos_] == '-';
            ++pos_;
            // A sign may stand before a word so that "-inf", as format_float() writes it, reads
            // back.
            if (pos_ < s_.size() && is_word_start(s_[pos_])) {
                std::string_view w = word();
                if (w == "inf") return neg ? -HUGE_VAL : HUGE_VAL;
                if (w == "nan") return std::nan("");
                return fail("unknown word '" + std::string(w.substr(0, 40)) + "'");
            }
        }
        size_t int_digits = 0, frac_digits = 0;
        bool is_float = false;
        while (pos_ < s_.size() && digit(s_[pos_])) ++pos_, ++int_digits;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            is_float = true;
            ++pos_;
            while (pos_ < s_.size() && digit(s_[pos_])) ++pos_, ++frac_digits;
        }
        // Digits are needed on at least one side of the point: "5." and ".5" pass, while "." and
        // "-" do not.
        if (int_digits + frac_digits == 0) return fail("malformed number");
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            is_float = true;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            size_t exp_digits = 0;
            while (pos_ < s_.size() && digit(s_[pos_])) ++pos_, ++exp_digits;
            if (exp_digits == 0) return fail("malformed number: exponent without digits");
        }
        // A number must end at a character that cannot belong to it, so "12abc" and "1.2.3" are
        // errors and not a number followed by stray text.
        if (pos_ < s_.size() && (is_word_char(s_[pos_]) || s_[pos_] == '.'))
            return fail("malformed number near '" + std::string(s_.substr(start, std::min<size_t>(pos_ - start + 1, 40))) + "'");
        // from_chars takes no leading '+'.
        std::string_view tok = s_.substr(start, pos_ - start);
        if (!tok.empty() && tok.front() == '+') tok.remove_prefix(1);
        if (!is_float) {
            int64_t i = 0;
            // The minus sign is still in the token, so the lowest 64-bit integer fits without a
            // special case. An integer that is too large is an error and is never turned into a
            // float.
            auto r = std::from_chars(tok.data(), tok.data() + tok.size(), i);
            if (r.ec == std::errc::result_out_of_range) return fail("integer out of 64-bit range");
            if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return fail("malformed number");
            return i;
        }
        double d = 0;
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), d);
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow reads as a signed zero; overflow is an error (inf must be written as inf).
            bool tiny = false;
            size_t e = tok.find_first_of("eE");
            // The sign of the exponent tells the two range errors apart: "1e-400" becomes 0.0 and
            // "1e400" fails.
            if (e != std::string_view::npos && e + 1 < tok.size() && tok[e + 1] == '-') tiny = true;
            if (!tiny) return fail("float out of range");
            return neg ? -0.0 : 0.0;
        }
        if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return fail("malformed number");
        return d;
    }

    static int hex_val(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& out) {
        // pos_ never passes the end of the text, so the unsigned subtraction cannot wrap. On
        // failure pos_ stays where it was.
        if (s_.size() - pos_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex_val(s_[pos_ + i]);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        pos_ += 4;
        return true;
    }

    static void put_utf8(std::string& out, unsigned cp) {
        // Takes one to four bytes depending on the code point: 0xE9 becomes C3 A9. The caller has
        // already paired or refused surrogates, so none are encoded here.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Raw newlines inside a string are kept (and counted); bytes pass through unchanged.
    Variant string_value() {
        int start_line = line_;
        ++pos_;  // opening quote
        std::string out;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return out;
            if (c == '\n') ++line_;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character has nothing to escape and falls out to the
            // unterminated string error.
            if (pos_ >= s_.size()) break;
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return fail("\\u needs four hex digits");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned lo = 0;
                        if (s_.size() - pos_ >= 2 && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
                            pos_ += 2;
                            if (!hex4(lo)) return fail("\\u needs four hex digits");
                        }
                        if (lo < 0xDC00 || lo > 0xDFFF) return fail("unpaired UTF-16 surrogate in \\u escape");
                        // Each half carries ten bits. For D83D and DE00 that is 0x10000 + (0x3D <<
                        // 10) + 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail("unpaired UTF-16 surrogate in \\u escape");
                    }
                    put_utf8(out, cp);
                    break;
                }
                // A backslash before a line break keeps the break in the string. It is counted
                // here because the count above only sees the backslash.
                case '\n':
                    ++line_;
                    out += '\n';
                    break;
                default: return fail(std::string("unknown escape ") + describe_unexpected(e).substr(11));
            }
        }
        // The count has run on to the end of the text by now; going back makes the error name the
        // line where the string opened.
        line_ = start_line;
        return fail("unterminated string");
    }

    // The items of a [ ] or { } list, from its opening bracket through the closing one, comma
    // separated with a trailing comma allowed; `item` reads one and says whether it could.
    template <class ReadItem>
    bool list_items(char close, const char* inside, const char* separator, ReadItem item) {
        ++pos_;
        for (;;) {
            skip_space();
            if (at_end()) {
                fail(std::string("unexpected end of text inside ") + inside);
                return false;
            }
            // Tested at the start of each round, which covers both an empty list and a trailing
            // comma. A comma with no item before it, as in "[,]", reaches item() and fails there.
            if (s_[pos_] == close) {
                ++pos_;
                return true;
            }
            if (!item()) return false;
            skip_space();
            if (!at_end() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            // With no comma the list has to close here, so two items without a separator give the
            // "expected ',' or ']'" kind of message.
            return expect(close, separator);
        }
    }

    Variant array_value(int depth) {
        Array a;
        bool ok = list_items(']', "[ ]", "',' or ']'", [&] {
            a.push_back(value(depth + 1));
            // A failed value has already pushed a Nil, but the array is dropped below, so it never
            // reaches the caller.
            return !failed();
        });
        if (!ok) return {};
        return a;
    }

    Variant dict_value(int depth) {
        Dictionary d;
        bool ok = list_items('}', "{ }", "',' or '}'", [&] {
            // Keys are read by the same reader as values, so bare words other than the known ones
            // are errors and text keys need quotes.
            Variant key = value(depth + 1);
            if (failed()) return false;
            if (!expect(':', "':' after a dictionary key")) return false;
            Variant val = value(depth + 1);
            if (failed()) return false;
            d.set(key, std::move(val));
            return true;
        });
        if (!ok) return {};
        return d;
    }

    std::string_view s_;
    size_t pos_;
    int line_;
    ParseError err_;
};

}  // namespace

ParseResult parse_prefix(std::string_view text, size_t& pos, int& line) {
    ParseResult r;
    // A position past the end is pulled back to it, which then fails as an unexpected end of text.
    if (pos > text.size()) pos = text.size();
    Parser p(text, pos, line);
    r.value = p.value(0);
    if (p.failed()) {
        r.value = Variant();
        r.error = p.error();
    }
    // Written back on failure too, so pos and line then tell where reading stopped. On success pos
    // is just after the value, with following blanks and comments unread, so the caller can check
    // the rest of the line itself.
    pos = p.pos();
    line = p.line();
    return r;
}

ParseResult parse(std::string_view text) {
    size_t pos = 0;
    int line = 1;
    ParseResult r = parse_prefix(text, pos, line);
    if (!r.ok()) return r;
    // A second reader continues from where the first stopped, just to skip blanks and comments and
    // keep the line count going.
    Parser tail(text, pos, line);
    tail.skip_space();
    if (!tail.at_end()) {
        // The value was read correctly, but it is cleared so that a failed result carries no
        // usable value.
        r.value = Variant();
        r.error = {Error::ERR_PARSE_ERROR, tail.line(), "unexpected text after the value"};
    }
    return r;
}

}  // namespace eng::notation
