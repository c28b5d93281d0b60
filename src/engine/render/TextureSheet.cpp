#include "engine/render/TextureSheet.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/render/Image.hpp"

namespace eng {

namespace {

// Shelves of one height class each; a freed slot is reused by a picture of that class that fits.
struct Slot {
    int x, w;
};
struct Shelf {
    int y, h;
    int x_end = 0;
    std::vector<Slot> free;
};
struct Page {
    std::vector<Shelf> shelves;
    int y_end = 0;
    int count = 0;  // pictures placed, the white texel's block not counted
    void reset() {
        shelves.clear();
        // The white block sits at the top-left corner of every page.
        shelves.push_back(Shelf{0, 8, 4 + 1, {}});
        y_end = 8;
    }
};

struct Sheets {
    std::mutex m;
    std::vector<Page> pages;
    int placed = 0;
};

Sheets& sheets() {
    static Sheets* s = new Sheets();  // never destroyed: textures may outlive static destruction
    return *s;
}

// Height classes: 8-texel steps up to 64, then 16, then 32, so short glyph lines and tall sprites
// keep apart without wasting much of either.
int height_class(int h) {
    if (h <= 64) return (h + 7) / 8 * 8;
    if (h <= 256) return (h + 15) / 16 * 16;
    return (h + 31) / 32 * 32;
}

bool take_slot(Shelf& s, int need, int& x) {
    for (size_t i = 0; i < s.free.size(); ++i) {
        Slot& f = s.free[i];
        if (f.w < need) continue;
        x = f.x;
        f.x += need;
        f.w -= need;
        if (f.w == 0) s.free.erase(s.free.begin() + long(i));
        return true;
    }
    if (TextureSheet::PAGE_SIZE - s.x_end < need) return false;
    x = s.x_end;
    s.x_end += need;
    return true;
}

}  // namespace

bool TextureSheet::place(Texture& tex) {
    if (tex.sheet_page_ >= 0) return true;
    const int w = tex.width(), h = tex.height();
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return false;
    Sheets& sh = sheets();
    std::lock_guard<std::mutex> lock(sh.m);
    const int need_w = w + 2, cls = height_class(h + 2);
    auto give = [&](int page, const Shelf& s, int x) {
        tex.sheet_page_ = page;
        tex.sheet_x_ = x + 1;
        tex.sheet_y_ = s.y + 1;
        tex.sheet_slot_w_ = need_w;
        ++sh.pages[size_t(page)].count;
        ++sh.placed;
        return true;
    };
    for (size_t p = 0; p < sh.pages.size(); ++p)
        for (Shelf& s : sh.pages[p].shelves) {
            int x = 0;
            if (s.h == cls && s.y > 0 && take_slot(s, need_w, x)) return give(int(p), s, x);
        }
    for (size_t p = 0; p <= sh.pages.size() && p < size_t(MAX_PAGES); ++p) {
        if (p == sh.pages.size()) {
            sh.pages.emplace_back();
            sh.pages.back().reset();
        }
        Page& pg = sh.pages[p];
        if (PAGE_SIZE - pg.y_end < cls) continue;
        pg.shelves.push_back(Shelf{pg.y_end, cls, 0, {}});
        pg.y_end += cls;
        int x = 0;
        take_slot(pg.shelves.back(), need_w, x);
        return give(int(p), pg.shelves.back(), x);
    }
    return false;
}

void TextureSheet::release(Texture& tex) {
    if (tex.sheet_page_ < 0) return;
    Sheets& sh = sheets();
    std::lock_guard<std::mutex> lock(sh.m);
    const int page = tex.sheet_page_, x = tex.sheet_x_ - 1, y = tex.sheet_y_ - 1, w = tex.sheet_slot_w_;
    tex.sheet_page_ = -1;
    if (page >= int(sh.pages.size())) return;
    Page& pg = sh.pages[size_t(page)];
    --sh.placed;
    if (--pg.count <= 0) {
        pg.count = 0;
        pg.reset();  // nothing left on it: its shelves start again
        return;
    }
    for (Shelf& s : pg.shelves) {
        if (s.y != y) continue;
        if (x + w == s.x_end) s.x_end = x;
        else s.free.push_back(Slot{x, w});
        return;
    }
}

int TextureSheet::page_count() {
    std::lock_guard<std::mutex> lock(sheets().m);
    return int(sheets().pages.size());
}

int TextureSheet::placed_count() {
    std::lock_guard<std::mutex> lock(sheets().m);
    return sheets().placed;
}

}  // namespace eng
