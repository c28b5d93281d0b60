/*
 * Registers each texture's address with a serial number, so a holder of a bare pointer can ask
 * alive() whether it still means the same texture. The constructor and destructor keep the
 * registry under one mutex, and update replaces the pixels and moves the version on.
 */
#include "engine/render/Image.hpp"
#include "engine/render/TextureSheet.hpp"

#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

struct Live {
    std::mutex m;
    std::unordered_map<const Texture*, uint64_t> serials;
    uint64_t next = 0;
};

Live& live() {
    static Live* l = new Live();  // never destroyed: textures may outlive static destruction
    return *l;
}

}  // namespace

Texture::Texture() {
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.m);
    // Counts from 1 and is not reused, so 0 never belongs to a texture.
    serial_ = ++l.next;
    l.serials[this] = serial_;
}

Texture::~Texture() {
    if (native_ && native_deleter_) native_deleter_(native_);
    TextureSheet::release(*this);
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.m);
    l.serials.erase(this);
}

bool Texture::alive(const Texture* tex, uint64_t serial) {
    // Null counts as alive: a draw without a texture has nothing to lose.
    if (!tex) return true;
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.m);
    auto it = l.serials.find(tex);
    // The address alone is not enough, since a later texture may occupy it.
    return it != l.serials.end() && it->second == serial;
}

TextureRef Texture::from_image(const Image& img, const std::string& key) {
    auto t = std::make_shared<Texture>();
    t->w_ = img.width();
    t->h_ = img.height();
    t->image_ = img;
    t->key_ = key;
    t->version_ = 1;
    return t;
}

TextureRef Texture::from_image(Image&& img, const std::string& key) {
    auto t = std::make_shared<Texture>();
    // The size is read before the move below, which may leave img empty.
    t->w_ = img.width();
    t->h_ = img.height();
    t->image_ = std::move(img);
    t->key_ = key;
    t->version_ = 1;
    return t;
}

void Texture::update(const Image& img) {
    // Runs before the pixels change, while the old image is still in place.
    if (native_ && native_changing_) native_changing_(native_);
    // A texture that keeps its size keeps its place in the sheet.
    if (img.width() != w_ || img.height() != h_) TextureSheet::release(*this);
    image_ = img;
    w_ = img.width();
    h_ = img.height();
    ++version_;
}

}  // namespace eng
